#pragma once

#include "Runtime/GfxDevice/opengles/GlEntryPoints.h"

#include <map>
#include <string>
#include <vector>

// A process without a real GL: a lookup that knows only the names a test puts in, an
// extension string or list of its choosing, and a queue of pending GL errors.
struct FakeGl
{
    static inline std::map<std::string, void*> exported;
    static inline std::string extensionString;
    static inline std::vector<std::string> extensionList;
    static inline std::vector<GLenum> pendingErrors;

    static void Reset();
    static void Export(const char* name, void* function) { exported[name] = function; }
    // Exports glGetString, glGetIntegerv, glGetStringi and glGetError over the fields above.
    static void ExportQueries();
    static void* Lookup(const char* name);
    // A function that does nothing, for names whose presence alone matters.
    static void* Stub();
};
