#include "Platform/Quenix/Threads.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <string>

namespace Quenix
{
namespace detail
{
thread_local constinit bool t_ThreadAttached = false;
} // namespace detail

namespace
{
// The record is trivially destructible and constant-initialised; only attaching touches the
// owned copy of the name.
thread_local constinit Thread t_Record{"", false};
thread_local std::string t_Name;
} // namespace

Thread* CurrentThread()
{
    return detail::t_ThreadAttached ? &t_Record : nullptr;
}

Thread* AttachCurrentThread(const char* name)
{
    if (!detail::t_ThreadAttached)
    {
        std::string& owned = t_Name;
        owned = name != nullptr ? name : "";
        t_Record.name = owned.c_str();
        detail::t_ThreadAttached = true;
    }
    return &t_Record;
}

void DetachCurrentThread()
{
    if (t_Record.isMainThread)
        return;
    detail::t_ThreadAttached = false;
}

namespace detail
{
void MarkMainThread(bool isMain)
{
    t_Record.isMainThread = isMain;
    if (!isMain)
        t_ThreadAttached = false;
}

bool RefuseUnattachedThread(const char* what)
{
    ErrorString(std::string("Quenix: ") + (what != nullptr ? what : "a script call") +
                " was refused: the calling thread is not attached to the runtime");
    return false;
}
} // namespace detail

bool IsMainThread()
{
    return t_Record.isMainThread;
}
} // namespace Quenix
