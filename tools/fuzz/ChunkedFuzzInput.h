#pragma once

// How the stream fuzz targets read an input: its first four bytes steer the feeding and the
// rest is the stream. Byte 0 holds the options: bit 0 feeds a threaded consumer, bits 1-2 pick
// the chunk unit (1, 16, 256 or 4096 bytes), bits 3-7 are left to the target. Bytes 1 to 3 are
// the sizes of the chunks fed in turn, (value + 1) units each.

#include <algorithm>
#include <cstddef>
#include <cstdint>

class ChunkedFuzzInput
{
public:
    static constexpr size_t kControlBytes = 4;

    ChunkedFuzzInput(const uint8_t* data, size_t size)
    {
        if (size < kControlBytes)
            return;
        m_Options = data[0];
        const size_t unit = size_t(1) << (4 * ((data[0] >> 1) & 3));
        for (size_t i = 0; i < 3; ++i)
            m_ChunkSizes[i] = (size_t(data[1 + i]) + 1) * unit;
        m_Stream = data + kControlBytes;
        m_StreamSize = size - kControlBytes;
    }

    bool IsValid() const { return m_Stream != nullptr; }
    bool Threaded() const { return (m_Options & 1) != 0; }
    // Bits 3-7 of the options byte, for the target's own choices.
    uint8_t TargetBits() const { return static_cast<uint8_t>(m_Options >> 3); }
    const uint8_t* Stream() const { return m_Stream; }
    size_t StreamSize() const { return m_StreamSize; }

    // Calls feed(data, size) chunk by chunk until the stream ends or feed answers false;
    // answers whether every chunk was taken.
    template <class Feed>
    bool FeedAll(Feed&& feed) const
    {
        size_t at = 0;
        for (size_t turn = 0; at < m_StreamSize; ++turn)
        {
            const size_t count = std::min(m_ChunkSizes[turn % 3], m_StreamSize - at);
            if (!feed(m_Stream + at, count))
                return false;
            at += count;
        }
        return true;
    }

private:
    uint8_t m_Options = 0;
    size_t m_ChunkSizes[3] = {1, 1, 1};
    const uint8_t* m_Stream = nullptr;
    size_t m_StreamSize = 0;
};
