#include "Runtime/Scripting/InternalCalls/ScriptNameHashCache.h"

#include "Platform/Quenix/ObjectPrefix.h"

namespace ScriptNameHashCache
{
constinit thread_local Entries t_Entries{};

namespace
{
// Made on a thread's first Remember; gives the thread's remembered strings back when it ends.
struct ReleaseAtThreadEnd
{
    ReleaseAtThreadEnd() = default;
    ReleaseAtThreadEnd(const ReleaseAtThreadEnd&) = delete;
    ReleaseAtThreadEnd& operator=(const ReleaseAtThreadEnd&) = delete;
    ~ReleaseAtThreadEnd()
    {
        for (const ScriptingObject*& name : t_Entries.names)
        {
            const ScriptingObject* released = name;
            name = nullptr;
            Quenix::detail::Release(released);
        }
    }
};
} // namespace

void Remember(ScriptingObject* name, std::int32_t hash)
{
    if (name == nullptr)
        return;
    thread_local ReleaseAtThreadEnd release;
    (void)release;
    Entries& entries = t_Entries;
    const unsigned slot = entries.oldest;
    entries.oldest = (slot + 1) % kRememberedNames;
    Quenix::detail::Retain(name);
    const ScriptingObject* replaced = entries.names[slot];
    entries.names[slot] = name;
    entries.hashes[slot] = hash;
    Quenix::detail::Release(replaced);
}
} // namespace ScriptNameHashCache
