#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/Cache/MemoryCacherReadBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

inline dynamic_array<std::uint8_t> ToByteArray(const ByteVector& bytes)
{
    dynamic_array<std::uint8_t> array;
    array.Resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        array[i] = bytes[i];
    return array;
}

inline ByteVector ToByteVector(const dynamic_array<std::uint8_t>& array)
{
    return ByteVector(array.begin(), array.end());
}

// Writes the value with a StreamWriteTransfer into memory and returns the bytes.
template <class T>
ByteVector WriteToBytes(T& value, TransferFlags flags = 0)
{
    dynamic_array<std::uint8_t> storage;
    MemoryCacheWriter writer(storage);
    StreamWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(writer);
    value.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return ToByteVector(storage);
}

// Reads the value from the bytes with the given read transfer kind; returns the end position.
template <class ReadTransfer, class T>
std::uint64_t ReadFromBytes(const ByteVector& bytes, T& value, TransferFlags flags = 0)
{
    dynamic_array<std::uint8_t> storage = ToByteArray(bytes);
    MemoryCacheReader reader(storage);
    ReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(reader, 0, storage.size());
    value.Transfer(transfer);
    const std::uint64_t end = transfer.GetCachedReader().EndRead();
    EXPECT_EQ(reader.GetLockCount(), 0) << "a block stayed locked";
    return end;
}

// Memory split into blocks of a chosen size, so that values can be placed across block edges.
class SplitBlocks
{
public:
    SplitBlocks(const ByteVector& bytes, std::size_t blockSize) : m_Size(bytes.size())
    {
        for (std::size_t start = 0; start < bytes.size(); start += blockSize)
        {
            m_Storage.emplace_back(blockSize, 0xEE);
            for (std::size_t i = start; i < bytes.size() && i < start + blockSize; ++i)
                m_Storage.back()[i - start] = bytes[i];
        }
        for (ByteVector& block : m_Storage)
            m_Pointers.push_back(block.data());
        m_Cacher = std::make_unique<MemoryCacherReadBlocks>(m_Pointers.data(), m_Size, blockSize);
    }

    MemoryCacherReadBlocks& Cacher() { return *m_Cacher; }

private:
    std::size_t m_Size;
    std::vector<ByteVector> m_Storage;
    std::vector<std::uint8_t*> m_Pointers;
    std::unique_ptr<MemoryCacherReadBlocks> m_Cacher;
};

inline ByteVector SequenceBytes(std::size_t count)
{
    ByteVector bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}
