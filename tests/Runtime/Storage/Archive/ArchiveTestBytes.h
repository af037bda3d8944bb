#pragma once

// Helpers of the archive tests: a builder of big-endian byte fixtures and encoders that
// produce LZMA and LZ4 blocks in the layouts the archive stores.

#include <lz4.h>
#include <lzma.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class ByteBuilder
{
public:
    ByteBuilder& U8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    ByteBuilder& U16(uint16_t value) { return BigEndian(value, 2); }
    ByteBuilder& U32(uint32_t value) { return BigEndian(value, 4); }
    ByteBuilder& U64(uint64_t value) { return BigEndian(value, 8); }
    // The characters and a NUL.
    ByteBuilder& CString(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
        return *this;
    }
    ByteBuilder& Raw(const Bytes& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteBuilder& Zeros(size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    size_t Size() const { return m_Bytes.size(); }
    const Bytes& Get() const { return m_Bytes; }

private:
    ByteBuilder& BigEndian(uint64_t value, int count)
    {
        for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }

    Bytes m_Bytes;
};

// Deterministic bytes that compress a little (a repeating text with a counter mixed in).
inline Bytes PatternBytes(size_t count, uint32_t seed = 1)
{
    Bytes bytes(count);
    uint32_t state = seed;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] =
            (i % 7 == 0) ? static_cast<uint8_t>(state >> 24) : static_cast<uint8_t>('a' + i % 13);
    }
    return bytes;
}

inline Bytes RandomBytes(size_t count, uint32_t seed = 7)
{
    Bytes bytes(count);
    uint32_t state = seed;
    for (auto& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

inline Bytes Lz4Encode(const Bytes& input)
{
    Bytes output(LZ4_compressBound(static_cast<int>(input.size())));
    const int written = LZ4_compress_default(
        reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(output.data()),
        static_cast<int>(input.size()), static_cast<int>(output.size()));
    output.resize(written > 0 ? written : 0);
    return output;
}

// The five properties bytes followed by raw LZMA1 data; with an end mark when asked.
inline Bytes LzmaEncode(const Bytes& input, bool endMark = false, uint32_t dictionary = 1u << 16)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = dictionary;
    lzma_filter filters[2] = {{endMark ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA1EXT, &options},
                              {LZMA_VLI_UNKNOWN, nullptr}};
    if (!endMark)
    {
        // LZMA1EXT with a known size writes no end mark.
        options.ext_flags = 0;
        options.ext_size_low = static_cast<uint32_t>(input.size());
        options.ext_size_high = static_cast<uint32_t>(static_cast<uint64_t>(input.size()) >> 32);
    }
    Bytes output(5 + input.size() + input.size() / 2 + 1024);
    uint32_t propertiesSize = 0;
    lzma_filter plain = {LZMA_FILTER_LZMA1, &options};
    lzma_properties_size(&propertiesSize, &plain);
    lzma_properties_encode(&plain, output.data());
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = output.data() + 5;
    stream.avail_out = output.size() - 5;
    while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK)
    {
    }
    output.resize(output.size() - stream.avail_out);
    lzma_end(&stream);
    return output;
}
