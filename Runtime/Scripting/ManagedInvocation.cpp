#include "Runtime/Scripting/ManagedInvocation.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Primitives.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Log/LogEntryRecord.h"
#include "Runtime/Scripting/ScriptStackTraces.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstring>

namespace
{
bool IsInlineKind(std::int32_t kind)
{
    switch (kind)
    {
    case ManagedInvocation::kArgumentString:
    case ManagedInvocation::kArgumentObject:
    case ManagedInvocation::kArgumentStructure:
    case ManagedInvocation::kArgumentArray:
    case ManagedInvocation::kArgumentOutReference:
        return false;
    default:
        return true;
    }
}
} // namespace

ManagedInvocation ManagedInvocation::ForObjectAndMethod(ScriptingObject* secondTarget, const ScriptingMethod* method)
{
    ManagedInvocation invocation;
    invocation.m_Method = method;
    invocation.m_SecondTarget = secondTarget;
    return invocation;
}

ManagedInvocation ManagedInvocation::ForObjectAndName(ScriptingObject* target, const char* methodName)
{
    ManagedInvocation invocation;
    invocation.m_Target = target;
    invocation.m_Method = ScriptingFindMethodByName(ScriptingClassOfObject(target), methodName, -1);
    return invocation;
}

ManagedInvocation ManagedInvocation::ForClassAndName(const ScriptingClass* scriptClass, const char* methodName)
{
    ManagedInvocation invocation;
    invocation.m_ScriptClass = scriptClass;
    invocation.m_Method = ScriptingFindMethodByName(scriptClass, methodName, -1);
    return invocation;
}

ManagedInvocation ManagedInvocation::ForScriptMethod(const char* assembly, const char* classNamespace,
                                                     const char* className, const char* methodName)
{
    ManagedInvocation invocation;
    invocation.m_Method = FindScriptingMethod(assembly, classNamespace, className, methodName);
    return invocation;
}

void ManagedInvocation::AddPointer(ArgumentKind kind, void* pointer)
{
    if (m_ArgumentCount >= kMaxArguments)
        return;
    const int index = m_ArgumentCount++;
    m_Arguments[index] = pointer;
    m_Kinds[index] = kind;
}

void ManagedInvocation::AddString(const char* utf8)
{
    if (m_ArgumentCount >= kMaxArguments)
        return;
    ScriptingObjectPtr string = ScriptingStringNew(utf8);
    if (string.Get() != nullptr)
        m_OwnedMask = static_cast<std::uint16_t>(m_OwnedMask | (1u << m_ArgumentCount));
    AddPointer(kArgumentString, string.Detach());
}

void ManagedInvocation::ReleaseOwnedStrings()
{
    for (int i = 0; i < kMaxArguments; ++i)
        if ((m_OwnedMask & (1u << i)) != 0)
            ScriptingObjectPtr::Adopt(static_cast<ScriptingObject*>(m_Arguments[i]));
    m_OwnedMask = 0;
}

void ManagedInvocation::AddManagedString(ScriptingObject* string)
{
    AddPointer(kArgumentString, string);
}

void ManagedInvocation::AddObject(ScriptingObject* object)
{
    AddPointer(kArgumentObject, object);
}

void ManagedInvocation::AddArgumentTag6(void* structure)
{
    AddPointer(kArgumentStructure, structure);
}

void ManagedInvocation::AddArgumentTag7(ScriptingObject* array)
{
    AddPointer(kArgumentArray, array);
}

void ManagedInvocation::AddEnum(std::int32_t value)
{
    AddInline(kArgumentEnum, &value, sizeof(value));
}

void ManagedInvocation::AddInt64(std::int64_t value)
{
    AddInline(kArgumentInt64, &value, sizeof(value));
}

void ManagedInvocation::AddNativePointer(void* pointer)
{
    AddInline(kArgumentNativePointer, &pointer, sizeof(pointer));
}

void ManagedInvocation::AddOutReference(ScriptingObjectPtr* variable)
{
    AddPointer(kArgumentOutReference, variable);
}

void ManagedInvocation::ClearArguments()
{
    if (m_OwnedMask != 0)
        ReleaseOwnedStrings();
    for (int i = 0; i < kMaxArguments; ++i)
        m_Arguments[i] = nullptr;
    m_ArgumentCount = 0;
}

void ManagedInvocation::ClampArgumentsToMethod()
{
    const int parameters = ScriptingMethodParamCount(m_Method);
    if (parameters < 0 || m_ArgumentCount <= parameters)
        return;
    // Dropped strings of the invocation's own go now.
    for (int i = parameters; i < m_ArgumentCount; ++i)
        if ((m_OwnedMask & (1u << i)) != 0)
        {
            ScriptingObjectPtr::Adopt(static_cast<ScriptingObject*>(m_Arguments[i]));
            m_OwnedMask = static_cast<std::uint16_t>(m_OwnedMask & ~(1u << i));
        }
    m_ArgumentCount = parameters;
}

