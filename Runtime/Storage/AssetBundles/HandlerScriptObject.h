#pragma once

#include "Runtime/Scripting/ScriptingObjectHandle.h"

// The script object that a web request's upload or download handler answers to: the one held
// is detached first (its hook told), then the new one is held strongly and the attach hook
// told; null only detaches.
template <class Handler>
void ReplaceHandlerScriptObject(Handler& handler, ScriptingObject* object)
{
    ScriptingObjectHandle& held = handler.ScriptObject();
    if (held.kind != kScriptingHandleNone)
    {
        handler.OnScriptObjectDetached(held.Resolve());
        held.Release();
    }
    if (object == nullptr)
        return;
    held.SetStrong(object);
    handler.OnScriptObjectAttached(object);
}
