#include "Runtime/Scripting/TrackedScriptHandle.h"

#include "Runtime/Scripting/ManagedWrappers.h"

TrackedScriptHandle::~TrackedScriptHandle()
{
    ReleaseHandleWrapper(scriptHandle);
}
