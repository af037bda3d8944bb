#pragma once

#include <atomic>
#include <cstdint>

// The staging memory of streamed uploads: one writer allocates at the write position, one
// reader releases at the read position in the same order; the writer wraps to the start when
// the tail is too short, leaving an end mark the reader wraps at.
class AsyncUploadRingBuffer
{
public:
    // A buffer of the smallest power of two not below minimumCapacity; null when it cannot be
    // allocated.
    static AsyncUploadRingBuffer* Create(std::uint32_t minimumCapacity);
    static void Destroy(AsyncUploadRingBuffer* ring);

    // Room for bytes, or null when the buffer holds too much now.
    std::uint8_t* Allocate(std::uint32_t bytes);
    void Release(std::uint32_t bytes);

    std::uint32_t Capacity() const { return m_Capacity; }
    std::uint32_t ReadPosition() const { return m_ReadPosition.load(); }
    std::uint32_t WritePosition() const { return m_WritePosition.load(); }
    std::uint32_t EndMark() const { return m_EndMark.load(); }
    bool IsWrapped() const { return m_Wrapped.load() != 0; }
    // For tests of the wrap rules: the positions as a running buffer would have them.
    void SetPositions(std::uint32_t read, std::uint32_t write)
    {
        m_ReadPosition = read;
        m_WritePosition = write;
    }

private:
    std::uint8_t* m_Data = nullptr;
    std::uint32_t m_Capacity = 0;
    std::atomic<std::uint32_t> m_ReadPosition{0};
    std::atomic<std::uint32_t> m_WritePosition{0};
    std::atomic<std::int32_t> m_Wrapped{0};
    std::atomic<std::uint32_t> m_EndMark{0};
};
