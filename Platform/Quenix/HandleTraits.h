#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/StringObject.h"

#include <type_traits>

namespace Quenix
{
// How a C++ type crosses the managed boundary. A handle (Ref<T>, String, Array<T>, Delegate)
// is one counted object pointer: it is passed as the object itself, boxed as itself and
// followed by the collector. Everything else is a value, passed by address and boxed by copy.
template <class T>
struct HandleTraits
{
    static constexpr bool kIsHandle = false;
};

template <class T>
struct HandleTraits<Ref<T>>
{
    static constexpr bool kIsHandle = true;
    static Ref<T> FromObject(Object* object) { return Ref<T>(static_cast<T*>(object)); }
    static Object* ToObject(const Ref<T>& value) { return value.Get(); }
};

template <>
struct HandleTraits<String>
{
    static constexpr bool kIsHandle = true;
    static String FromObject(Object* object) { return String(static_cast<StringObject*>(object)); }
    static Object* ToObject(const String& value) { return value.Get(); }
};

template <class E>
struct HandleTraits<Array<E>>
{
    static constexpr bool kIsHandle = true;
    static Array<E> FromObject(Object* object) { return Array<E>(Ref<ArrayObject>(static_cast<ArrayObject*>(object))); }
    static Object* ToObject(const Array<E>& value) { return value.Get(); }
};

template <class T>
inline constexpr bool kIsHandle = HandleTraits<std::remove_cvref_t<T>>::kIsHandle;
} // namespace Quenix
