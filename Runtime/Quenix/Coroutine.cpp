#include "Runtime/Quenix/Coroutine.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Web/WWW.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{
constexpr std::int32_t kNextFrameFlags = DelayedCallManager::kFromFrameClock | DelayedCallManager::kNotBeforeNextFrame;
constexpr std::int32_t kFixedUpdateFlags = DelayedCallManager::kFromFixedStepClock;
constexpr std::int32_t kEndOfFrameFlags = DelayedCallManager::kPassMask32;

// Ended records are kept for reuse; a coroutine start then costs no allocation.
struct FreeRecord
{
    FreeRecord* next;
};
FreeRecord* s_FreeRecords = nullptr;
std::size_t s_FreeRecordCount = 0;
constexpr std::size_t kMaxFreeRecords = 256;

static_assert(sizeof(Coroutine) >= sizeof(FreeRecord));

bool IsOfClass(const ScriptingClass* objectClass, const ScriptingClass* expected)
{
    return expected != nullptr && objectClass != nullptr && ScriptingClassIsSubclassOf(objectClass, expected);
}

std::int32_t BehaviourInstanceId(const Coroutine& coroutine)
{
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : 0;
}

void RemoveAsyncWait(Coroutine& coroutine)
{
    AsyncOperation* operation = coroutine.asyncOperation;
    if (operation == nullptr)
        return;
    coroutine.asyncOperation = nullptr;
    operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    operation->Release();
}

void ResumeFromAsyncOperation(Object* target, void* userData)
{
    Coroutine::ContinueCallback(target, userData);
}

bool HasLostItsBehaviour(void* userData)
{
    return static_cast<Coroutine*>(userData)->behaviour == nullptr;
}
} // namespace

Coroutine* Coroutine::Allocate()
{
    if (s_FreeRecords != nullptr)
    {
        FreeRecord* record = s_FreeRecords;
        s_FreeRecords = record->next;
        --s_FreeRecordCount;
        return new (record) Coroutine();
    }
    return new Coroutine();
}

void Coroutine::Free(Coroutine* coroutine)
{
    coroutine->~Coroutine();
    if (s_FreeRecordCount >= kMaxFreeRecords)
    {
        ::operator delete(coroutine);
        return;
    }
    auto* record = reinterpret_cast<FreeRecord*>(coroutine);
    record->next = s_FreeRecords;
    s_FreeRecords = record;
    ++s_FreeRecordCount;
}

void Coroutine::ScheduleResume(std::int32_t flags, float delay)
{
    DelayedCallManager* manager = GetDelayedCallManagerInstance();
    if (manager == nullptr || behaviour == nullptr)
    {
        DropReference(this);
        return;
    }
    manager->AddCall(&Coroutine::ContinueCallback, behaviour->GetInstanceID(), this, &Coroutine::DropReference, flags,
                     delay, 0.0f);
}

std::int32_t Coroutine::Step(Coroutine* coroutine, bool* threw)
{
    coroutine->TakeReference();
    bool moved = false;
    ScriptingObjectPtr exception;
    const ScriptingMethod* invokeMoveNext = GetCoreScriptingClasses().setupCoroutineInvokeMoveNext;
    if (invokeMoveNext != nullptr)
    {
        ManagedInvocation invocation = ManagedInvocation::ForMethod(invokeMoveNext);
        invocation.SetInstanceId(BehaviourInstanceId(*coroutine));
        if (coroutine->behaviour != nullptr)
            invocation.SetScriptClass(coroutine->behaviour->GetScriptClass());
        invocation.CoroutineWords[0] = const_cast<ScriptingMethod*>(coroutine->moveNext);
        invocation.AddObject(coroutine->enumerator.Get());
        invocation.AddNativePointer(&moved);
        invocation.InvokeChecked(&exception);
    }
    else
    {
        ManagedInvocation invocation =
            ManagedInvocation::ForTargetAndMethod(coroutine->enumerator.Get(), coroutine->moveNext);
        invocation.SetInstanceId(BehaviourInstanceId(*coroutine));
        moved = invocation.InvokeReturningBool(&exception);
    }
    const std::int32_t remembered = coroutine->referenceCount;
    DropReference(coroutine);
    if (remembered == 1)
        return 0;
    if (threw != nullptr)
        *threw = exception.Get() != nullptr;
    if (exception.Get() != nullptr)
        return 1;
    if (!moved)
    {
        if (Coroutine* waiter = coroutine->waiter)
        {
            waiter->waitingFor = nullptr;
            coroutine->waiter = nullptr;
            if (waiter->behaviour != nullptr)
            {
                coroutine->done = true;
                Step(waiter);
            }
            DropReference(waiter);
        }
        return 1;
    }
    if (coroutine->behaviour != nullptr)
        ProcessCurrent(coroutine);
    return 1;
}

void Coroutine::ProcessCurrent(Coroutine* coroutine)
{
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(coroutine->enumerator.Get(),
                                                                         coroutine->getCurrent);
    invocation.SetInstanceId(BehaviourInstanceId(*coroutine));
    ScriptingObjectPtr exception;
    ScriptingObjectPtr current = invocation.InvokeChecked(&exception);
    if (exception.Get() != nullptr)
        return;
    if (current.Get() == nullptr)
    {
        coroutine->TakeReference();
        coroutine->ScheduleResume(kNextFrameFlags, 0.0f);
        return;
    }
    HandleYieldValue(coroutine, current.Get());
}

