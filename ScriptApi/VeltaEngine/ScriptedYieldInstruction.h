#pragma once

#include "Platform/Quenix/Enumerable.h"
#include "Platform/Quenix/Object.h"

namespace VeltaEngine
{
// The base of waits written in script code: a coroutine that yields one waits while its
// KeepWaiting is true, checking once per frame.
class ScriptedYieldInstruction : public Quenix::Object, public System::Collections::IEnumerator
{
    QUENIX_CLASS(ScriptedYieldInstruction, Quenix::Object);

public:
    virtual bool get_KeepWaiting() = 0;

    bool MoveNext() override { return get_KeepWaiting(); }
    Quenix::Ref<Quenix::Object> get_Current() override { return nullptr; }
    void Reset() override {}

protected:
    ScriptedYieldInstruction() = default;
};
} // namespace VeltaEngine
