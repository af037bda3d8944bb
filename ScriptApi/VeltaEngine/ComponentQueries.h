#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/Ref.h"

namespace VeltaEngine
{
class Component;
using ComponentArray = Quenix::Array<Quenix::Ref<Component>>;

// The System.Type object of the class, made once and kept for the process.
Quenix::Object* TypeObjectOfClass(const Quenix::ClassInfo& scriptClass);
template <class T>
Quenix::Object* TypeObjectOf()
{
    static Quenix::Object* const type = TypeObjectOfClass(Quenix::ClassOf<T>());
    return type;
}

// The checked conversions of the generic members: null stays null; an object (or array) of
// another class raises InvalidCastException naming both classes.
Quenix::Object* CheckedCast(Quenix::Object* object, const Quenix::ClassInfo& target);
Quenix::Ref<Quenix::ArrayObject> CheckedArrayCast(Quenix::Ref<Quenix::Object> array,
                                                  const Quenix::ClassInfo& elementClass);

// The as-test: the object when it is of the class, else null.
Quenix::Object* InstanceOrNull(Quenix::Object* object, const Quenix::ClassInfo& target);

template <class T, class U>
Quenix::Ref<T> AsComponent(const Quenix::Ref<U>& value)
{
    return Quenix::Ref<T>(static_cast<T*>(InstanceOrNull(value.Get(), Quenix::ClassOf<T>())));
}

template <class T, class U>
Quenix::Ref<T> CastComponent(const Quenix::Ref<U>& value)
{
    return Quenix::Ref<T>(static_cast<T*>(CheckedCast(value.Get(), Quenix::ClassOf<T>())));
}

template <class T>
Quenix::Array<Quenix::Ref<T>> CastComponentArray(Quenix::Ref<Quenix::Object> array)
{
    return Quenix::Array<Quenix::Ref<T>>(
        CheckedArrayCast(static_cast<Quenix::Ref<Quenix::Object>&&>(array), Quenix::ClassOf<T>()));
}
} // namespace VeltaEngine