void Coroutine::HandleYieldValue(Coroutine* coroutine, ScriptingObject* yielded)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingClass* yieldedClass = ScriptingClassOfObject(yielded);
    QuenixBehaviour* behaviour = coroutine->behaviour;
    if (IsOfClass(yieldedClass, core.waitForSeconds))
    {
        coroutine->TakeReference();
        float seconds = ScriptingObjectFirstField<float>(yielded);
        if (std::isnan(seconds))
        {
            VELTA_LOG_ENTRY("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.",
                            kLogFlagError, 0);
            // Never due, and without upsetting the order of the other calls.
            seconds = std::numeric_limits<float>::infinity();
        }
        coroutine->ScheduleResume(kNextFrameFlags, seconds);
        return;
    }
    if (IsOfClass(yieldedClass, core.waitForFixedUpdate))
    {
        coroutine->TakeReference();
        coroutine->ScheduleResume(kFixedUpdateFlags, 0.0f);
        return;
    }
    if (IsOfClass(yieldedClass, core.waitForEndOfFrame))
    {
        coroutine->TakeReference();
        coroutine->ScheduleResume(kEndOfFrameFlags, -1.0f);
        return;
    }
    if (IsOfClass(yieldedClass, GetCorlibTypes().iEnumerator))
    {
        coroutine->TakeReference();
        Coroutine* nestedCoroutine = nullptr;
        if (!behaviour->CreateCoroutine(yielded, nullptr, 0, &nestedCoroutine))
        {
            DropReference(coroutine);
            return;
        }
        if (nestedCoroutine != nullptr)
        {
            coroutine->nested = true;
            nestedCoroutine->nested = true;
            nestedCoroutine->waiter = coroutine;
            coroutine->waitingFor = nestedCoroutine;
            return;
        }
        coroutine->ScheduleResume(kNextFrameFlags, 0.0f);
        return;
    }
    if (IsOfClass(yieldedClass, core.coroutine))
    {
        Coroutine* other = CoroutineOfHandle(yielded);
        if (other == nullptr || other->done)
        {
            ContinueCallback(behaviour, coroutine);
            return;
        }
        if (other->waiter != nullptr)
        {
            VELTA_LOG_ENTRY("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                            "can wait for another coroutine!",
                            kLogFlagLog, behaviour->GetInstanceID());
            return;
        }
        coroutine->TakeReference();
        other->waiter = coroutine;
        coroutine->waitingFor = other;
        return;
    }
    if (IsOfClass(yieldedClass, core.www))
    {
        WWW* www = ScriptingObjectFirstField<WWW*>(yielded);
        coroutine->TakeReference();
        if (www == nullptr)
        {
            coroutine->ScheduleResume(kNextFrameFlags, 0.0f);
            return;
        }
        WWW::WaitInCoroutine(www, &Coroutine::ContinueCallback, behaviour, coroutine, &Coroutine::DropReference,
                             &HasLostItsBehaviour);
        return;
    }
    if (IsOfClass(yieldedClass, core.asyncOperation))
    {
        auto* operation = ScriptingObjectFirstField<AsyncOperation*>(yielded);
        coroutine->TakeReference();
        if (operation != nullptr && !operation->IsDone())
        {
            if (operation->HasCompletionCallback())
            {
                VELTA_LOG_ENTRY("This asynchronous operation is already being yielded from another coroutine. An "
                                "asynchronous operation can only be yielded once.",
                                kLogFlagError, 0);
            }
            else
            {
                operation->SetCompletionCallback(&ResumeFromAsyncOperation, behaviour, coroutine,
                                                 &Coroutine::DropReference);
                if (coroutine->asyncOperation != nullptr)
                    coroutine->asyncOperation->Release();
                coroutine->asyncOperation = operation;
                operation->Retain();
                return;
            }
        }
        coroutine->ScheduleResume(kNextFrameFlags, 0.0f);
        return;
    }
    coroutine->TakeReference();
    coroutine->ScheduleResume(kNextFrameFlags, 0.0f);
}

std::int32_t Coroutine::ContinueCallback(Object* target, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (target == nullptr || target != static_cast<Object*>(coroutine->behaviour))
    {
        VELTA_LOG_ENTRY("Coroutine continue failure", kLogFlagError, 0);
        return 1;
    }
    return Step(coroutine);
}

void Coroutine::DropReference(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->referenceCount-- > 1)
        return;
    coroutine->done = true;
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->waitingFor = nullptr;
        DropReference(waiter);
    }
    if (Coroutine* waitingFor = coroutine->waitingFor)
    {
        waitingFor->waiter = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->link.Unlink();
    RemoveAsyncWait(*coroutine);
    coroutine->enumerator = nullptr;
    if (!coroutine->referencedByScript)
        Free(coroutine);
}

void Coroutine::Release(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->referencedByScript)
        return;
    if (coroutine->referenceCount > 0)
    {
        coroutine->referencedByScript = false;
        return;
    }
    if (coroutine->IsInList())
    {
        VELTA_LOG_ENTRY("coroutine->IsInList()", kLogFlagError, 0);
        coroutine->link.Unlink();
    }
    Free(coroutine);
}

Coroutine* CoroutineOfHandle(ScriptingObject* handle)
{
    return ScriptingObjectFirstField<Coroutine*>(handle);
}
