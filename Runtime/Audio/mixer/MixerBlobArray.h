#pragma once

#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <cstddef>
#include <cstdint>
#include <utility>

// An array inside the mixer constant's blob: a count and a relative pointer to elements that
// live in the mixer's blob allocator. Stored as a "vector"; reading allocates its elements from
// the allocator in the transfer's user-data slot. Copying is not offered (the pointer is
// relative to where it sits).
template <class T>
class MixerBlobArray
{
public:
    MixerBlobArray() = default;
    MixerBlobArray(const MixerBlobArray&) = delete;
    MixerBlobArray& operator=(const MixerBlobArray&) = delete;
    // Points at the other's elements (what readers that reset elements to a new value need).
    MixerBlobArray& operator=(MixerBlobArray&& other)
    {
        m_Count = other.m_Count;
        m_Elements = std::move(other.m_Elements);
        return *this;
    }

    std::size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    T* data() const { return m_Elements.Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + m_Count; }
    T& operator[](std::size_t index) const { return data()[index]; }

    // count zeroed, default-constructed elements; false (and empty) when the allocator cannot
    // hold them.
    bool Allocate(kinetra::memory::Allocator& allocator, std::size_t count)
    {
        kinetra::BlobArrayView<T>(m_Count, m_Elements, &allocator).Resize(count);
        return m_Count == count;
    }

    // Copies count plain values in; false when the allocator cannot hold them.
    bool Assign(kinetra::memory::Allocator& allocator, const T* values, std::size_t count)
    {
        if (!Allocate(allocator, count))
            return false;
        for (std::size_t i = 0; i < count; ++i)
            data()[i] = values[i];
        return true;
    }

    // Gives the elements back; elements own nothing of their own.
    void Free(kinetra::memory::Allocator& allocator)
    {
        if (!m_Elements.IsNull())
            allocator.Deallocate(m_Elements.Get());
        m_Elements.Reset();
        m_Count = 0;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer, const char* name)
    {
        kinetra::TransferBlobArray(transfer, m_Count, m_Elements, name);
    }

private:
    std::uint32_t m_Count = 0;
    kinetra::OffsetPtr<T> m_Elements;
};
