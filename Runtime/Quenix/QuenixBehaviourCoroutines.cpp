#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/Coroutine.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"

#include <cstring>

namespace
{
bool ActiveInHierarchy(const QuenixBehaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

std::int32_t MethodNamed(void* userData, void* name)
{
    const auto* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine->method != nullptr &&
                   std::strcmp(ScriptingMethodName(coroutine->method), static_cast<const char*>(name)) == 0
               ? 1
               : 0;
}

std::int32_t EnumeratorIs(void* userData, void* enumerator)
{
    const auto* coroutine = static_cast<const Coroutine*>(userData);
    if (coroutine->enumerator.Get() == enumerator)
        return 1;
    return coroutine->nested && coroutine->waiter != nullptr && coroutine->waiter->enumerator.Get() == enumerator
               ? 1
               : 0;
}

std::int32_t CoroutineIs(void* userData, void* handle)
{
    const auto* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine == handle || (coroutine->nested && coroutine->waiter == handle) ? 1 : 0;
}

template <class Predicate>
Coroutine* FirstListed(CoroutineListLink& list, Predicate matches)
{
    for (CoroutineListLink* link = list.next; link != &list; link = link->next)
        if (matches(*Coroutine::FromLink(link)))
            return Coroutine::FromLink(link);
    return nullptr;
}
} // namespace

ScriptingObjectPtr QuenixBehaviour::StartCoroutineByName(const char* name, ScriptingObject* argument)
{
    return WrapCoroutine(StartCoroutineByNameImpl(name, argument));
}

Coroutine* QuenixBehaviour::StartCoroutineByNameImpl(const char* name, ScriptingObject* argument)
{
    if (!ActiveInHierarchy(*this))
    {
        VELTA_LOG_ENTRY(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                     name, GetName()),
                        kLogFlagError, GetInstanceID());
        return nullptr;
    }
    const ScriptingMethod* method = FindMethodByName(name);
    if (method == nullptr)
    {
        VELTA_LOG_ENTRY(FormatString("Coroutine '%s' couldn't be started!", name), kLogFlagError, GetInstanceID());
        return nullptr;
    }
    return RunMethodAsCoroutine(method, 0, argument);
}

ScriptingObjectPtr QuenixBehaviour::StartCoroutineFromEnumerator(ScriptingObject* enumerator)
{
    if (!ActiveInHierarchy(*this))
    {
        VELTA_LOG_ENTRY(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                     GetName()),
                        kLogFlagError, GetInstanceID());
        return ScriptingObjectPtr();
    }
    Coroutine* coroutine = nullptr;
    CreateCoroutine(enumerator, nullptr, 0, &coroutine);
    return WrapCoroutine(coroutine);
}

Coroutine* QuenixBehaviour::RunMethodAsCoroutine(const ScriptingMethod* method, std::uint8_t info,
                                                 ScriptingObject* argument)
{
    ScriptingObjectPtr exception;
    ScriptingObjectPtr result = InvokeWithOptionalArgument(method, info, argument, &exception);
    if (exception.Get() != nullptr)
    {
        LogManagedException(exception.Get(), GetInstanceID(), nullptr);
        return nullptr;
    }
    return StartIfEnumerator(method, info, result.Get());
}

Coroutine* QuenixBehaviour::StartIfEnumerator(const ScriptingMethod* method, std::uint8_t info,
                                              ScriptingObject* returned)
{
    if (returned == nullptr || !ScriptMethodReturnsEnumerator(method))
        return nullptr;
    Coroutine* coroutine = nullptr;
    CreateCoroutine(returned, method, info, &coroutine);
    return coroutine;
}

