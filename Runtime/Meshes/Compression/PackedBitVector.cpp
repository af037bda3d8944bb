#include "Runtime/Meshes/Compression/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends items of up to 32 bits to a zeroed byte array.
class BitWriter
{
public:
    explicit BitWriter(dynamic_array<std::uint8_t>& data) : m_Data(data) {}

    void Write(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_Bit)
            if ((value >> i) & 1u)
                m_Data[m_Bit / 8] |= static_cast<std::uint8_t>(1u << (m_Bit % 8));
    }

private:
    dynamic_array<std::uint8_t>& m_Data;
    std::uint64_t m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const dynamic_array<std::uint8_t>& data, std::uint64_t startBit)
        : m_Data(data), m_Bit(startBit)
    {
    }

    std::uint32_t Read(int bits)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++m_Bit)
            if ((m_Data[m_Bit / 8] >> (m_Bit % 8)) & 1u)
                value |= 1u << i;
        return value;
    }

private:
    const dynamic_array<std::uint8_t>& m_Data;
    std::uint64_t m_Bit;
};

void ResizeZeroed(dynamic_array<std::uint8_t>& data, std::uint64_t bytes)
{
    data.Resize(static_cast<std::size_t>(bytes));
    if (bytes != 0)
        std::memset(data.data(), 0, static_cast<std::size_t>(bytes));
}

std::uint32_t ItemsInData(std::uint32_t numItems, std::uint64_t dataBytes, int bitSize)
{
    if (bitSize == 0)
        return numItems;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(numItems, dataBytes * 8 / static_cast<std::uint64_t>(bitSize)));
}

int BitLength(std::uint32_t value)
{
    int bits = 0;
    while (value != 0)
        ++bits, value >>= 1;
    return bits;
}

constexpr int kQuatBits = 32;
} // namespace

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride,
                                   int chunkCount, int bitSize, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    auto item = [&](int chunk, int index) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data) +
                            static_cast<std::ptrdiff_t>(chunk) * chunkStride;
        float value;
        std::memcpy(&value, bytes + index * sizeof(float), sizeof(value));
        return value;
    };
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float value = item(c, i);
            if (value < minimum)
                minimum = value;
            if (value > maximum)
                maximum = value;
        }
    m_Range = maximum - minimum;
    m_Start = minimum;
    m_NumItems = static_cast<std::uint32_t>(chunkCount * itemsPerChunk);
    if (m_Range > 0.0f && adjustBitSize)
        bitSize += static_cast<int>(std::ceil(std::log2(m_Range)));
    m_BitSize = minimum == maximum ? 0 : static_cast<std::uint8_t>(std::clamp(bitSize, 0, 24));
    ResizeZeroed(m_Data, (static_cast<std::uint64_t>(m_NumItems) * m_BitSize + 7) / 8);
    if (m_BitSize == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const std::uint32_t maxValue = (1u << m_BitSize) - 1u;
    BitWriter writer(m_Data);
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            float v = (item(c, i) - m_Start) * scale;
            // Written as comparisons so that a value that is not a number packs as 0.
            v = v > 0.0f ? std::min(v, 1.0f) : 0.0f;
            // Two separately rounded operations (no fused multiply-add).
            volatile float scaled = static_cast<float>(maxValue) * v;
            std::uint32_t q = static_cast<std::uint32_t>(scaled + 0.5f);
            writer.Write(std::min(q, maxValue), m_BitSize);
        }
}

std::uint32_t PackedFloatVector::AvailableItems() const
{
    return ItemsInData(m_NumItems, m_Data.size(), std::min<int>(m_BitSize, 32));
}

