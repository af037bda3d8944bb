#pragma once

#include <cstring>
#include <map>
#include <mutex>
#include <string>

// The native functions that script code reaches by name: "Namespace.Class::Method" (no
// parameter list). They are registered before the managed runtime starts; the table below holds
// them until the runtime binds them.
using ScriptingInternalCallFunction = const void*;

class ScriptingInternalCallTable
{
public:
    static ScriptingInternalCallTable& Instance()
    {
        static ScriptingInternalCallTable table;
        return table;
    }

    // A later registration of the same name replaces the earlier one.
    void Add(const char* fullName, ScriptingInternalCallFunction function)
    {
        if (fullName == nullptr || function == nullptr)
            return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls[fullName] = function;
    }

    ScriptingInternalCallFunction Find(const char* fullName) const
    {
        if (fullName == nullptr)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Calls.find(fullName);
        return found != m_Calls.end() ? found->second : nullptr;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Calls.size();
    }

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, ScriptingInternalCallFunction> m_Calls;
};

inline void ScriptingAddInternalCall(const char* fullName, ScriptingInternalCallFunction function)
{
    ScriptingInternalCallTable::Instance().Add(fullName, function);
}
