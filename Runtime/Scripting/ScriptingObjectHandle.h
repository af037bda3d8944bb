#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

enum ScriptingHandleKind : std::int32_t
{
    kScriptingHandleNone = 0,
    kScriptingHandleWeak = 1,   // a weak GC handle only
    kScriptingHandleStrong = 2, // a strong GC handle and a cached pointer to the script object
};

// How a native object holds the script object that wraps it.
struct ScriptingObjectHandle
{
    static constexpr std::int64_t kNoGCHandle = -1;

    std::int64_t gcHandle = kNoGCHandle;
    std::int32_t kind = kScriptingHandleNone;
    ScriptingObject* cachedObject = nullptr;

    bool HasGCHandle() const { return gcHandle != kNoGCHandle; }

    // The script object: the cached pointer of a strong handle, else the handle's target.
    ScriptingObject* Resolve() const;
    void Release();
    // Takes a handle of the kind on the object; a null object gives {-1, kind, null}.
    void Set(ScriptingObject* object, ScriptingHandleKind newKind);

    void SetStrong(ScriptingObject* object) { Set(object, kScriptingHandleStrong); }
};
