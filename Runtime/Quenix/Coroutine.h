#pragma once

#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class AsyncOperation;
class Object;

// One running coroutine of a behaviour: the enumerator the engine steps and the wait it is in.
// The record counts one reference for its creation, one for every pending wait and one for
// every step in progress; the last reference ends it. A script handle (VeltaEngine.Coroutine)
// keeps an ended record until the handle is released.
class Coroutine
{
public:
    CoroutineListLink link; // first: the behaviour's list links records through it

    ScriptingObjectPtr enumerator;
    const ScriptingMethod* method = nullptr;
    std::uint8_t methodInfo = 0;
    const ScriptingMethod* moveNext = nullptr;
    const ScriptingMethod* getCurrent = nullptr;
    QuenixBehaviour* behaviour = nullptr;
    std::int32_t referenceCount = 1;
    bool referencedByScript = false;
    bool done = false;
    bool nested = false;
    Coroutine* waiter = nullptr;
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;

    static Coroutine* FromLink(CoroutineListLink* link) { return reinterpret_cast<Coroutine*>(link); }
    bool IsInList() const { return link.next != &link; }

    // Records come from a free list, so that starting a coroutine does not reach the heap.
    static Coroutine* Allocate();
    static void Free(Coroutine* coroutine);

    // Runs MoveNext once and schedules the wait for what it yielded. 0 when the record was
    // released during the step, else 1; `threw` tells whether the step raised.
    static std::int32_t Step(Coroutine* coroutine, bool* threw = nullptr);
    static void ProcessCurrent(Coroutine* coroutine);
    static void HandleYieldValue(Coroutine* coroutine, ScriptingObject* yielded);
    // The delayed-call callback and clean-up of every resumption.
    static std::int32_t ContinueCallback(Object* target, void* userData);
    static void DropReference(void* userData);
    // The script handle is being finalized.
    static void Release(Coroutine* coroutine);

    void TakeReference() { ++referenceCount; }
    void ScheduleResume(std::int32_t flags, float delay);
};

// The record of a script-side VeltaEngine.Coroutine handle (its first field), null for null.
Coroutine* CoroutineOfHandle(ScriptingObject* handle);
