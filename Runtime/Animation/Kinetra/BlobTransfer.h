#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// How blob structures are transferred. A relative pointer contributes no bytes of its own: its
// pointee is transferred in place as "data" (type "OffsetPtr"); a null pointer met by a read or
// a write first gets a default-constructed pointee from the allocator the owner put in the
// transfer's user-data slot. A blob array (count and pointer) is a "vector"; a fixed-capacity
// array a "staticvector" whose readers keep at most its capacity of elements.
namespace kinetra
{
// The meta flag of "float3" and "float4" nodes.
inline constexpr TransferMetaFlags kMetaBlobVector = 0x200000;

template <class TransferFunction>
memory::Allocator& BlobAllocator(TransferFunction& transfer)
{
    return *static_cast<memory::Allocator*>(transfer.GetUserData());
}

// Null when the allocator cannot serve the part.
template <class T>
T* NewBlobPart(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(T));
    return new (memory) T();
}

// A blob array seen as a container for the array transfers; resizing allocates new elements
// (zeroed, then default-constructed) from the allocator and leaves the old ones where they are.
template <class T>
class BlobArrayView
{
public:
    using value_type = T;

    BlobArrayView(std::uint32_t& count, OffsetPtr<T>& pointer, memory::Allocator* allocator)
        : m_Count(count), m_Pointer(pointer), m_Allocator(allocator)
    {
    }

    std::size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    T* data() const { return m_Pointer.Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + m_Count; }
    T& operator[](std::size_t index) const { return data()[index]; }

    void Resize(std::size_t count)
    {
        m_Count = static_cast<std::uint32_t>(count);
        if (count == 0)
        {
            m_Pointer.Reset();
            return;
        }
        void* memory = m_Allocator->Allocate(sizeof(T) * count, alignof(T));
        if (memory == nullptr)
        {
            // An allocator that cannot hold the elements leaves the array empty.
            m_Count = 0;
            m_Pointer.Reset();
            return;
        }
        std::memset(memory, 0, sizeof(T) * count);
        T* elements = static_cast<T*>(memory);
        for (std::size_t i = 0; i < count; ++i)
            new (elements + i) T();
        m_Pointer.Set(elements);
    }

private:
    std::uint32_t& m_Count;
    OffsetPtr<T>& m_Pointer;
    memory::Allocator* m_Allocator;
};

template <class T>
void ResizeSerializedArray(BlobArrayView<T>& array, std::size_t count)
{
    array.Resize(count);
}

// A fixed-capacity array seen as a container: writers see its capacity, readers keep the
// first min(stored count, capacity) elements and leave the rest as they were.
template <class T, std::size_t N>
class StaticVectorView
{
public:
    using value_type = T;

    explicit StaticVectorView(T (&items)[N]) : m_Items(items) {}

    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T* data() const { return m_Items; }
    T* begin() const { return m_Items; }
    T* end() const { return m_Items + m_Size; }
    T& operator[](std::size_t index) const { return m_Items[index]; }
    void Keep(std::size_t count) { m_Size = std::min(count, N); }

private:
    T* m_Items;
    std::size_t m_Size = N;
};

template <class T, std::size_t N>
void ResizeSerializedArray(StaticVectorView<T, N>& array, std::size_t count)
{
    array.Keep(count);
}

template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, std::uint32_t& count, OffsetPtr<T>& pointer,
                       const char* name)
{
    memory::Allocator* allocator =
        TransferFunction::IsReading() ? &BlobAllocator(transfer) : nullptr;
    BlobArrayView<T> view(count, pointer, allocator);
    transfer.Transfer(view, name);
}

template <class TransferFunction, class T, std::size_t N>
void TransferStaticVector(TransferFunction& transfer, T (&items)[N], const char* name)
{
    StaticVectorView<T, N> view(items);
    transfer.Transfer(view, name);
}
} // namespace kinetra

template <>
struct SerializeTraits<kinetra::float4>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "float4"; }
    template <class TransferFunction>
    static void Transfer(kinetra::float4& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<kinetra::float3>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "float3"; }
    template <class TransferFunction>
    static void Transfer(kinetra::float3& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <>
struct SerializeTraits<kinetra::xform>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "xform"; }
    template <class TransferFunction>
    static void Transfer(kinetra::xform& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t", kinetra::kMetaBlobVector);
        transfer.Transfer(data.q, "q", kinetra::kMetaBlobVector);
        transfer.Transfer(data.s, "s", kinetra::kMetaBlobVector);
    }
};

template <class T>
struct SerializeTraits<kinetra::OffsetPtr<T>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "OffsetPtr"; }
    template <class TransferFunction>
    static void Transfer(kinetra::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeBuild())
        {
            T standIn;
            transfer.Transfer(standIn, "data");
        }
        else if constexpr (TransferFunction::IsReferenceRemap())
        {
            // Blobs hold no object references.
        }
        else
        {
            if (data.IsNull())
                data.Set(kinetra::NewBlobPart<T>(kinetra::BlobAllocator(transfer)));
            if (!data.IsNull())
                transfer.Transfer(*data, "data");
            else
            {
                // The allocator could not hold the pointee: it is transferred through a stand-in
                // so that the fields after it stay in place, and the pointer stays null.
                T standIn;
                transfer.Transfer(standIn, "data");
            }
        }
    }
};

template <class T>
struct SerializeTraits<kinetra::BlobArrayView<T>> : SerializeArrayTraits<kinetra::BlobArrayView<T>>
{
};

// The stream readers read the stored count; elements past the capacity are read and dropped so
// that the fields after the array stay in place (a negative count reads the capacity).
template <class T, std::size_t N>
struct SerializeTraits<kinetra::StaticVectorView<T, N>>
    : SerializeArrayTraits<kinetra::StaticVectorView<T, N>>
{
    static const char* TypeName() { return "staticvector"; }
    template <class TransferFunction>
    static void Transfer(kinetra::StaticVectorView<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading() && !TransferFunction::IsSafeRead())
        {
            std::int32_t count = 0;
            transfer.ReadArraySize(count);
            const std::size_t stored = count < 0 ? N : static_cast<std::size_t>(count);
            const std::size_t kept = std::min(stored, N);
            for (std::size_t i = 0; i < kept; ++i)
                transfer.Transfer(data[i], "data");
            for (std::size_t i = kept; i < stored && !transfer.GetCachedReader().HasFailed(); ++i)
            {
                T dropped{};
                transfer.Transfer(dropped, "data");
            }
        }
        else
            transfer.TransferSTLStyleArray(data);
    }
};
