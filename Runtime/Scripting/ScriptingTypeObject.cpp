#include "Runtime/Scripting/ScriptingTypeObject.h"

#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"

ScriptingObjectPtr ScriptingTypeObjectOf(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr)
        return ScriptingObjectPtr();
    return ScriptingObjectPtr(Quenix::TypeOf(scriptClass).Get());
}
