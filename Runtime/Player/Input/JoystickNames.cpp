#include "Runtime/Player/Input/JoystickNames.h"

#include "Runtime/Player/ShellServices.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Web/TimeSinceStartup.h"

namespace
{
StaticObjectHolder<JoystickNames> s_JoystickNames(kMemInput, 16, "", "",
                                                  kStaticObjectCreateAtRuntimeInit);

// Asking the platform for controller names allocates strings; once a second is enough.
constexpr double kRefreshInterval = 1.0;
} // namespace

JoystickNames::JoystickNames() : JoystickNames(&GetTimeSinceStartup, &GetJoystickNames) {}

JoystickNames::JoystickNames(ClockFunction clock, PlatformNamesFunction platformNames)
    : m_Clock(clock), m_PlatformNamesFunction(platformNames), m_PlatformNames(kMemInput),
      m_AddedNames(kMemInput)
{
}

std::int32_t JoystickNames::GetIndex(const char* name, bool add)
{
    if (name == nullptr)
        return -1;
    std::size_t position = 0;
    while (position < m_AddedNames.size() && !m_AddedNames[position].name.Equals(name))
        ++position;
    if (position == m_AddedNames.size())
    {
        if (!add)
            return -1;
        m_AddedNames.PushBack(AddedName{basic_string::FromCStringWithLabel(name, kMemInput), true});
    }
    RefreshPlatformNames();
    return static_cast<std::int32_t>(m_PlatformNames.size() + position);
}

void JoystickNames::SetConnected(const char* name, bool connected)
{
    if (name == nullptr)
        return;
    for (AddedName& added : m_AddedNames)
    {
        if (added.name.Equals(name))
            added.connected = connected;
    }
}

bool JoystickNames::IsConnected(std::int32_t position) const
{
    if (position < 0 || std::size_t(position) >= m_AddedNames.size())
        return false;
    return m_AddedNames[std::size_t(position)].connected;
}

void JoystickNames::RefreshPlatformNames()
{
    const double now = m_Clock();
    if (now - m_LastRefreshTime <= kRefreshInterval)
        return;
    m_PlatformNames.Clear();
    m_PlatformNamesFunction(m_PlatformNames);
    m_LastRefreshTime = now;
}

JoystickNames* GetJoystickNamesRegistry()
{
    return s_JoystickNames.Get();
}

void GetJoystickNames(dynamic_array<basic_string>& names)
{
    names.Clear();
    const ShellServiceTable* shell = GetShellServices();
    if (shell->gameControllerCount == nullptr || shell->gameControllerName == nullptr)
        return;
    const int count = shell->gameControllerCount();
    for (int i = 0; i < count; ++i)
    {
        char name[128] = {};
        shell->gameControllerName(i, name, int(sizeof(name)));
        names.PushBack(basic_string(name));
    }
}
