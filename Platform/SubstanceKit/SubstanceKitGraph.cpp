#include "Platform/SubstanceKit/SubstanceKitGraph.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
thread_local std::string t_LastError;

constexpr std::uint8_t kPackageMagic[4] = {'S', 'B', 'S', 1};
constexpr std::uint8_t kLinkedMagic[4] = {'S', 'B', 'L', 1};
constexpr std::size_t kPackageRecordSize = 8;
constexpr std::size_t kLinkedInputSize = 24;
constexpr std::size_t kLinkedNodeSize = 12;
constexpr std::size_t kLinkedOutputSize = 4 * 4 + 4 * 16 + 4 + 4;
constexpr std::uint32_t kMaxLinkedCount = 0xFFFF;

// Reads little-endian values and remembers whether it ran past the end.
class ByteReader
{
public:
    ByteReader(const void* bytes, std::size_t size)
        : m_Bytes(static_cast<const std::uint8_t*>(bytes)), m_Size(bytes == nullptr ? 0 : size)
    {
    }
    std::uint8_t U8() { return Has(1) ? m_Bytes[m_At++] : 0; }
    std::uint16_t U16()
    {
        const std::uint16_t low = U8();
        return std::uint16_t(low | (std::uint16_t(U8()) << 8));
    }
    std::uint32_t U32()
    {
        const std::uint32_t low = U16();
        return low | (std::uint32_t(U16()) << 16);
    }
    float F32()
    {
        const std::uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    std::size_t Offset() const { return m_At; }
    std::size_t Remaining() const { return m_Size - m_At; }
    bool Overran() const { return m_Overran; }

private:
    bool Has(std::size_t count)
    {
        if (m_Overran || m_Size - m_At < count)
        {
            m_Overran = true;
            return false;
        }
        return true;
    }
    const std::uint8_t* m_Bytes;
    std::size_t m_Size;
    std::size_t m_At = 0;
    bool m_Overran = false;
};

class ByteWriter
{
public:
    void U8(std::uint8_t value) { bytes.push_back(value); }
    void U16(std::uint16_t value)
    {
        U8(std::uint8_t(value));
        U8(std::uint8_t(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        U16(std::uint16_t(value));
        U16(std::uint16_t(value >> 16));
    }
    void F32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    std::vector<std::uint8_t> bytes;
};

bool MagicMatches(const void* bytes, std::size_t size, const std::uint8_t (&magic)[4])
{
    return bytes != nullptr && size >= 4 && std::memcmp(bytes, magic, 4) == 0;
}

bool IsValueType(int type)
{
    return (type >= 0 && type <= 5) || (type >= 8 && type <= 10);
}

bool IsFloatType(int type)
{
    return type >= 0 && type <= 3;
}

// The type a role's input must have: an int2 of log2 sizes, an integer seed.
int TypeOfRole(std::uint8_t role)
{
    return role == kSubstanceKitRoleOutputSize ? 8 : 4;
}

int CheckInput(const SubstanceKitGraphInput& input, const char* where, std::size_t index)
{
    if (input.uid == 0)
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: input %zu has UID 0", where, index);
    if (!IsValueType(input.internalType))
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: input %zu has unknown type %d",
                                where, index, int(input.internalType));
    if (input.role >= kSubstanceKitRoleCount)
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: input %zu has unknown role %d",
                                where, index, int(input.role));
    if (input.role != kSubstanceKitRolePlain && input.internalType != TypeOfRole(input.role))
        return SubstanceKitFail(kSubstanceKitInvalidPackage,
                                "%s: input %zu of role %d must have type %d", where, index,
                                int(input.role), TypeOfRole(input.role));
    return kSubstanceKitOk;
}

int CheckNode(const SubstanceKitGraph& graph, const SubstanceKitGraphNode& node, const char* where,
              std::size_t index)
{
    if (node.uid == 0)
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: output %zu has UID 0", where, index);
    if (node.rule >= kSubstanceKitRuleCount)
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: output %zu has unknown rule %d",
                                where, index, int(node.rule));
    if (node.log2Width > kSubstanceKitMaxLog2Size || node.log2Height > kSubstanceKitMaxLog2Size)
        return SubstanceKitFail(kSubstanceKitInvalidPackage,
                                "%s: output %zu is larger than 4096 x 4096 texels", where, index);
    const bool hasInput = node.input != SubstanceKitGraphNode::kNoInput;
    if (hasInput && node.input >= graph.inputs.size())
        return SubstanceKitFail(kSubstanceKitInvalidPackage,
                                "%s: output %zu reads input %d, which does not exist", where, index,
                                int(node.input));
    const int type = hasInput ? graph.inputs[node.input].internalType : -1;
    const bool fits = node.rule == kSubstanceKitRuleImage
                          ? type == kSubstanceKitTypeImage
                          : (node.rule == kSubstanceKitRuleNoise || !hasInput || IsFloatType(type));
    if (!fits)
        return SubstanceKitFail(kSubstanceKitInvalidPackage,
                                "%s: output %zu's rule %d cannot read an input of type %d", where,
                                index, int(node.rule), type);
    return kSubstanceKitOk;
}

