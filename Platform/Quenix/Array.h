#pragma once

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"

#include <cstdint>
#include <initializer_list>

namespace Quenix
{
// The managed one-dimensional array: a bounds word at 16 (always null), the length as u32 at
// 24 and the elements from byte 32. Reference elements are counted pointers; value elements are
// plain bytes. Made by NewArray or Array<T>::New.
class ArrayObject final : public Object
{
public:
    static constexpr std::uint32_t kLengthOffset = 24;
    static constexpr std::uint32_t kElementsOffset = 32;

    ~ArrayObject() override;
    std::uint32_t Length() const { return m_Length; }
    void* Elements() { return reinterpret_cast<char*>(this) + kElementsOffset; }
    const void* Elements() const { return reinterpret_cast<const char*>(this) + kElementsOffset; }
    const ClassInfo* ElementClass() const;
    std::uint32_t ElementSize() const;
    bool HoldsReferences() const;
    void* ElementAddress(std::uint32_t index) { return static_cast<char*>(Elements()) + index * ElementSize(); }

private:
    friend Ref<ArrayObject> NewArray(const ClassInfo& elementClass, std::uint32_t length);
    ArrayObject() = default;

    void* m_Bounds = nullptr;
    std::uint32_t m_Length = 0;
    std::uint32_t m_Padding = 0;
};

// The class of one-dimensional arrays of that element class, made once per element class.
const ClassInfo& ArrayClassOf(const ClassInfo& elementClass);
// A new array of zeroed (null) elements.
Ref<ArrayObject> NewArray(const ClassInfo& elementClass, std::uint32_t length);
[[noreturn]] void ThrowIndexOutOfRange();

template <class T>
struct ClassOfType<Array<T>>;

// A nullable handle to an array of T (a value type, Ref<U>, String or another handle). Indexing
// outside the array raises IndexOutOfRangeException.
template <class T>
class Array
{
public:
    // Values up to the UI vertex record (76 bytes) and single references.
    static_assert(sizeof(T) <= 128, "array elements are values or single references");

    Array() = default;
    Array(decltype(nullptr)) {}
    explicit Array(Ref<ArrayObject> object) : m_Object(static_cast<Ref<ArrayObject>&&>(object)) {}

    static Array New(std::int32_t length)
    {
        if (length < 0)
            ThrowNegativeLength();
        return Array(NewArray(ClassOf<T>(), static_cast<std::uint32_t>(length)));
    }
    static Array Of(std::initializer_list<T> values)
    {
        Array result = New(static_cast<std::int32_t>(values.size()));
        std::int32_t i = 0;
        for (const T& value : values)
            result[i++] = value;
        return result;
    }

    ArrayObject* Get() const { return m_Object.Get(); }
    const Ref<ArrayObject>& Object() const { return m_Object; }
    bool IsNull() const { return m_Object.Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(decltype(nullptr)) const { return IsNull(); }
    bool operator==(const Array& other) const { return m_Object.Get() == other.m_Object.Get(); }

    std::int32_t Length() const { return static_cast<std::int32_t>(m_Object->Length()); }
    T& operator[](std::int32_t index) const
    {
        ArrayObject* object = m_Object.operator->();
        if (static_cast<std::uint32_t>(index) >= object->Length()) [[unlikely]]
            ThrowIndexOutOfRange();
        return Data()[index];
    }
    T* Data() const { return static_cast<T*>(m_Object->Elements()); }
    T* begin() const { return Data(); }
    T* end() const { return Data() + Length(); }

private:
    [[noreturn]] static void ThrowNegativeLength();
    Ref<ArrayObject> m_Object;
};

[[noreturn]] void ThrowNegativeArrayLength();

template <class T>
void Array<T>::ThrowNegativeLength()
{
    ThrowNegativeArrayLength();
}

template <class T>
struct ClassOfType<Array<T>>
{
    static const ClassInfo& Get() { return ArrayClassOf(ClassOf<T>()); }
};
} // namespace Quenix
