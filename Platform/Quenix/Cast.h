#pragma once

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Ref.h"

namespace Quenix
{
// The checked cast: null stays null; an object of another class raises InvalidCastException
// ("Unable to cast object of type 'A' to type 'B'.").
template <class T, class U>
Ref<T> Cast(const Ref<U>& value)
{
    Object* object = value.Get();
    if (object == nullptr)
        return nullptr;
    if (!IsInstanceOf(object, &ClassOf<T>()))
        detail::ThrowInvalidCast(object->GetClass(), &ClassOf<T>());
    return Ref<T>(static_cast<T*>(object));
}

// The as-test: the object as T, or null when it is not one.
template <class T, class U>
Ref<T> As(const Ref<U>& value)
{
    Object* object = value.Get();
    if (object == nullptr || !IsInstanceOf(object, &ClassOf<T>()))
        return nullptr;
    return Ref<T>(static_cast<T*>(object));
}

template <class T, class U>
bool Is(const Ref<U>& value)
{
    return value.Get() != nullptr && IsInstanceOf(value.Get(), &ClassOf<T>());
}
} // namespace Quenix
