#pragma once

#include <cstdint>

// A 128-bit hash: 16 bytes, stored and serialized as they are (never byte-swapped), ordered by
// its two 64-bit halves, low half first. All zero means no hash.
struct Hash128
{
    std::uint8_t bytes[16] = {};

    std::uint64_t Low() const;
    std::uint64_t High() const;
    bool IsZero() const { return Low() == 0 && High() == 0; }
    bool operator==(const Hash128& other) const;
    bool operator!=(const Hash128& other) const { return !(*this == other); }
    bool operator<(const Hash128& other) const;

    static const char* TypeName() { return "Hash128"; }
    // Sixteen "UInt8" members "bytes[0]" to "bytes[15]".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};
