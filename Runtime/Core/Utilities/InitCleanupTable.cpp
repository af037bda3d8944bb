#include "Runtime/Core/Utilities/InitCleanupTable.h"

#include <algorithm>
#include <cstdlib>

void InitCleanupTable::Register(InitCleanupFunction initFunction,
                                InitCleanupFunction cleanupFunction, int order, void* context)
{
    if (m_Count >= kMaxInitCleanupPairs)
        std::_Exit(-1);
    m_Entries[m_Count] = {order, context, initFunction, cleanupFunction, false};
    ++m_Count;
}

void InitCleanupTable::RunInitFunctions()
{
    // Not stable: equal orders run in an unspecified relative order.
    std::sort(m_Entries, m_Entries + m_Count,
              [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again after every call: pairs that an init function registers are
    // appended behind the sorted ones and run in this pass too.
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.initFunction == nullptr || entry.done)
            continue;
        // Marked before the call so that an init function that runs the table again does not
        // run itself twice.
        entry.done = true;
        entry.initFunction(entry.context);
    }
}

void InitCleanupTable::RunCleanupFunctions()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].cleanupFunction != nullptr)
            m_Entries[i].cleanupFunction(m_Entries[i].context);
    }
}

InitCleanupTable& GetInitCleanupTable()
{
    // Constant-initialised: registrations from any static initializer find a valid table.
    static constinit InitCleanupTable table;
    return table;
}