int CheckUniqueUIDs(const SubstanceKitGraph& graph, const char* where)
{
    std::vector<std::uint32_t> uids;
    for (const SubstanceKitGraphInput& input : graph.inputs)
        uids.push_back(input.uid);
    for (const SubstanceKitGraphNode& node : graph.nodes)
        uids.push_back(node.uid);
    for (const SubstanceKitGraphOutput& output : graph.outputs)
        uids.push_back(output.uid);
    std::sort(uids.begin(), uids.end());
    const auto twice = std::adjacent_find(uids.begin(), uids.end());
    if (twice != uids.end())
        return SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: UID %u is used twice", where,
                                unsigned(*twice));
    return kSubstanceKitOk;
}

// The sorted UIDs of the computed nodes: a linked block holds up to 65,535 nodes and outputs,
// so an output's nodes are looked up in this rather than by a walk over every node.
class NodeIndex
{
public:
    explicit NodeIndex(const SubstanceKitGraph& graph)
    {
        for (const SubstanceKitGraphNode& node : graph.nodes)
            m_UIDs.push_back(node.uid);
        std::sort(m_UIDs.begin(), m_UIDs.end());
    }
    bool Has(std::uint32_t uid) const { return std::binary_search(m_UIDs.begin(), m_UIDs.end(), uid); }

private:
    std::vector<std::uint32_t> m_UIDs;
};

int CheckGraph(const SubstanceKitGraph& graph, const char* where)
{
    for (std::size_t i = 0; i < graph.inputs.size(); ++i)
        if (int result = CheckInput(graph.inputs[i], where, i))
            return result;
    for (std::size_t i = 0; i < graph.nodes.size(); ++i)
        if (int result = CheckNode(graph, graph.nodes[i], where, i))
            return result;
    const NodeIndex nodes(graph);
    for (const SubstanceKitGraphOutput& output : graph.outputs)
    {
        if (!nodes.Has(output.baseUID))
            return SubstanceKitFail(kSubstanceKitInvalidLinkedData,
                                    "%s: output %u is made for no computed node", where,
                                    unsigned(output.uid));
        for (const SubstanceKitChannel& channel : output.channels.channels)
            if (!nodes.Has(channel.sourceUID) || channel.sourceChannel > 3)
                return SubstanceKitFail(kSubstanceKitInvalidLinkedData,
                                        "%s: output %u takes a channel of no computed node", where,
                                        unsigned(output.uid));
    }
    return CheckUniqueUIDs(graph, where);
}
} // namespace

int SubstanceKitFail(int code, const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    t_LastError = text;
    return code;
}

const char* SubstanceKitLastError()
{
    return t_LastError.c_str();
}

const SubstanceKitGraphNode* SubstanceKitGraph::FindNode(std::uint32_t uid) const
{
    for (const SubstanceKitGraphNode& node : nodes)
        if (node.uid == uid)
            return &node;
    return nullptr;
}

