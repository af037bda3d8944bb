#pragma once

#include <cstdint>

// A GPU buffer of fixed element count and size that compute kernels read and write. The object
// keeps its shape and the device's buffer id; the device owns the storage.
class ComputeBuffer
{
public:
    // Type bits of the kinds that carry a hidden counter.
    static constexpr std::uint32_t kCounterTypeBits = 2 | 4;

    ComputeBuffer(std::uint64_t count, std::uint64_t stride, std::uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    void CreateDeviceBuffer();
    void ReleaseDeviceBuffer();
    // Uploads the whole elements that fit both the buffer and the source.
    void SetData(const void* data, std::uint64_t bytes);
    // Reads back whole elements that fit in `bytes`.
    void GetData(void* destination, std::uint64_t bytes) const;
    void SetCounterValue(std::uint32_t value);
    static void CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination,
                          std::uint32_t destinationOffset);

    std::uint64_t GetCount() const { return m_Count; }
    std::uint64_t GetStride() const { return m_Stride; }
    std::uint32_t GetBufferId() const { return m_BufferId; }

private:
    bool HasCounter() const { return (m_Type & kCounterTypeBits) != 0; }

    std::uint64_t m_Count;
    std::uint64_t m_Stride;
    std::uint32_t m_Type;
    std::uint32_t m_BufferId = 0;
};