bool QuenixBehaviour::CreateCoroutine(ScriptingObject* enumerator, const ScriptingMethod* method, std::uint8_t info,
                                      Coroutine** created)
{
    *created = nullptr;
    const CorlibTypes& corlib = GetCorlibTypes();
    const ScriptingMethod* moveNext = ScriptingMethodOverrideFor(enumerator, corlib.iEnumeratorMoveNext);
    const ScriptingMethod* getCurrent = ScriptingMethodOverrideFor(enumerator, corlib.iEnumeratorGetCurrent);
    if (enumerator == nullptr || moveNext == nullptr || getCurrent == nullptr)
    {
        if (method != nullptr)
            VELTA_LOG_ENTRY(FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodName(method)),
                            kLogFlagLog, GetInstanceID());
        else
            VELTA_LOG_ENTRY("Coroutine couldn't be started!", kLogFlagLog, GetInstanceID());
        return false;
    }
    Coroutine* coroutine = Coroutine::Allocate();
    coroutine->enumerator.Reset(enumerator);
    coroutine->method = method;
    coroutine->methodInfo = info;
    coroutine->moveNext = moveNext;
    coroutine->getCurrent = getCurrent;
    coroutine->behaviour = this;
    coroutine->link.InsertBefore(m_Coroutines);

    bool threw = false;
    Coroutine::Step(coroutine, &threw);
    const std::int32_t count = coroutine->referenceCount;
    Coroutine::DropReference(coroutine);
    if (count > 1)
    {
        *created = coroutine;
        return true;
    }
    return !threw;
}

ScriptingObjectPtr QuenixBehaviour::WrapCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return ScriptingObjectPtr();
    ScriptingObjectPtr handle = ScriptingObjectNew(GetCoreScriptingClasses().coroutine);
    if (handle.Get() == nullptr)
        return handle;
    coroutine->referencedByScript = true;
    SetScriptingObjectFirstField(handle.Get(), coroutine);
    return handle;
}

void QuenixBehaviour::StopOneCoroutine(Coroutine& coroutine)
{
    coroutine.link.Unlink();
    coroutine.behaviour = nullptr;
    if (Coroutine* waitingFor = coroutine.waitingFor)
    {
        waitingFor->waiter = nullptr;
        coroutine.waitingFor = nullptr;
        Coroutine::DropReference(&coroutine);
    }
    else if (coroutine.asyncOperation != nullptr)
    {
        // The operation's callback holds the wait's reference: taken away with it, so that a
        // later completion cannot drop it a second time.
        AsyncOperation* operation = coroutine.asyncOperation;
        coroutine.asyncOperation = nullptr;
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
        Coroutine::DropReference(&coroutine);
    }
}

void QuenixBehaviour::StopCoroutineByName(const char* name)
{
    if (name == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
        manager->CancelCalls(GetInstanceID(), &Coroutine::ContinueCallback, &MethodNamed, const_cast<char*>(name));
    if (Coroutine* coroutine = FirstListed(m_Coroutines, [name](const Coroutine& c) {
            return c.method != nullptr && std::strcmp(ScriptingMethodName(c.method), name) == 0;
        }))
        StopOneCoroutine(*coroutine);
}

void QuenixBehaviour::StopCoroutineByEnumerator(ScriptingObject* enumerator)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
        manager->CancelCalls(GetInstanceID(), &Coroutine::ContinueCallback, &EnumeratorIs, enumerator);
    if (Coroutine* coroutine =
            FirstListed(m_Coroutines, [enumerator](const Coroutine& c) { return c.enumerator.Get() == enumerator; }))
        StopOneCoroutine(*coroutine);
}

void QuenixBehaviour::StopCoroutineByHandle(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
        manager->CancelCalls(GetInstanceID(), &Coroutine::ContinueCallback, &CoroutineIs, coroutine);
    if (coroutine->behaviour == this)
        StopOneCoroutine(*coroutine);
}

void QuenixBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.IsEmpty())
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
        manager->CancelCalls(GetInstanceID(), &Coroutine::ContinueCallback, nullptr, nullptr);
    while (!m_Coroutines.IsEmpty())
        StopOneCoroutine(*Coroutine::FromLink(m_Coroutines.next));
}