const SubstanceKitGraphOutput* SubstanceKitGraph::FindOutput(std::uint32_t uid) const
{
    for (const SubstanceKitGraphOutput& output : outputs)
        if (output.uid == uid)
            return &output;
    return nullptr;
}

bool SubstanceKitGraph::HasUID(std::uint32_t uid) const
{
    for (const SubstanceKitGraphInput& input : inputs)
        if (input.uid == uid)
            return true;
    return FindNode(uid) != nullptr || FindOutput(uid) != nullptr;
}

std::uint32_t SubstanceKitGraph::FreshUID(const SubstanceKitGraph* incoming) const
{
    std::uint32_t largest = 0;
    for (const SubstanceKitGraphInput& input : inputs)
        largest = std::max(largest, input.uid);
    for (const SubstanceKitGraphNode& node : nodes)
        largest = std::max(largest, node.uid);
    for (const SubstanceKitGraphOutput& output : outputs)
        largest = std::max(largest, output.uid);
    // After the largest UID the count wraps to 0, which is no UID, and goes on from 1; each
    // step passes one UID in use, so the walk ends within the count of UIDs.
    std::uint32_t uid = largest + 1;
    while (uid == 0 || HasUID(uid) || (incoming != nullptr && incoming->HasUID(uid)))
        ++uid;
    return uid;
}

bool ParseSubstanceKitPackage(const void* bytes, std::size_t size, SubstanceKitGraph& graph)
{
    constexpr const char* kWhere = "substance package";
    graph = SubstanceKitGraph();
    if (!MagicMatches(bytes, size, kPackageMagic))
    {
        SubstanceKitFail(kSubstanceKitInvalidPackage,
                         "%s: the %zu bytes do not start with \"SBS\" and version 1", kWhere, size);
        return false;
    }
    ByteReader reader(bytes, size);
    reader.U32();
    const std::size_t inputCount = reader.U8();
    const std::size_t outputCount = reader.U8();
    const std::size_t expected = 6 + (inputCount + outputCount) * kPackageRecordSize;
    if (reader.Overran() || size != expected)
    {
        SubstanceKitFail(kSubstanceKitInvalidPackage,
                         "%s: %zu inputs and %zu outputs need %zu bytes, not %zu", kWhere,
                         inputCount, outputCount, expected, size);
        return false;
    }
    for (std::size_t i = 0; i < inputCount; ++i)
    {
        SubstanceKitGraphInput input;
        input.uid = reader.U32();
        input.internalType = reader.U8();
        input.role = reader.U8();
        reader.U16();
        graph.inputs.push_back(input);
    }
    for (std::size_t i = 0; i < outputCount; ++i)
    {
        SubstanceKitGraphNode node;
        node.uid = reader.U32();
        node.rule = reader.U8();
        const std::uint8_t slot = reader.U8();
        node.input = slot == 0xFF ? SubstanceKitGraphNode::kNoInput : slot;
        node.log2Width = reader.U8();
        node.log2Height = reader.U8();
        graph.nodes.push_back(node);
    }
    if (outputCount == 0)
    {
        SubstanceKitFail(kSubstanceKitInvalidPackage, "%s: it has no outputs", kWhere);
        return false;
    }
    return CheckGraph(graph, kWhere) == kSubstanceKitOk;
}

