#include "Runtime/Quenix/QuenixBehaviour.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics3D/IPhysics.h"
#include "Runtime/Quenix/LazyScriptMethodCache.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr std::int32_t kInvokeFlags = DelayedCallManager::kFromFixedStepClock | DelayedCallManager::kFromFrameClock;
constexpr std::int32_t kMessageNeedsEnabled = kMessageCarriedForSenders;

char* CopyName(const char* name)
{
    const std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, name, length + 1);
    return copy;
}

void FreeName(void* name)
{
    std::free(name);
}

std::int32_t NameMatches(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0 ? 1 : 0;
}

// The converted argument of a one-parameter call, or false when no direct conversion exists.
bool AddConvertedArgument(ManagedInvocation& invocation, const ScriptingClass* parameter, ScriptingObject* argument)
{
    const CorlibTypes& corlib = GetCorlibTypes();
    const ScriptingClass* given = ScriptingClassOfObject(argument);
    if (parameter == corlib.systemObject)
    {
        invocation.AddObject(argument);
        return true;
    }
    if (parameter == corlib.string)
    {
        if (given != corlib.string)
            return false;
        invocation.AddManagedString(argument);
        return true;
    }
    const bool numeric = parameter == corlib.doubleClass || parameter == corlib.single || parameter == corlib.int32;
    if (numeric && given != parameter)
    {
        double value = 0;
        if (given == corlib.doubleClass)
            value = *static_cast<double*>(ScriptingUnboxValue(argument, given));
        else if (given == corlib.single)
            value = *static_cast<float*>(ScriptingUnboxValue(argument, given));
        else if (given == corlib.int32 && parameter != corlib.int32)
            value = *static_cast<std::int32_t*>(ScriptingUnboxValue(argument, given));
        else
            return false;
        if (parameter == corlib.doubleClass)
        {
            std::int64_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            invocation.AddInt64(bits);
        }
        else if (parameter == corlib.single)
            invocation.AddFloat(static_cast<float>(value));
        else
            invocation.AddInt(static_cast<std::int32_t>(std::trunc(value)));
        return true;
    }
    if (ScriptingClassIsValueType(parameter))
    {
        if (given != parameter)
            return false;
        invocation.AddArgumentTag6(ScriptingUnboxValue(argument, given));
        return true;
    }
    if (given == nullptr || !ScriptingClassIsSubclassOf(given, parameter))
        return false;
    invocation.AddObject(argument);
    return true;
}

// The script object of a collision message's record, built by its physics module.
ScriptingObjectPtr CollisionScriptObject(MessageData& data)
{
    if (data.parameterType == &MessageParameterTypes::Collision)
    {
        IPhysics* physics = GetIPhysicsInterface();
        const auto* record = data.GetData<const Collision*>();
        return physics && record ? physics->ConvertCollisionToScript(*record, static_cast<int>(data.secondWord))
                                 : nullptr;
    }
    IPhysics2D* physics = GetIPhysics2DInterface();
    const auto* report = data.GetData<const Collision2D*>();
    return physics && report ? physics->CreateCollisionObject(*report) : nullptr;
}
} // namespace

// Calls into the script

bool QuenixBehaviour::CallMethod(const ScriptingMethod* method, std::uint8_t)
{
    ScriptingObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return false;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(instance, method);
    invocation.SetInstanceId(GetInstanceID());
    invocation.ClampArgumentsToMethod();
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
    return exception.Get() == nullptr;
}

bool QuenixBehaviour::CallMethodByName(const char* name)
{
    const ScriptingMethod* method =
        ScriptingFindMethod(GetScriptClass(), name, 0, 0);
    if (method == nullptr)
        return false;
    if (!ScriptingMethodIsInstance(method))
    {
        ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
        invocation.SetInstanceId(GetInstanceID());
        ScriptingObjectPtr exception;
        invocation.InvokeChecked(&exception);
        return exception.Get() == nullptr;
    }
    return CallMethod(method);
}

const ScriptingMethod* QuenixBehaviour::FindMethodByName(const char* name) const
{
    if (GetInstance() == nullptr)
        return nullptr;
    return FindScriptMethodCached(GetScriptClass(), name).method;
}

ScriptingObjectPtr QuenixBehaviour::InvokeWithOptionalArgument(const ScriptingMethod* method, std::uint8_t,
                                                               ScriptingObject* argument, ScriptingObjectPtr* exception)
{
    ScriptingObject* instance = GetInstance();
    const int count = ScriptingMethodParamCount(method);
    if (count > 0 && (argument == nullptr || count != 1))
    {
        const char* name = ScriptingMethodName(method);
        basic_string text = FormatString("Failed to call function %s of class %s\n", name,
                                         GetScriptClassNameForLog().c_str());
        text += argument == nullptr
                    ? FormatString("Calling function %s with no parameters but the function requires %d.", name, count)
                    : FormatString("Calling function %s with 1 parameter but the function requires %d.", name, count);
        VELTA_LOG_ENTRY(text, kLogFlagError, GetInstanceID());
        return ScriptingObjectPtr();
    }
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(instance, method);
    invocation.SetInstanceId(GetInstanceID());
    invocation.SetLogExceptions(false);
    if (count == 1 && !AddConvertedArgument(invocation, ScriptingMethodParameterType(method, 0), argument))
    {
        const ScriptingMethod* invokeMember = GetCoreScriptingClasses().setupCoroutineInvokeMember;
        if (invokeMember == nullptr)
            return ScriptingObjectPtr();
        ManagedInvocation fallback = ManagedInvocation::ForMethod(invokeMember);
        fallback.SetInstanceId(GetInstanceID());
        fallback.SetLogExceptions(false);
        fallback.AddObject(instance);
        fallback.AddString(ScriptingMethodName(method));
        fallback.AddObject(argument);
        return fallback.InvokeChecked(exception);
    }
    return invocation.InvokeChecked(exception);
}