std::uint32_t PackedFloatVector::UnpackFloats(float* destination, int itemsPerChunk,
                                              int chunkStride, int firstItem, int chunkCount) const
{
    const int bitSize = std::min<int>(m_BitSize, 32);
    const std::uint32_t available = AvailableItems();
    if (chunkCount == -1)
        chunkCount = itemsPerChunk == 0 ? 0 : static_cast<int>(m_NumItems / itemsPerChunk);
    const double step =
        bitSize == 0 ? m_Range : m_Range / (std::ldexp(1.0, bitSize) - 1.0);
    BitReader reader(m_Data, static_cast<std::uint64_t>(firstItem) * bitSize);
    std::uint64_t index = static_cast<std::uint64_t>(firstItem);
    std::uint32_t decoded = 0;
    for (int c = 0; c < chunkCount; ++c)
    {
        auto* chunk = reinterpret_cast<std::uint8_t*>(destination) +
                      static_cast<std::ptrdiff_t>(c) * chunkStride;
        for (int i = 0; i < itemsPerChunk; ++i, ++index)
        {
            if (index >= available)
                return decoded;
            const std::uint32_t q = reader.Read(bitSize);
            const float value = static_cast<float>(step * q + m_Start);
            std::memcpy(chunk + i * sizeof(float), &value, sizeof(value));
            ++decoded;
        }
    }
    return decoded;
}

void PackedIntVector::PackInts(const std::uint32_t* values, std::uint32_t count)
{
    std::uint32_t largest = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    m_NumItems = count;
    m_BitSize = static_cast<std::uint8_t>(BitLength(largest));
    ResizeZeroed(m_Data, (static_cast<std::uint64_t>(count) * m_BitSize + 7) / 8);
    BitWriter writer(m_Data);
    for (std::uint32_t i = 0; i < count; ++i)
        writer.Write(values[i], m_BitSize);
}

std::uint32_t PackedIntVector::AvailableItems() const
{
    return ItemsInData(m_NumItems, m_Data.size(), std::min<int>(m_BitSize, 32));
}

std::uint32_t PackedIntVector::UnpackInts(std::uint32_t* destination, std::uint32_t maxItems) const
{
    const int bitSize = std::min<int>(m_BitSize, 32);
    const std::uint32_t available = std::min(AvailableItems(), maxItems);
    BitReader reader(m_Data, 0);
    for (std::uint32_t i = 0; i < available; ++i)
        destination[i] = reader.Read(bitSize);
    return available;
}

void PackedQuatVector::PackQuats(const float* quaternions, std::uint32_t count)
{
    m_NumItems = count;
    ResizeZeroed(m_Data, static_cast<std::uint64_t>(count) * 4);
    BitWriter writer(m_Data);
    for (std::uint32_t n = 0; n < count; ++n)
    {
        const float* q = quaternions + 4 * n;
        int largest = 0;
        for (int j = 1; j < 4; ++j)
            if (std::fabs(q[j]) > std::fabs(q[largest]))
                largest = j;
        const std::uint32_t header = static_cast<std::uint32_t>(largest) + (q[largest] < 0.0f ? 4u : 0u);
        writer.Write(header, 3);
        for (int j = 0; j < 4; ++j)
        {
            if (j == largest)
                continue;
            const int bits = j == (static_cast<int>(header) + 1) % 4 ? 9 : 10;
            const float t = std::clamp((q[j] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(static_cast<std::uint32_t>(static_cast<float>((1u << bits) - 1u) * t), bits);
        }
    }
}

std::uint32_t PackedQuatVector::AvailableItems() const
{
    return ItemsInData(m_NumItems, m_Data.size(), kQuatBits);
}

std::uint32_t PackedQuatVector::UnpackQuats(float* destination) const
{
    const std::uint32_t available = AvailableItems();
    BitReader reader(m_Data, 0);
    for (std::uint32_t n = 0; n < available; ++n)
    {
        float* q = destination + 4 * n;
        const std::uint32_t header = reader.Read(3);
        const int largest = static_cast<int>(header % 4);
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
        {
            if (j == largest)
                continue;
            const int bits = j == (static_cast<int>(header) + 1) % 4 ? 9 : 10;
            const std::uint32_t code = reader.Read(bits);
            q[j] = static_cast<float>(code / ((std::ldexp(1.0, bits) - 1.0) * 0.5) - 1.0);
            sum += q[j] * q[j];
        }
        q[largest] = std::sqrt(1.0f - sum);
        if (header & 4u)
            q[largest] = -q[largest];
    }
    return available;
}
