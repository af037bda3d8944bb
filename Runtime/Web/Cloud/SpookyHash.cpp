#include "Runtime/Web/Cloud/SpookyHash.h"

#include <cstring>

namespace VeltaEngine::CloudWebService
{
namespace
{
constexpr std::uint64_t kConstant = 0xdeadbeefdeadbeefULL;
constexpr std::size_t kVariableCount = 12;
constexpr std::size_t kBlockSize = kVariableCount * 8;
constexpr std::size_t kShortLimit = 2 * kBlockSize;

inline std::uint64_t Rotate(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

inline std::uint64_t Load64(const std::uint8_t* bytes)
{
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    return value;
}

inline std::uint32_t Load32(const std::uint8_t* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

void ShortMix(std::uint64_t& h0, std::uint64_t& h1, std::uint64_t& h2, std::uint64_t& h3)
{
    static constexpr int kRotations[12] = {50, 52, 30, 41, 54, 48, 38, 37, 62, 34, 5, 36};
    std::uint64_t* h[4] = {&h0, &h1, &h2, &h3};
    for (int step = 0; step < 12; ++step)
    {
        // Steps rotate h2, h3, h0, h1 in turn, then add the next and mix into the one after.
        const int a = (step + 2) % 4;
        const int b = (step + 3) % 4;
        const int c = step % 4;
        *h[a] = Rotate(*h[a], kRotations[step]);
        *h[a] += *h[b];
        *h[c] ^= *h[a];
    }
}

void ShortEnd(std::uint64_t& h0, std::uint64_t& h1, std::uint64_t& h2, std::uint64_t& h3)
{
    static constexpr int kRotations[11] = {15, 52, 26, 51, 28, 9, 47, 54, 32, 25, 63};
    std::uint64_t* h[4] = {&h0, &h1, &h2, &h3};
    for (int step = 0; step < 11; ++step)
    {
        const int target = (step + 3) % 4;
        const int source = (step + 2) % 4;
        *h[target] ^= *h[source];
        *h[source] = Rotate(*h[source], kRotations[step]);
        *h[target] += *h[source];
    }
}

void ShortHash(const std::uint8_t* bytes, std::size_t length, std::uint64_t* hash1,
               std::uint64_t* hash2)
{
    std::size_t remainder = length % 32;
    std::uint64_t a = *hash1;
    std::uint64_t b = *hash2;
    std::uint64_t c = kConstant;
    std::uint64_t d = kConstant;
    if (length > 15)
    {
        const std::uint8_t* end = bytes + (length / 32) * 32;
        for (; bytes < end; bytes += 32)
        {
            c += Load64(bytes);
            d += Load64(bytes + 8);
            ShortMix(a, b, c, d);
            a += Load64(bytes + 16);
            b += Load64(bytes + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(bytes);
            d += Load64(bytes + 8);
            ShortMix(a, b, c, d);
            bytes += 16;
            remainder -= 16;
        }
    }
    d += std::uint64_t(length) << 56;
    switch (remainder)
    {
    case 15: d += std::uint64_t(bytes[14]) << 48; [[fallthrough]];
    case 14: d += std::uint64_t(bytes[13]) << 40; [[fallthrough]];
    case 13: d += std::uint64_t(bytes[12]) << 32; [[fallthrough]];
    case 12:
        d += Load32(bytes + 8);
        c += Load64(bytes);
        break;
    case 11: d += std::uint64_t(bytes[10]) << 16; [[fallthrough]];
    case 10: d += std::uint64_t(bytes[9]) << 8; [[fallthrough]];
    case 9: d += std::uint64_t(bytes[8]); [[fallthrough]];
    case 8: c += Load64(bytes); break;
    case 7: c += std::uint64_t(bytes[6]) << 48; [[fallthrough]];
    case 6: c += std::uint64_t(bytes[5]) << 40; [[fallthrough]];
    case 5: c += std::uint64_t(bytes[4]) << 32; [[fallthrough]];
    case 4: c += Load32(bytes); break;
    case 3: c += std::uint64_t(bytes[2]) << 16; [[fallthrough]];
    case 2: c += std::uint64_t(bytes[1]) << 8; [[fallthrough]];
    case 1: c += std::uint64_t(bytes[0]); break;
    case 0:
        c += kConstant;
        d += kConstant;
        break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void Mix(const std::uint8_t* bytes, std::uint64_t* s)
{
    static constexpr int kRotations[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (std::size_t i = 0; i < kVariableCount; ++i)
    {
        s[i] += Load64(bytes + 8 * i);
        s[(i + 2) % 12] ^= s[(i + 10) % 12];
        s[(i + 11) % 12] ^= s[i];
        s[i] = Rotate(s[i], kRotations[i]);
        s[(i + 11) % 12] += s[(i + 1) % 12];
    }
}

void EndPartial(std::uint64_t* h)
{
    static constexpr int kRotations[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (std::size_t i = 0; i < kVariableCount; ++i)
    {
        h[(i + 11) % 12] += h[(i + 1) % 12];
        h[(i + 2) % 12] ^= h[(i + 11) % 12];
        h[(i + 1) % 12] = Rotate(h[(i + 1) % 12], kRotations[i]);
    }
}

void End(const std::uint8_t* bytes, std::uint64_t* h)
{
    for (std::size_t i = 0; i < kVariableCount; ++i)
        h[i] += Load64(bytes + 8 * i);
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}
} // namespace

void SpookyHash128(const void* data, std::size_t length, std::uint64_t* hash1,
                   std::uint64_t* hash2)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (length < kShortLimit)
    {
        ShortHash(bytes, length, hash1, hash2);
        return;
    }
    std::uint64_t h[kVariableCount];
    h[0] = h[3] = h[6] = h[9] = *hash1;
    h[1] = h[4] = h[7] = h[10] = *hash2;
    h[2] = h[5] = h[8] = h[11] = kConstant;
    const std::size_t whole = (length / kBlockSize) * kBlockSize;
    for (std::size_t at = 0; at < whole; at += kBlockSize)
        Mix(bytes + at, h);
    const std::size_t remainder = length - whole;
    std::uint8_t last[kBlockSize] = {};
    std::memcpy(last, bytes + whole, remainder);
    last[kBlockSize - 1] = std::uint8_t(remainder);
    End(last, h);
    *hash1 = h[0];
    *hash2 = h[1];
}
} // namespace VeltaEngine::CloudWebService
