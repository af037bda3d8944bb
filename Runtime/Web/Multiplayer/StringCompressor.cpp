#include "Runtime/Web/Multiplayer/StringCompressor.h"

#include "Runtime/Web/Multiplayer/NetBitStream.h"

#include <cstring>
#include <queue>
#include <vector>

namespace
{
const int kLeafCount = 256;
const int kRootNode = 2 * kLeafCount - 2;

// Weights of the default table: English letter frequencies (per ten thousand), a heavy space,
// moderate digits and punctuation, and 1 for every other byte value.
std::vector<uint32_t> DefaultWeights()
{
    std::vector<uint32_t> weights(kLeafCount, 1);
    static const uint32_t kLetters[26] = {817, 149, 278, 425, 1270, 223, 202, 609, 697,
                                          15,  77,  403, 241, 675,  751, 193, 10,  599,
                                          633, 906, 276, 98,  236,  15,  197, 7};
    for (int letter = 0; letter < 26; ++letter)
    {
        weights['a' + letter] = kLetters[letter] + 1;
        weights['A' + letter] = kLetters[letter] / 8 + 1;
    }
    weights[' '] = 1800;
    for (int digit = '0'; digit <= '9'; ++digit)
        weights[digit] = 120;
    for (const char mark : std::string(".,:;-_/'\"()!?=&%+#@"))
        weights[static_cast<uint8_t>(mark)] = 40;
    weights['\n'] = 30;
    return weights;
}
} // namespace

const StringCompressor& StringCompressor::Default()
{
    static const StringCompressor compressor;
    return compressor;
}

StringCompressor::StringCompressor()
{
    const std::vector<uint32_t> weights = DefaultWeights();
    // Lightest two first; equal weights go by node index, so the tree is the same every run.
    using Entry = std::pair<uint64_t, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (int32_t leaf = 0; leaf < kLeafCount; ++leaf)
    {
        open.push({weights[size_t(leaf)], leaf});
        m_Child[leaf][0] = m_Child[leaf][1] = -1;
    }
    for (int32_t node = kLeafCount; node <= kRootNode; ++node)
    {
        const Entry left = open.top();
        open.pop();
        const Entry right = open.top();
        open.pop();
        m_Child[node][0] = left.second;
        m_Child[node][1] = right.second;
        open.push({left.first + right.first, node});
    }
    BuildCodes();
}

void StringCompressor::BuildCodes()
{
    struct Visit
    {
        int32_t node;
        uint32_t code;
        uint8_t length;
    };
    std::vector<Visit> pending = {{kRootNode, 0, 0}};
    while (!pending.empty())
    {
        const Visit visit = pending.back();
        pending.pop_back();
        if (visit.node < kLeafCount)
        {
            m_Code[visit.node] = visit.code;
            m_Length[visit.node] = visit.length;
            continue;
        }
        for (uint32_t side = 0; side < 2; ++side)
            pending.push_back({m_Child[visit.node][side], (visit.code << 1) | side,
                               uint8_t(visit.length + 1)});
    }
}

void StringCompressor::Write(NetBitStream& stream, const std::string& text, size_t longest) const
{
    const size_t count = text.size() < longest ? text.size() : longest;
    stream.WriteUInt16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        stream.WriteBits(m_Code[byte], m_Length[byte]);
    }
}

bool StringCompressor::ReadByte(NetBitStream& stream, uint8_t& byte) const
{
    int32_t node = kRootNode;
    // Every step goes one level down, so the walk ends within the tree's depth.
    while (node >= kLeafCount)
    {
        bool bit = false;
        if (!stream.ReadBit(bit))
            return false;
        node = m_Child[node][bit ? 1 : 0];
    }
    byte = static_cast<uint8_t>(node);
    return true;
}

bool StringCompressor::Read(NetBitStream& stream, std::string& text, size_t longest) const
{
    const size_t start = stream.ReadPosition();
    uint16_t count = 0;
    // No code is shorter than one bit, so a count beyond the bits left cannot be met.
    if (!stream.ReadUInt16(count) || count > longest || count > stream.BitsLeft())
    {
        stream.SetReadPosition(start);
        return false;
    }
    std::string decoded(count, '\0');
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t byte = 0;
        if (!ReadByte(stream, byte))
        {
            stream.SetReadPosition(start);
            return false;
        }
        decoded[i] = static_cast<char>(byte);
    }
    text.swap(decoded);
    return true;
}
