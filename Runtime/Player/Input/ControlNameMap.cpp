#include "Runtime/Player/Input/ControlNameMap.h"

void ControlNameMap::SetName(const basic_string& name, std::int32_t controlId,
                             std::int32_t windowId)
{
    for (auto entry = m_Controls.begin(); entry != m_Controls.end(); ++entry)
    {
        if (entry->second.controlId == controlId)
        {
            m_Controls.erase(entry);
            break;
        }
    }
    m_Controls[name] = Control{controlId, windowId};
}

const ControlNameMap::Control* ControlNameMap::Find(const basic_string& name) const
{
    const auto found = m_Controls.find(name);
    return found != m_Controls.end() ? &found->second : nullptr;
}
