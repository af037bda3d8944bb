#include "Runtime/Scripting/ScriptingMethod.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Invoke.h"

#include <cstring>

const ScriptingMethod* ScriptingFindMethod(const ScriptingClass* scriptClass, const char* name,
                                           int parameterCount, std::uint32_t flags)
{
    if (scriptClass == nullptr || name == nullptr)
        return nullptr;
    return Quenix::FindMethod(scriptClass, name, parameterCount, flags);
}

const ScriptingMethod* FindOwnMethodBelow(const char* name, const ScriptingClass* scriptClass,
                                          const ScriptingClass* stop)
{
    constexpr int kMaxDepth = 256;
    int depth = 0;
    for (const ScriptingClass* c = scriptClass; c != nullptr && c != stop && depth < kMaxDepth;
         c = c->parent, ++depth)
        if (const ScriptingMethod* method =
                ScriptingFindMethod(c, name, -1, kScriptingSearchOwnClassOnly))
            return method;
    return nullptr;
}

std::uint32_t ScriptingClassMethodCount(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->methodCount : 0;
}

const ScriptingMethod* ScriptingClassMethodAt(const ScriptingClass* scriptClass, std::uint32_t index)
{
    if (scriptClass == nullptr || index >= scriptClass->methodCount)
        return nullptr;
    return &scriptClass->methods[index];
}

const char* ScriptingMethodName(const ScriptingMethod* method)
{
    return method != nullptr ? method->name : "";
}

int ScriptingMethodParamCount(const ScriptingMethod* method)
{
    return method != nullptr ? static_cast<int>(method->parameterCount) : -1;
}

bool ScriptingMethodIsInstance(const ScriptingMethod* method)
{
    return method != nullptr && method->IsInstance();
}

bool ScriptingMethodIsGenericDefinition(const ScriptingMethod* method)
{
    return method != nullptr && (method->flags & Quenix::kMethodGenericDefinition) != 0;
}

bool ScriptingMethodIsGenericInstance(const ScriptingMethod* method)
{
    return method != nullptr && (method->flags & Quenix::kMethodGenericInstance) != 0;
}

const ScriptingClass* ScriptingMethodDeclaringClass(const ScriptingMethod* method)
{
    return method != nullptr ? method->declaringClass : nullptr;
}

const ScriptingClass* ScriptingMethodParameterType(const ScriptingMethod* method, std::uint32_t index)
{
    return method != nullptr ? method->ParameterType(index) : nullptr;
}

const ScriptingClass* ScriptingMethodReturnType(const ScriptingMethod* method)
{
    return method != nullptr ? method->ReturnType() : nullptr;
}

const ScriptingMethod* ScriptingMethodOverrideFor(const ScriptingObject* object,
                                                  const ScriptingMethod* method)
{
    if (object == nullptr || method == nullptr)
        return method;
    return Quenix::FindOverride(object, method);
}

ScriptingObjectPtr ScriptingInvokeMethod(const ScriptingMethod* method, ScriptingObject* target,
                                         void* const* arguments, ScriptingObjectPtr* exception)
{
    if (method == nullptr)
    {
        if (exception != nullptr)
            *exception = nullptr;
        return nullptr;
    }
    return Quenix::InvokeMethod(*method, target, arguments, exception);
}

ScriptingObjectPtr ScriptingInvokeMethodBoxed(const ScriptingMethod* method, ScriptingObject* target,
                                              ScriptingObject* const* arguments,
                                              std::uint32_t argumentCount,
                                              ScriptingObjectPtr* exception)
{
    if (method == nullptr)
    {
        if (exception != nullptr)
            *exception = nullptr;
        return nullptr;
    }
    return Quenix::InvokeMethodBoxed(*method, target, arguments, argumentCount, exception);
}
