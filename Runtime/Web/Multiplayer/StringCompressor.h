#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class NetBitStream;

// Texts on the wire in a Huffman code built once from a fixed table of byte frequencies, in
// which common English letters, digits and punctuation take few bits and every other byte
// value still has a code. A text is written as its 16-bit byte count, then the codes of its
// bytes. Reading is bounded: a count above the caller's limit, or codes that run past the
// stream, fail the read with nothing taken.
class StringCompressor
{
public:
    static const StringCompressor& Default();

    // Writes at most `longest` bytes of the text (longer texts are cut there).
    void Write(NetBitStream& stream, const std::string& text, size_t longest) const;
    bool Read(NetBitStream& stream, std::string& text, size_t longest) const;

    // The code length of one byte value, in bits.
    unsigned CodeLength(uint8_t byte) const { return m_Length[byte]; }

private:
    StringCompressor();
    void BuildCodes();
    bool ReadByte(NetBitStream& stream, uint8_t& byte) const;

    // Tree nodes: 256 leaves (the byte values) then 255 inner nodes; the root is the last.
    int32_t m_Child[511][2];
    uint32_t m_Code[256];
    uint8_t m_Length[256];
};