void ManagedInvocation::CopyFrom(const ManagedInvocation& other)
{
    if (m_OwnedMask != 0)
        ReleaseOwnedStrings();
    m_Method = other.m_Method;
    m_InvocationInfo = other.m_InvocationInfo;
    m_Target = other.m_Target;
    m_SecondTarget = other.m_SecondTarget;
    m_InstanceId = other.m_InstanceId;
    m_ScriptClass = other.m_ScriptClass;
    CoroutineWords[0] = other.CoroutineWords[0];
    CoroutineWords[1] = other.CoroutineWords[1];
    m_Flag = other.m_Flag;
    m_LogExceptions = other.m_LogExceptions;
    m_ArgumentCount = other.m_ArgumentCount;
    m_OwnedMask = other.m_OwnedMask;
    for (int i = 0; i < kMaxArguments; ++i)
    {
        if (i >= other.m_ArgumentCount)
        {
            m_Arguments[i] = nullptr;
            continue;
        }
        m_Kinds[i] = other.m_Kinds[i];
        if ((other.m_OwnedMask & (1u << i)) != 0)
            ScriptingObjectPtr(static_cast<ScriptingObject*>(other.m_Arguments[i])).Detach();
        if (other.m_Kinds[i] == kArgumentBool)
        {
            const auto* byte = reinterpret_cast<const std::uint8_t*>(&other.m_InlineValues[i]);
            m_InlineValues[i] = *byte == 1 ? 1 : 0;
            m_Arguments[i] = &m_InlineValues[i];
        }
        else if (IsInlineKind(other.m_Kinds[i]))
        {
            m_InlineValues[i] = other.m_InlineValues[i];
            m_Arguments[i] = &m_InlineValues[i];
        }
        else
            m_Arguments[i] = other.m_Arguments[i];
    }
}

ScriptingObjectPtr ManagedInvocation::InvokeChecked(ScriptingObjectPtr* exception, std::uint32_t flags)
{
    ScriptingObjectPtr local;
    ScriptingObjectPtr* captured = exception != nullptr ? exception : &local;
    if (m_Method == nullptr)
    {
        *captured = nullptr;
        return nullptr;
    }
    // Parameters beyond the added arguments read null (a missing object is a null reference).
    const std::uint32_t parameters = m_Method->parameterCount;
    for (std::uint32_t i = static_cast<std::uint32_t>(m_ArgumentCount); i < parameters && i < kMaxArguments; ++i)
        m_Arguments[i] = nullptr;
    ScriptingObject* target = m_Target != nullptr ? m_Target : m_SecondTarget;
    // The runtime clears the out-value before the call.
    ScriptingObjectPtr result =
        (flags & 1) != 0
            ? Quenix::InvokeMethodBoxed(*m_Method, target, reinterpret_cast<ScriptingObject* const*>(m_Arguments),
                                        static_cast<std::uint32_t>(m_ArgumentCount), captured)
            : Quenix::InvokeMethod(*m_Method, target, m_Arguments, captured);
    if (captured->Get() != nullptr) [[unlikely]]
    {
        if (m_LogExceptions)
            LogManagedException(captured->Get(), m_InstanceId, nullptr);
        result = nullptr;
    }
    return result;
}

ScriptingObjectPtr ManagedInvocation::Invoke(ScriptingObjectPtr* exception)
{
    if (m_ArgumentCount != ScriptingMethodParamCount(m_Method))
        return nullptr;
    return InvokeChecked(exception, 0);
}

bool ManagedInvocation::InvokeReturningBool(ScriptingObjectPtr* exception, std::uint32_t flags)
{
    ScriptingObjectPtr result = InvokeChecked(exception, flags);
    const void* value = ScriptingUnboxValue(result.Get(), &Quenix::ClassOf<bool>());
    return value != nullptr && *static_cast<const bool*>(value);
}

std::int32_t ManagedInvocation::InvokeReturningInt(ScriptingObjectPtr* exception, std::uint32_t flags)
{
    ScriptingObjectPtr result = InvokeChecked(exception, flags);
    const void* value = ScriptingUnboxValue(result.Get(), &Quenix::ClassOf<std::int32_t>());
    return value != nullptr ? *static_cast<const std::int32_t*>(value) : 0;
}

ScriptingObjectPtr ManagedInvocation::InvokeReturningString(ScriptingObjectPtr* exception, std::uint32_t flags)
{
    return InvokeChecked(exception, flags);
}

void LogManagedException(ScriptingObject* exception, std::int32_t instanceId, const char* prefix)
{
    ScriptExceptionTexts texts = ExtractStringFromException(exception);
    if (prefix != nullptr)
        texts.message = LogText(prefix) + texts.message;
    LogEntryRecord record;
    record.message = texts.message.c_str();
    record.stackTrace = texts.stackTrace.c_str();
    record.consoleStackTrace = texts.rawStackTrace.c_str();
    record.errorNumber = texts.errorNumber;
    record.file = texts.file;
    record.line = texts.line;
    record.modeFlags = kLogFlagScriptError | kLogFlagException;
    record.instanceId = instanceId;
    WriteLogEntryToSinks(record);
}

void CallDefaultConstructor(ScriptingObject* object)
{
    const ScriptingMethod* constructor =
        ScriptingFindMethod(ScriptingClassOfObject(object), ".ctor", 0, kScriptingSearchOwnClassOnly);
    if (constructor == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForTargetAndMethod(object, constructor);
    invocation.InvokeChecked(nullptr);
}
