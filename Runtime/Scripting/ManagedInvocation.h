#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// One call from native code into script code: the method, its target and up to twelve typed
// arguments, built on the caller's stack. The call captures a script exception (nothing else
// in the engine catches them) and, unless the caller clears the log flag, logs it once with the
// instance id of the object concerned. No heap allocation happens for the call itself.
class ManagedInvocation
{
public:
    static constexpr int kMaxArguments = 12;

    enum ArgumentKind : std::int32_t
    {
        kArgumentBool = 0,
        kArgumentInt = 1,
        kArgumentFloat = 2,
        kArgument64BitValue = 3,
        kArgumentString = 4,
        kArgumentObject = 5,
        kArgumentStructure = 6,
        kArgumentArray = 7,
        kArgumentEnum = 8,
        kArgumentInt64 = 9,
        kArgumentNativePointer = 10,
        kArgumentOther64BitValue = 11,
        kArgumentOutReference = 12,
    };

    static ManagedInvocation ForMethod(const ScriptingMethod* method)
    {
        ManagedInvocation invocation;
        invocation.m_Method = method;
        return invocation;
    }
    static ManagedInvocation ForTargetAndMethod(ScriptingObject* target, const ScriptingMethod* method)
    {
        ManagedInvocation invocation;
        invocation.m_Method = method;
        invocation.m_Target = target;
        return invocation;
    }
    static ManagedInvocation ForObjectAndMethod(ScriptingObject* secondTarget, const ScriptingMethod* method);
    // The first method of that name (any parameter count) of the target's class or its bases.
    static ManagedInvocation ForObjectAndName(ScriptingObject* target, const char* methodName);
    static ManagedInvocation ForClassAndName(const ScriptingClass* scriptClass, const char* methodName);
    static ManagedInvocation ForScriptMethod(const char* assembly, const char* classNamespace,
                                             const char* className, const char* methodName);

    ManagedInvocation(const ManagedInvocation& other) { CopyFrom(other); }
    ~ManagedInvocation()
    {
        if (m_OwnedMask != 0)
            ReleaseOwnedStrings();
    }
    ManagedInvocation& operator=(const ManagedInvocation& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    void AddBool(bool value)
    {
        const std::uint8_t byte = value ? 1 : 0;
        AddInline(kArgumentBool, &byte, 1);
    }
    void AddInt(std::int32_t value) { AddInline(kArgumentInt, &value, sizeof(value)); }
    void AddFloat(float value) { AddInline(kArgumentFloat, &value, sizeof(value)); }
    // The string is created from the UTF-8 text and kept alive by the invocation.
    void AddString(const char* utf8);
    void AddManagedString(ScriptingObject* string);
    void AddObject(ScriptingObject* object);
    void AddArgumentTag6(void* structure);
    void AddArgumentTag7(ScriptingObject* array);
    void AddEnum(std::int32_t value);
    void AddInt64(std::int64_t value);
    void AddNativePointer(void* pointer);
    // The variable receives the reference the method stores.
    void AddOutReference(ScriptingObjectPtr* variable);
    void ClearArguments();

    int ArgumentCount() const { return m_ArgumentCount; }
    // Lowers the count to the method's parameter count; extra arguments are dropped.
    void ClampArgumentsToMethod();

    // Runs the call. The exception out-value receives a captured exception (it is logged
    // first when the log flag is set); the result is null then.
    ScriptingObjectPtr InvokeChecked(ScriptingObjectPtr* exception, std::uint32_t flags = 0);
    // Refuses (null, nothing logged, the out-value untouched) when the argument count differs
    // from the method's parameter count.
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* exception);
    // The boxed result, false/0 on exception.
    bool InvokeReturningBool(ScriptingObjectPtr* exception, std::uint32_t flags = 0);
    std::int32_t InvokeReturningInt(ScriptingObjectPtr* exception, std::uint32_t flags = 0);
    ScriptingObjectPtr InvokeReturningString(ScriptingObjectPtr* exception, std::uint32_t flags = 0);

    void CopyFrom(const ManagedInvocation& other);

    void SetInstanceId(std::int32_t instanceId) { m_InstanceId = instanceId; }
    std::int32_t InstanceId() const { return m_InstanceId; }
    void SetLogExceptions(bool logExceptions) { m_LogExceptions = logExceptions; }
    bool LogsExceptions() const { return m_LogExceptions; }
    const ScriptingMethod* Method() const { return m_Method; }
    void SetScriptClass(const ScriptingClass* scriptClass) { m_ScriptClass = scriptClass; }
    void* CoroutineWords[2] = {nullptr, nullptr};

private:
    // The slots beyond the count are never read (the call clears the argument pointers a
    // method's parameters reach beyond them), so nothing is cleared here.
    ManagedInvocation() {}
    void AddInline(ArgumentKind kind, const void* value, std::size_t size)
    {
        if (m_ArgumentCount >= kMaxArguments)
            return;
        const int index = m_ArgumentCount++;
        m_InlineValues[index] = 0;
        __builtin_memcpy(&m_InlineValues[index], value, size);
        m_Arguments[index] = &m_InlineValues[index];
        m_Kinds[index] = kind;
    }
    void AddPointer(ArgumentKind kind, void* pointer);
    void ReleaseOwnedStrings();

    std::uint64_t m_InlineValues[kMaxArguments];
    void* m_Arguments[kMaxArguments];
    std::int32_t m_Kinds[kMaxArguments];
    std::int32_t m_ArgumentCount = 0;
    const ScriptingMethod* m_Method = nullptr;
    void* m_InvocationInfo = nullptr;
    ScriptingObject* m_Target = nullptr;
    ScriptingObject* m_SecondTarget = nullptr;
    std::int32_t m_InstanceId = 0;
    const ScriptingClass* m_ScriptClass = nullptr;
    bool m_Flag = true;
    bool m_LogExceptions = true;
    // Strings made by AddString are counted by the invocation while it lives: bit i of the
    // mask marks argument i as one of them.
    std::uint16_t m_OwnedMask = 0;
};

// Logs a captured script exception as one exception entry carrying the instance id; the
// message gets the prefix in front when one is given.
void LogManagedException(ScriptingObject* exception, std::int32_t instanceId, const char* prefix);
// Runs the object's parameterless constructor; an exception is logged with instance id 0.
void CallDefaultConstructor(ScriptingObject* object);
