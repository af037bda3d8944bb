#include "Platform/Quenix/GCHandle.h"

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/WeakRef.h"

#include <mutex>
#include <vector>

namespace Quenix
{
namespace
{
class GCHandleTable
{
public:
    static GCHandleTable& Instance()
    {
        static GCHandleTable table;
        return table;
    }

    GCHandle Allocate(Object* target, bool weak)
    {
        if (target == nullptr)
            return kNoGCHandle;
        Entry entry;
        entry.inUse = true;
        entry.weak = weak;
        if (weak)
            entry.weakTarget = WeakRef<Object>(target);
        else
            entry.strongTarget = Ref<Object>(target);
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Count;
        if (!m_Free.empty())
        {
            const GCHandle handle = m_Free.back();
            m_Free.pop_back();
            m_Entries[handle] = static_cast<Entry&&>(entry);
            return handle;
        }
        m_Entries.push_back(static_cast<Entry&&>(entry));
        return static_cast<GCHandle>(m_Entries.size() - 1);
    }

    Object* Target(GCHandle handle)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (handle >= m_Entries.size() || !m_Entries[handle].inUse)
            return nullptr;
        const Entry& entry = m_Entries[handle];
        if (!entry.weak)
            return entry.strongTarget.Get();
        // The weak target stays alive for as long as the caller's next use; a handle target is
        // a borrowed pointer, as the managed runtime hands it out.
        return entry.weakTarget.Lock().Get();
    }

    void Free(GCHandle handle)
    {
        Ref<Object> released;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (handle >= m_Entries.size() || !m_Entries[handle].inUse)
                return;
            released = static_cast<Ref<Object>&&>(m_Entries[handle].strongTarget);
            m_Entries[handle] = Entry();
            m_Free.push_back(handle);
            --m_Count;
        }
        // Released outside the lock: the destructor may free handles of its own.
    }

    std::uint32_t Count()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Count;
    }

private:
    struct Entry
    {
        Ref<Object> strongTarget;
        WeakRef<Object> weakTarget;
        bool inUse = false;
        bool weak = false;
    };
    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
    std::vector<GCHandle> m_Free;
    std::uint32_t m_Count = 0;
};
} // namespace

GCHandle GCHandleNewStrong(Object* target)
{
    return GCHandleTable::Instance().Allocate(target, false);
}

GCHandle GCHandleNewWeak(Object* target)
{
    return GCHandleTable::Instance().Allocate(target, true);
}

Object* GCHandleTarget(GCHandle handle)
{
    return GCHandleTable::Instance().Target(handle);
}

void GCHandleFree(GCHandle handle)
{
    GCHandleTable::Instance().Free(handle);
}

std::uint32_t GCHandleCount()
{
    return GCHandleTable::Instance().Count();
}
} // namespace Quenix
