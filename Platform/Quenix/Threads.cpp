#include "Platform/Quenix/Threads.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <string>

namespace Quenix
{
namespace
{
struct ThreadState
{
    Thread record{"", false};
    std::string name;
    bool attached = false;
};
thread_local ThreadState t_Thread;
} // namespace

Thread* CurrentThread()
{
    return t_Thread.attached ? &t_Thread.record : nullptr;
}

Thread* AttachCurrentThread(const char* name)
{
    ThreadState& state = t_Thread;
    if (!state.attached)
    {
        state.name = name != nullptr ? name : "";
        state.record.name = state.name.c_str();
        state.attached = true;
    }
    return &state.record;
}

void DetachCurrentThread()
{
    ThreadState& state = t_Thread;
    if (state.record.isMainThread)
        return;
    state.attached = false;
}

namespace detail
{
void MarkMainThread(bool isMain)
{
    ThreadState& state = t_Thread;
    state.record.isMainThread = isMain;
    if (!isMain)
        state.attached = false;
}
} // namespace detail

bool IsMainThread()
{
    return t_Thread.record.isMainThread;
}

bool RequireAttachedThread(const char* what)
{
    if (t_Thread.attached)
        return true;
    ErrorString(std::string("Quenix: ") + (what != nullptr ? what : "a script call") +
                " was refused: the calling thread is not attached to the runtime");
    return false;
}
} // namespace Quenix
