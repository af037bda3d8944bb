#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include "Runtime/Scripting/ScriptingGCHandle.h"

ScriptingObject* ScriptingObjectHandle::Resolve() const
{
    if (kind == kScriptingHandleStrong)
        return cachedObject;
    if (!HasGCHandle())
        return nullptr;
    return ScriptingGCHandleTarget(static_cast<ScriptingGCHandle>(gcHandle));
}

void ScriptingObjectHandle::Release()
{
    if (HasGCHandle())
        ScriptingGCHandleFree(static_cast<ScriptingGCHandle>(gcHandle));
    gcHandle = kNoGCHandle;
    kind = kScriptingHandleNone;
    cachedObject = nullptr;
}

void ScriptingObjectHandle::Set(ScriptingObject* object, ScriptingHandleKind newKind)
{
    Release();
    kind = newKind;
    if (object == nullptr)
        return;
    if (newKind == kScriptingHandleWeak)
    {
        gcHandle = ScriptingGCHandleNewWeak(object);
        return;
    }
    gcHandle = ScriptingGCHandleNewStrong(object);
    cachedObject = object;
}
