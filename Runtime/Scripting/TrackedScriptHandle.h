#pragma once

#include "Runtime/Scripting/ScriptingObjectHandle.h"

// The script handle of an engine record that is not an engine object but has a wrapper of its
// own (a tracked reference, such as an animation state). Records derive from it, so the
// wrapper's first field, which points at the handle, leads back to the record. When the record
// goes, its wrapper's pointer is cleared and the handle released.
struct TrackedScriptHandle
{
    ScriptingObjectHandle scriptHandle;

    TrackedScriptHandle() = default;
    TrackedScriptHandle(const TrackedScriptHandle&) = delete;
    TrackedScriptHandle& operator=(const TrackedScriptHandle&) = delete;
    ~TrackedScriptHandle();

    // The holder a wrapper's first field points at; null for null.
    static TrackedScriptHandle* FromHandle(void* handle) { return static_cast<TrackedScriptHandle*>(handle); }
};
