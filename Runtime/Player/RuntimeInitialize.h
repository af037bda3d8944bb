#pragma once

// The engine runtime's start and end, once per process each. RuntimeInitialize records the
// calling thread as the main thread, gives it its temporary allocator before any other engine
// service runs, then runs the registered init functions. RuntimeCleanup undoes it in reverse:
// the cleanup functions, the allocators' final maintenance, the log handlers, and last the
// allocators themselves (later allocations go to the fallback heap).
void RuntimeInitialize();
void RuntimeCleanup();

bool IsRuntimeInitialized();
