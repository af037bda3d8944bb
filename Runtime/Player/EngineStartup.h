#pragma once

// The engine's start-up and shutdown, in the stages the app shell drives. Each stage is a
// fixed order of calls into the subsystems: later steps read what earlier ones registered
// (classes before managers, managers before the player loop's default slots).

// Runtime basics, once per process: records the main thread, gives it its temporary
// allocator, creates the file-system registry and runs the registered init functions.
// Nothing happens when the runtime is already up.
void InitializeRuntimeBasics();

// Undoes InitializeRuntimeBasics in reverse: the cleanup functions, the file-system registry,
// the allocators' final maintenance, the log handlers, and last the allocators themselves
// (later allocations go to the fallback heap). Nothing happens when the runtime is down.
void CleanupRuntimeBasics();

bool IsRuntimeInitialized();

// The engine without graphics: every class registered and indexed, the message registry
// numbered, the modules registered and started, the class hooks run, the player loop's
// default slots installed. Always true.
bool InitializeEngine();

// The reverse of InitializeEngine: the message registry cleared, the class cleanup hooks and
// the modules' shutdown routines run.
void CleanupEngine();
