#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <map>

// The control id that a GUI state has given a name, so that scripts can address the control
// (its focus) by name. A control keeps at most one name. Main thread only.
class ControlNameMap
{
public:
    struct Control
    {
        std::int32_t controlId = 0;
        // -1 when the control lies in no window.
        std::int32_t windowId = -1;
    };

    // Names the control: an earlier name of the same control id is dropped first, and an
    // existing entry of this name is overwritten.
    void SetName(const basic_string& name, std::int32_t controlId, std::int32_t windowId = -1);
    // The control of the name, or null.
    const Control* Find(const basic_string& name) const;
    std::size_t Count() const { return m_Controls.size(); }

private:
    // Byte-wise order of the names.
    std::map<basic_string, Control> m_Controls;
};