// Delayed invocation

void QuenixBehaviour::InvokeDelayed(const char* name, float delay, float repeatRate)
{
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseEngineException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* manager = GetDelayedCallManagerInstance();
    if (manager == nullptr || name == nullptr)
        return;
    manager->AddCall(&QuenixBehaviour::InvokeCallback, GetInstanceID(), CopyName(name), &FreeName, kInvokeFlags,
                     delay, repeatRate);
}

std::int32_t QuenixBehaviour::InvokeCallback(Object* target, void* userData)
{
    if (target != nullptr && target->IsDerivedFrom(s_TypeRecord))
    {
        auto* behaviour = static_cast<QuenixBehaviour*>(target);
        if (behaviour->GetInstance() != nullptr)
            behaviour->CallMethodByName(static_cast<const char*>(userData));
    }
    return 1;
}

void QuenixBehaviour::CancelInvokeByName(const char* name)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance(); manager != nullptr && name != nullptr)
        manager->CancelCalls(GetInstanceID(), &QuenixBehaviour::InvokeCallback, &NameMatches,
                             const_cast<char*>(name));
}

void QuenixBehaviour::CancelAllInvokes()
{
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
        manager->CancelCalls(GetInstanceID(), &QuenixBehaviour::InvokeCallback, nullptr, nullptr);
}

bool QuenixBehaviour::IsInvokingName(const char* name) const
{
    const DelayedCallManager* manager = GetDelayedCallManagerInstance();
    return manager != nullptr && name != nullptr &&
           manager->HasCall(GetInstanceID(), &QuenixBehaviour::InvokeCallback, &NameMatches, const_cast<char*>(name));
}

bool QuenixBehaviour::IsInvokingAny() const
{
    const DelayedCallManager* manager = GetDelayedCallManagerInstance();
    return manager != nullptr && manager->HasCall(GetInstanceID(), &QuenixBehaviour::InvokeCallback, nullptr, nullptr);
}

// Engine messages

bool QuenixBehaviour::CanHandleMessage(Object* receiver, std::int32_t messageIndex, MessageData&,
                                       const EngineMessageId&)
{
    auto* behaviour = static_cast<QuenixBehaviour*>(receiver);
    return behaviour->GetInstance() != nullptr && behaviour->CachedMethod(kFirstMessageSlot + messageIndex) != nullptr;
}

void QuenixBehaviour::HandleMessage(Object* receiver, std::int32_t messageIndex, MessageData& data)
{
    auto* behaviour = static_cast<QuenixBehaviour*>(receiver);
    const EngineMessageId* message = GetMessage(messageIndex);
    if (message == nullptr || behaviour->IsStateMachineBehaviour() || behaviour->GetInstance() == nullptr)
        return;
    const ScriptMethodCache& entry = behaviour->m_Methods[kFirstMessageSlot + messageIndex];
    if (entry.method == nullptr)
        return;
    if (!behaviour->GetEnabled() && message->HasOption(kMessageNeedsEnabled))
        return;

    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(behaviour->GetInstance(), entry.method);
    invocation.SetInstanceId(behaviour->GetInstanceID());
    const TypeRecord* type = data.parameterType;
    ScriptingObjectPtr collision; // held until the call returns
    if (type == &MessageParameterTypes::Int)
        invocation.AddInt(data.GetData<std::int32_t>());
    else if (type == &MessageParameterTypes::Float)
        invocation.AddFloat(data.GetData<float>());
    else if (type == &MessageParameterTypes::Bool)
        invocation.AddBool(data.GetData<std::int32_t>() != 0);
    else if (type == &MessageParameterTypes::QuenixObject)
    {
        auto* object = data.GetData<ScriptingObject*>();
        const ScriptingClass* parameter = ScriptingMethodParamCount(entry.method) > 0
                                              ? ScriptingMethodParameterType(entry.method, 0)
                                              : nullptr;
        if (object != nullptr && parameter != nullptr &&
            !ScriptingClassIsSubclassOf(ScriptingClassOfObject(object), parameter))
        {
            VELTA_LOG_ENTRY(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                         ScriptingMethodName(entry.method), ScriptingClassName(parameter),
                                         ScriptingClassName(ScriptingClassOfObject(object))),
                            kLogFlagError, behaviour->GetInstanceID());
            return;
        }
        invocation.AddObject(object);
    }
    else if (type != nullptr && !IsMessageParameterPseudoType(type))
        invocation.AddObject(GetOrCreateManagedWrapper(data.GetData<Object*>()));
    else if (type == &MessageParameterTypes::Collision || type == &MessageParameterTypes::Collision2D)
    {
        collision = CollisionScriptObject(data);
        invocation.AddObject(collision.Get());
    }
    invocation.ClampArgumentsToMethod();
    ScriptingObjectPtr exception;
    ScriptingObjectPtr result = invocation.InvokeChecked(&exception);
    if (exception.Get() == nullptr && result.Get() != nullptr && behaviour->IsInstanceAlive())
        behaviour->StartIfEnumerator(entry.method, entry.info, result.Get());
}
