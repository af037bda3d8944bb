#pragma once

#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Serialization/CachedBlockReader.h"
#include "Runtime/Serialization/ResourceImageGroup.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// The body shared by the two stream readers, which differ only in whether multi-byte values
// are byte-reversed after they are read. Single bytes are never swapped.
//
// Lengths and counts read from the data are checked against the bytes left in the readable
// range before anything is allocated for them: a count that cannot fit is reported as
// corrupted data like any other out-of-range read, and the container is read as empty.
template <class Derived, bool kSwapBytes>
class StreamReadTransferImpl : public TransferBase
{
public:
    StreamReadTransferImpl(TransferFlags flags, MemLabelIdentifier label)
        : TransferBase(flags, label)
    {
    }

    static constexpr bool IsReading() { return true; }

    CachedBlockReader& GetCachedReader() { return m_Reader; }
    ResourceImageGroup& GetResourceImageGroup() { return m_ResourceImages; }

    template <class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags /*metaFlags*/ = kMetaNone)
    {
        SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this));
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any stored byte other than 0 reads as true, so damaged data cannot produce an
            // invalid bool.
            std::uint8_t byte;
            m_Reader.ReadValue(byte);
            data = byte != 0;
        }
        else
        {
            m_Reader.ReadValue(data);
            if constexpr (kSwapBytes && sizeof(T) > 1)
                SwapEndianBytes(data);
        }
    }

    float ReadFloat()
    {
        float value;
        TransferBasicData(value);
        return value;
    }

    void TransferString(basic_string& data)
    {
        const std::size_t length = ReadCheckedCount(1);
        data.Resize(length);
        if (length != 0)
            m_Reader.ReadRaw(data.MutableData(), length);
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        const std::size_t count = ReadCheckedCount(MinimumStoredSize<Element>());
        ResizeSerializedArray(data, count);
        if constexpr (kIsContiguousBasicArrayElement<Element>)
        {
            if (count == 0)
                return;
            m_Reader.ReadRaw(data.data(), count * sizeof(Element));
            if constexpr (kSwapBytes && sizeof(Element) > 1)
                for (Element& element : data)
                    SwapEndianBytes(element);
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        using Key = typename Map::key_type;
        using Mapped = typename Map::mapped_type;
        const std::size_t count =
            ReadCheckedCount(MinimumStoredSize<Key>() + MinimumStoredSize<Mapped>());
        data.clear();
        for (std::size_t i = 0; i < count; ++i)
        {
            std::pair<Key, Mapped> entry{};
            Transfer(entry.first, "first");
            Transfer(entry.second, "second");
            data.insert_or_assign(std::move(entry.first), std::move(entry.second));
        }
    }

    void ReadArraySize(std::int32_t& count) { TransferBasicData(count); }

    // Nothing when length is 0; else the bytes (skipped when destination is null), then
    // alignment to 4.
    void ReadBytesAligned(std::uint32_t length, void* destination)
    {
        if (length == 0)
            return;
        if (destination != nullptr)
            m_Reader.ReadRaw(destination, length);
        else
            m_Reader.Skip(length);
        m_Reader.Align4();
    }

    void ReadRaw(void* destination, std::size_t length)
    {
        m_Reader.ReadRawSlow(destination, length);
    }
    void Align() { m_Reader.Align4(); }

private:
    template <class T>
    static constexpr std::uint64_t MinimumStoredSize()
    {
        if constexpr (SerializeTraits<T>::kIsBasicData)
            return sizeof(T);
        else if constexpr (std::is_same_v<T, basic_string>)
            return 4;
        else
            // Any other element takes at least one byte, so a damaged count cannot make the
            // array allocate far more than the data that is left could fill.
            return 1;
    }

    // An element count or a length, refused (as corrupted data) when it is negative or when
    // count x minimum element size does not fit in the rest of the readable range.
    std::size_t ReadCheckedCount(std::uint64_t minimumElementSize)
    {
        std::int32_t count = 0;
        ReadArraySize(count);
        if (m_Reader.HasFailed() || count <= 0)
        {
            if (count < 0)
                m_Reader.LockRange(m_Reader.GetPosition(), ~std::uint64_t(0));
            return 0;
        }
        const std::uint64_t needed = static_cast<std::uint64_t>(count) * minimumElementSize;
        if (!m_Reader.LockRange(m_Reader.GetPosition(), needed))
            return 0;
        return static_cast<std::size_t>(count);
    }

    CachedBlockReader m_Reader;
    ResourceImageGroup m_ResourceImages;
};
