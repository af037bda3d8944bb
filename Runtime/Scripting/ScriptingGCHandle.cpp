#include "Runtime/Scripting/ScriptingGCHandle.h"

#include "Platform/Quenix/GCHandle.h"

static_assert(kScriptingNoGCHandle == Quenix::kNoGCHandle);

ScriptingGCHandle ScriptingGCHandleNewStrong(ScriptingObject* target)
{
    return Quenix::GCHandleNewStrong(target);
}

ScriptingGCHandle ScriptingGCHandleNewWeak(ScriptingObject* target)
{
    return Quenix::GCHandleNewWeak(target);
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    Quenix::GCHandleFree(handle);
}

ScriptingObject* ScriptingGCHandleTarget(ScriptingGCHandle handle)
{
    return Quenix::GCHandleTarget(handle);
}
