#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The start and end of the script runtime, its root domain, assemblies and threads.

inline constexpr const char* kScriptingRootDomainName = "QUENIX Root Domain";

// Registers every internal call, then starts the runtime with the root domain
// "QUENIX Root Domain" and the command-line arguments; attaches the calling thread as the
// main thread. A second call while running does nothing and answers true.
bool ScriptingRuntimeInitialize(int argumentCount, const char* const* arguments);
// Releases the static references of script classes, runs a full collection and ends the
// runtime. Nothing happens when it is not running.
void ScriptingRuntimeShutdown();
bool ScriptingRuntimeIsRunning();
// The root domain; null when the runtime is not running.
ScriptingDomain* ScriptingDomainGet();
// The image of the assembly of that file name in the domain; null for an unknown name, a
// null domain or before the runtime starts.
ScriptingImage* ScriptingOpenAssembly(ScriptingDomain* domain, const char* fileName);
const char* ScriptingImageName(const ScriptingImage* image); // "" for null
// The core library, "mscorlib.dll".
ScriptingImage* ScriptingCorlibImage();

// The calling thread's runtime record, null when it is not attached.
ScriptingThread* ScriptingThreadCurrent();
ScriptingThread* ScriptingThreadAttach(const char* name);
// Refused (logged, nothing changes) while the thread is pinned.
void ScriptingThreadDetach();
// A thread pinned to the runtime cannot detach: a callback that attached its thread keeps it
// attached until the callback returns, whatever the script code it runs asks for. Pins nest.
void ScriptingThreadPin();
void ScriptingThreadUnpin();
// A thread other than the main thread attaches itself before it calls script code.
void EnsureThreadAttached();
bool ScriptingIsMainThread();

// A full collection, which also frees cycles among script objects.
void ScriptingCollectFull();
// Reports the native object of every live engine wrapper, for the unused-asset scan.
void ScriptingScanBoundObjects(void (*report)(void* nativeObject, void* context), void* context);
