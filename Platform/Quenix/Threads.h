#pragma once

namespace Quenix
{
// A thread known to the runtime. Script code runs only on attached threads; the runtime's
// initialisation attaches the main thread, and any other thread attaches itself before it
// calls script code.
struct Thread
{
    const char* name;
    bool isMainThread;
};

// The calling thread's record, null when it is not attached.
Thread* CurrentThread();
// Attaches the calling thread (again is harmless) and returns its record.
Thread* AttachCurrentThread(const char* name = "");
// Detaches the calling thread; the main thread stays attached until shutdown.
void DetachCurrentThread();
bool IsMainThread();

namespace detail
{
// Constant-initialised, so that reading it is a plain thread-local load (no initialisation
// check or wrapper call): the check runs on every script invocation.
extern thread_local constinit bool t_ThreadAttached;
// Logs that `what` was refused on an unattached thread; answers false.
[[gnu::cold]] bool RefuseUnattachedThread(const char* what);
} // namespace detail

// True when the calling thread may run script code; otherwise logs that `what` was refused
// on an unattached thread and answers false.
inline bool RequireAttachedThread(const char* what)
{
    return detail::t_ThreadAttached || detail::RefuseUnattachedThread(what);
}
} // namespace Quenix
