#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Untyped storage calls of dynamic_array, kept out of the template so that every array
// allocates through the labelled allocator from one place.
void* DynamicArrayAllocate(size_t bytes, size_t alignment, MemLabelIdentifier label);
void* DynamicArrayReallocate(void* block, size_t bytes, size_t alignment, MemLabelIdentifier label);
void DynamicArrayFree(void* block, MemLabelIdentifier label);
// kMemDynamicArray, kept out of this header so that it does not depend on the label list.
MemLabelIdentifier DynamicArrayDefaultLabel();

// The engine's growable array. Its storage carries a memory label; it may also refer to
// elements it does not own (an external array), which it copies into storage of its own on its
// first growth. The top bit of the capacity word marks storage that is not owned.
//
// Trivially copyable elements are moved with realloc and left uninitialised when the array
// grows; other element types are moved, constructed and destroyed one by one.
template <typename T>
class dynamic_array
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    dynamic_array() : dynamic_array(DynamicArrayDefaultLabel()) {}
    explicit dynamic_array(MemLabelIdentifier label)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
    }
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label)
    {
        Reserve(other.m_Size);
        CopyElementsFrom(other.m_Data, other.m_Size);
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size),
          m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array() { ReleaseStorage(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        Assign(other);
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseStorage();
            m_Data = std::exchange(other.m_Data, nullptr);
            m_Label = other.m_Label;
            m_Size = std::exchange(other.m_Size, 0);
            m_Capacity = std::exchange(other.m_Capacity, 0);
        }
        return *this;
    }

    static dynamic_array CopyConstruct(const dynamic_array& other) { return dynamic_array(other); }

    void Assign(const dynamic_array& other)
    {
        if (this == &other)
            return;
        DestroyElements(0, m_Size);
        m_Size = 0;
        if (capacity() < other.m_Size)
            Reserve(other.m_Size);
        CopyElementsFrom(other.m_Data, other.m_Size);
    }

    // Frees owned storage, then refers to [first, last) without owning it.
    void AssignExternal(T* first, T* last)
    {
        ReleaseStorage();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    void Reserve(size_t count)
    {
        if (capacity() >= count)
            return;
        if (OwnsStorage() && m_Data != nullptr)
            m_Data = GrowOwned(count);
        else
            m_Data = CopyIntoNewStorage(count);
        m_Capacity = count;
    }

    // Releases the capacity beyond the size. Owned storage of trivial elements is reallocated,
    // which the allocator may do in place; other storage moves into a fitted block.
    void ShrinkToFit()
    {
        if (capacity() == m_Size || !OwnsStorage())
            return;
        if (m_Size == 0)
        {
            ReleaseStorage();
            m_Data = nullptr;
            m_Capacity = 0;
            return;
        }
        m_Data = GrowOwned(m_Size);
        m_Capacity = m_Size;
    }

    void Resize(size_t count, bool exact = false)
    {
        GrowForResize(count, exact);
        if (count < m_Size)
            DestroyElements(count, m_Size);
        else
            ConstructDefault(m_Size, count);
        m_Size = count;
    }

    void ResizeFill(size_t count, const T& value, bool exact = false)
    {
        const T copy = value;
        GrowForResize(count, exact);
        if (count < m_Size)
            DestroyElements(count, m_Size);
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T(copy);
        m_Size = count;
    }

    void PushBack(const T& value)
    {
        // The value may be an element of this array, which growing would move away.
        T copy = value;
        if (capacity() < m_Size + 1)
        {
            const size_t doubled = m_Capacity << 1;
            Reserve(m_Capacity == 0 ? 1 : doubled);
        }
        new (m_Data + m_Size) T(std::move(copy));
        ++m_Size;
    }

    // Frees owned storage; the array is empty without storage afterwards.
    void Clear()
    {
        ReleaseStorage();
        m_Size = 0;
        m_Capacity = 0;
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool OwnsStorage() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }

private:
    static constexpr size_t kNotOwnedBit = ~(~size_t(0) >> 1);
    static constexpr bool kTrivial = std::is_trivially_copyable_v<T>;

    void ReleaseStorage()
    {
        if (OwnsStorage() && m_Data != nullptr)
        {
            DestroyElements(0, m_Size);
            DynamicArrayFree(m_Data, m_Label);
        }
        m_Data = nullptr;
    }

    void GrowForResize(size_t count, bool exact)
    {
        const size_t current = capacity();
        if (current >= count)
            return;
        Reserve(exact || count >= current * 2 ? count : current * 2);
    }

    T* GrowOwned(size_t count)
    {
        if constexpr (kTrivial)
            return static_cast<T*>(
                DynamicArrayReallocate(m_Data, count * sizeof(T), alignof(T), m_Label));
        T* storage = static_cast<T*>(DynamicArrayAllocate(count * sizeof(T), alignof(T), m_Label));
        for (size_t i = 0; i < m_Size; ++i)
        {
            new (storage + i) T(std::move(m_Data[i]));
            m_Data[i].~T();
        }
        DynamicArrayFree(m_Data, m_Label);
        return storage;
    }

    // External or absent storage: the elements are copied and the old memory is left alone.
    T* CopyIntoNewStorage(size_t count)
    {
        T* storage = static_cast<T*>(DynamicArrayAllocate(count * sizeof(T), alignof(T), m_Label));
        if constexpr (kTrivial)
        {
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(storage), m_Data, m_Size * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < m_Size; ++i)
                new (storage + i) T(m_Data[i]);
        }
        return storage;
    }

    void CopyElementsFrom(const T* source, size_t count)
    {
        if constexpr (kTrivial)
        {
            if (count != 0)
                std::memcpy(static_cast<void*>(m_Data), source, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (m_Data + i) T(source[i]);
        }
        m_Size = count;
    }

    void ConstructDefault(size_t from, size_t to)
    {
        if constexpr (!kTrivial)
            for (size_t i = from; i < to; ++i)
                new (m_Data + i) T();
    }

    void DestroyElements(size_t from, size_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (size_t i = from; i < to; ++i)
                m_Data[i].~T();
    }

    T* m_Data;
    MemLabelIdentifier m_Label;
    size_t m_Size;
    size_t m_Capacity;
};
