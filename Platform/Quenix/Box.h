#pragma once

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"

#include <cstddef>
#include <type_traits>

namespace Quenix
{
namespace detail
{
// A new object of the value class holding a copy of the value at offset 16 (through the class's
// copy for values that hold references).
Ref<Object> BoxBytes(const ClassInfo& valueClass, const void* value, std::size_t size);
[[noreturn]] void ThrowInvalidCast(const ClassInfo* sourceClass, const ClassInfo* targetClass);
} // namespace detail

// System.Single and System.Double equality (NaN equals NaN, +0 equals -0) and the hash codes
// of Single (its 32-bit pattern, 0 for both zeros) and IntPtr (its low 32 bits).
bool SingleEquals(float a, float b);
bool DoubleEquals(double a, double b);
std::int32_t SingleHashCode(float value);
std::int32_t IntPtrHashCode(std::int64_t value);

// Box(3), Box(state), Box(vector): an object of the value's class. A handle boxes to its own
// object.
template <class T>
Ref<Object> Box(const T& value)
{
    if constexpr (kIsHandle<T>)
        return Ref<Object>(HandleTraits<T>::ToObject(value));
    else
        return detail::BoxBytes(ClassOf<T>(), &value, sizeof(T));
}

// The boxed value's address, at offset 16 of the box.
inline void* BoxedValueAddress(Object* box)
{
    return reinterpret_cast<char*>(box) + 16;
}

// The value inside a box of exactly T's class; null raises NullReferenceException, another
// class InvalidCastException.
template <class T>
T& Unbox(Object* box)
{
    if (box == nullptr)
        detail::ThrowNullReference();
    const ClassInfo& expected = ClassOf<T>();
    if (box->GetClass() != &expected)
        detail::ThrowInvalidCast(box->GetClass(), &expected);
    return *static_cast<T*>(BoxedValueAddress(box));
}

template <class T>
T& Unbox(const Ref<Object>& box)
{
    return Unbox<T>(box.Get());
}
} // namespace Quenix
