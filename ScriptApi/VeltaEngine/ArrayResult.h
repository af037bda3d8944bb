#pragma once

#include "Platform/Quenix/Array.h"

namespace VeltaEngine
{
// The array an internal call handed back as a plain object reference (null stays null).
template <class T>
Quenix::Array<T> ArrayResult(const Quenix::Ref<Quenix::Object>& object)
{
    return Quenix::Array<T>(Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(object.Get())));
}
} // namespace VeltaEngine
