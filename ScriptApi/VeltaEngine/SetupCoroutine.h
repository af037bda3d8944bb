#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

namespace VeltaEngine
{
// Entry points of the engine's coroutine machinery: one step of an enumerator, and a call by
// name with an argument the engine cannot pass itself.
class SetupCoroutine : public Quenix::Object
{
    QUENIX_CLASS(SetupCoroutine, Quenix::Object);

public:
    // Stores MoveNext's result (1 or 0) in the byte at the address.
    static void InvokeMoveNext(Quenix::Object* enumerator, void* returnValueAddress);
    static Quenix::Ref<Quenix::Object> InvokeMember(Quenix::Object* behaviour, const Quenix::String& name,
                                                    Quenix::Object* variable);
};
} // namespace VeltaEngine
