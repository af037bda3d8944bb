#include "Runtime/Scripting/ScriptingGCHandle.h"

#include <mutex>
#include <vector>

namespace
{
class ScriptingGCHandleTable
{
public:
    static ScriptingGCHandleTable& Instance()
    {
        static ScriptingGCHandleTable table;
        return table;
    }

    ScriptingGCHandle Allocate(ScriptingObject* target)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_FreeSlots.empty())
        {
            const ScriptingGCHandle handle = m_FreeSlots.back();
            m_FreeSlots.pop_back();
            m_Targets[handle] = target;
            return handle;
        }
        m_Targets.push_back(target);
        return static_cast<ScriptingGCHandle>(m_Targets.size() - 1);
    }

    void Free(ScriptingGCHandle handle)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (handle >= m_Targets.size())
            return;
        m_Targets[handle] = nullptr;
        m_FreeSlots.push_back(handle);
    }

    ScriptingObject* Target(ScriptingGCHandle handle)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return handle < m_Targets.size() ? m_Targets[handle] : nullptr;
    }

private:
    std::mutex m_Mutex;
    std::vector<ScriptingObject*> m_Targets;
    std::vector<ScriptingGCHandle> m_FreeSlots;
};
} // namespace

ScriptingGCHandle AllocateScriptingGCHandle(ScriptingObject* target)
{
    return ScriptingGCHandleTable::Instance().Allocate(target);
}

void FreeScriptingGCHandle(ScriptingGCHandle handle)
{
    ScriptingGCHandleTable::Instance().Free(handle);
}

ScriptingObject* ScriptingGCHandleTarget(ScriptingGCHandle handle)
{
    return ScriptingGCHandleTable::Instance().Target(handle);
}