bool ParseSubstanceKitLinkedBlock(const void* bytes, std::size_t size, SubstanceKitGraph& graph)
{
    constexpr const char* kWhere = "linked substance data";
    graph = SubstanceKitGraph();
    if (!MagicMatches(bytes, size, kLinkedMagic))
    {
        SubstanceKitFail(kSubstanceKitInvalidLinkedData,
                         "%s: the %zu bytes do not start with \"SBL\" and version 1", kWhere, size);
        return false;
    }
    ByteReader reader(bytes, size);
    reader.U32();
    const std::uint32_t inputCount = reader.U32();
    const std::uint32_t nodeCount = reader.U32();
    const std::uint32_t outputCount = reader.U32();
    if (reader.Overran() || inputCount > kMaxLinkedCount || nodeCount > kMaxLinkedCount ||
        outputCount > kMaxLinkedCount ||
        reader.Remaining() != inputCount * kLinkedInputSize + nodeCount * kLinkedNodeSize +
                                  outputCount * kLinkedOutputSize)
    {
        SubstanceKitFail(kSubstanceKitInvalidLinkedData,
                         "%s: its counts do not match its size of %zu bytes", kWhere, size);
        return false;
    }
    for (std::uint32_t i = 0; i < inputCount; ++i)
    {
        SubstanceKitGraphInput input;
        input.uid = reader.U32();
        input.internalType = reader.U8();
        input.role = reader.U8();
        input.constant = reader.U8() != 0;
        reader.U8();
        for (std::int32_t& value : input.constantValues)
            value = std::int32_t(reader.U32());
        graph.inputs.push_back(input);
    }
    for (std::uint32_t i = 0; i < nodeCount; ++i)
    {
        SubstanceKitGraphNode node;
        node.uid = reader.U32();
        node.rule = reader.U8();
        reader.U8();
        node.input = reader.U16();
        node.log2Width = reader.U8();
        node.log2Height = reader.U8();
        reader.U16();
        graph.nodes.push_back(node);
    }
    for (std::uint32_t i = 0; i < outputCount; ++i)
    {
        SubstanceKitGraphOutput output;
        output.uid = reader.U32();
        output.format = reader.U32();
        output.mipmaps = std::int32_t(reader.U32());
        output.baseUID = reader.U32();
        for (SubstanceKitChannel& channel : output.channels.channels)
        {
            channel.sourceUID = reader.U32();
            channel.sourceChannel = reader.U32();
            channel.levelLow = reader.F32();
            channel.levelHigh = reader.F32();
        }
        output.channels.levels = reader.U32();
        reader.U32();
        output.selected = true;
        graph.outputs.push_back(output);
    }
    return CheckGraph(graph, kWhere) == kSubstanceKitOk;
}

std::vector<std::uint8_t> WriteSubstanceKitLinkedBlock(const SubstanceKitGraph& graph)
{
    ByteWriter writer;
    for (std::uint8_t byte : kLinkedMagic)
        writer.U8(byte);
    const auto selected = std::count_if(graph.outputs.begin(), graph.outputs.end(),
                                        [](const SubstanceKitGraphOutput& o) { return o.selected; });
    writer.U32(std::uint32_t(graph.inputs.size()));
    writer.U32(std::uint32_t(graph.nodes.size()));
    writer.U32(std::uint32_t(selected));
    for (const SubstanceKitGraphInput& input : graph.inputs)
    {
        writer.U32(input.uid);
        writer.U8(input.internalType);
        writer.U8(input.role);
        writer.U8(input.constant ? 1 : 0);
        writer.U8(0);
        for (std::int32_t value : input.constantValues)
            writer.U32(std::uint32_t(value));
    }
    for (const SubstanceKitGraphNode& node : graph.nodes)
    {
        writer.U32(node.uid);
        writer.U8(node.rule);
        writer.U8(0);
        writer.U16(node.input);
        writer.U8(node.log2Width);
        writer.U8(node.log2Height);
        writer.U16(0);
    }
    for (const SubstanceKitGraphOutput& output : graph.outputs)
    {
        if (!output.selected)
            continue;
        writer.U32(output.uid);
        writer.U32(output.format);
        writer.U32(std::uint32_t(output.mipmaps));
        writer.U32(output.baseUID);
        for (const SubstanceKitChannel& channel : output.channels.channels)
        {
            writer.U32(channel.sourceUID);
            writer.U32(channel.sourceChannel);
            writer.F32(channel.levelLow);
            writer.F32(channel.levelHigh);
        }
        writer.U32(output.channels.levels);
        writer.U32(0);
    }
    return writer.bytes;
}
