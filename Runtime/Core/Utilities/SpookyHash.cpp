#include "Runtime/Core/Utilities/SpookyHash.h"

#include <cstring>

namespace
{
constexpr size_t kStateWords = 12;
constexpr size_t kBlockSize = kStateWords * 8;
constexpr size_t kShortLimit = 2 * kBlockSize;
constexpr uint64_t kSpookyConstant = 0xdeadbeefdeadbeefULL;

uint64_t Rot64(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

uint64_t Read64(const uint8_t* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t Read32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void Mix(const uint64_t* data, uint64_t* s)
{
    static constexpr int kRotations[kStateWords] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (size_t i = 0; i < kStateWords; ++i)
    {
        s[i] += data[i];
        s[(i + 2) % kStateWords] ^= s[(i + 10) % kStateWords];
        s[(i + 11) % kStateWords] ^= s[i];
        s[i] = Rot64(s[i], kRotations[i]);
        s[(i + 11) % kStateWords] += s[(i + 1) % kStateWords];
    }
}

void EndPartial(uint64_t* h)
{
    static constexpr int kRotations[kStateWords] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (size_t i = 0; i < kStateWords; ++i)
    {
        h[(i + 11) % kStateWords] += h[(i + 1) % kStateWords];
        h[(i + 2) % kStateWords] ^= h[(i + 11) % kStateWords];
        h[(i + 1) % kStateWords] = Rot64(h[(i + 1) % kStateWords], kRotations[i]);
    }
}

void End(const uint64_t* data, uint64_t* h)
{
    for (size_t i = 0; i < kStateWords; ++i)
        h[i] += data[i];
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = Rot64(h2, 50), h2 += h3, h0 ^= h2;
    h3 = Rot64(h3, 52), h3 += h0, h1 ^= h3;
    h0 = Rot64(h0, 30), h0 += h1, h2 ^= h0;
    h1 = Rot64(h1, 41), h1 += h2, h3 ^= h1;
    h2 = Rot64(h2, 54), h2 += h3, h0 ^= h2;
    h3 = Rot64(h3, 48), h3 += h0, h1 ^= h3;
    h0 = Rot64(h0, 38), h0 += h1, h2 ^= h0;
    h1 = Rot64(h1, 37), h1 += h2, h3 ^= h1;
    h2 = Rot64(h2, 62), h2 += h3, h0 ^= h2;
    h3 = Rot64(h3, 34), h3 += h0, h1 ^= h3;
    h0 = Rot64(h0, 5), h0 += h1, h2 ^= h0;
    h1 = Rot64(h1, 36), h1 += h2, h3 ^= h1;
}

void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2, h2 = Rot64(h2, 15), h3 += h2;
    h0 ^= h3, h3 = Rot64(h3, 52), h0 += h3;
    h1 ^= h0, h0 = Rot64(h0, 26), h1 += h0;
    h2 ^= h1, h1 = Rot64(h1, 51), h2 += h1;
    h3 ^= h2, h2 = Rot64(h2, 28), h3 += h2;
    h0 ^= h3, h3 = Rot64(h3, 9), h0 += h3;
    h1 ^= h0, h0 = Rot64(h0, 47), h1 += h0;
    h2 ^= h1, h1 = Rot64(h1, 54), h2 += h1;
    h3 ^= h2, h2 = Rot64(h2, 32), h3 += h2;
    h0 ^= h3, h3 = Rot64(h3, 25), h0 += h3;
    h1 ^= h0, h0 = Rot64(h0, 63), h1 += h0;
}

// The last 0 to 15 bytes of the short path, with the length in the top byte of d.
void AddShortTail(const uint8_t* p, size_t remainder, size_t length, uint64_t& c, uint64_t& d)
{
    d += static_cast<uint64_t>(length) << 56;
    if (remainder == 0)
    {
        c += kSpookyConstant;
        d += kSpookyConstant;
        return;
    }
    if (remainder >= 8)
    {
        c += Read64(p);
        if (remainder >= 12)
        {
            d += Read32(p + 8);
            for (size_t i = 12; i < remainder; ++i)
                d += static_cast<uint64_t>(p[i]) << (8 * (i - 8));
        }
        else
        {
            for (size_t i = 8; i < remainder; ++i)
                d += static_cast<uint64_t>(p[i]) << (8 * (i - 8));
        }
        return;
    }
    if (remainder >= 4)
    {
        c += Read32(p);
        for (size_t i = 4; i < remainder; ++i)
            c += static_cast<uint64_t>(p[i]) << (8 * i);
        return;
    }
    for (size_t i = 0; i < remainder; ++i)
        c += static_cast<uint64_t>(p[i]) << (8 * i);
}
} // namespace

void SpookyHashShort(const void* data, size_t length, uint64_t& seed1, uint64_t& seed2)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t remainder = length % 32;
    uint64_t a = seed1;
    uint64_t b = seed2;
    uint64_t c = kSpookyConstant;
    uint64_t d = kSpookyConstant;

    if (length > 15)
    {
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Read64(p);
            d += Read64(p + 8);
            ShortMix(a, b, c, d);
            a += Read64(p + 16);
            b += Read64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Read64(p);
            d += Read64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }
    AddShortTail(p, remainder, length, c, d);
    ShortEnd(a, b, c, d);
    seed1 = a;
    seed2 = b;
}

void SpookyHash128(const void* data, size_t length, uint64_t& seed1, uint64_t& seed2)
{
    if (length < kShortLimit)
    {
        SpookyHashShort(data, length, seed1, seed2);
        return;
    }
    uint64_t h[kStateWords];
    for (size_t i = 0; i < kStateWords; i += 3)
    {
        h[i] = seed1;
        h[i + 1] = seed2;
        h[i + 2] = kSpookyConstant;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    uint64_t block[kStateWords];
    for (; p < end; p += kBlockSize)
    {
        std::memcpy(block, p, kBlockSize);
        Mix(block, h);
    }
    const size_t remainder = length - static_cast<size_t>(end - static_cast<const uint8_t*>(data));
    uint8_t* last = reinterpret_cast<uint8_t*>(block);
    std::memcpy(last, end, remainder);
    std::memset(last + remainder, 0, kBlockSize - remainder);
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    End(block, h);
    seed1 = h[0];
    seed2 = h[1];
}
