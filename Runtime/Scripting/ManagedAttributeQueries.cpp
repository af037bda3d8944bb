#include "Runtime/Scripting/ManagedAttributeQueries.h"

#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"

namespace
{
// The invocation of the query member with the class's type object, or false when there is
// nothing to ask.
bool PrepareQuery(ManagedInvocation& invocation, const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr || invocation.Method() == nullptr)
        return false;
    invocation.AddObject(Quenix::TypeOf(scriptClass).Get());
    invocation.SetLogExceptions(true);
    invocation.SetInstanceId(0);
    return true;
}
} // namespace

const ScriptingClass* QueryParentTypeDisallowingMultipleInclusion(const ScriptingClass* scriptClass)
{
    ManagedInvocation invocation = ManagedInvocation::ForMethod(
        GetCoreScriptingClasses().attributeHelperEngineGetParentTypeDisallowingMultipleInclusion);
    if (!PrepareQuery(invocation, scriptClass))
        return nullptr;
    ScriptingObjectPtr exception;
    const ScriptingObjectPtr type = invocation.InvokeChecked(&exception);
    return exception ? nullptr : Quenix::ClassFromType(type.Get());
}

ScriptingObjectPtr QueryRequiredComponents(const ScriptingClass* scriptClass)
{
    ManagedInvocation invocation =
        ManagedInvocation::ForMethod(GetCoreScriptingClasses().attributeHelperEngineGetRequiredComponents);
    if (!PrepareQuery(invocation, scriptClass))
        return ScriptingObjectPtr();
    ScriptingObjectPtr exception;
    ScriptingObjectPtr types = invocation.InvokeChecked(&exception);
    return exception ? ScriptingObjectPtr() : types;
}

std::int32_t QueryDefaultExecutionOrder(const ScriptingClass* scriptClass)
{
    ManagedInvocation invocation =
        ManagedInvocation::ForMethod(GetCoreScriptingClasses().attributeHelperEngineGetDefaultExecutionOrderFor);
    if (!PrepareQuery(invocation, scriptClass))
        return 0;
    ScriptingObjectPtr exception;
    return invocation.InvokeReturningInt(&exception);
}
