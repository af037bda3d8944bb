#include "Runtime/Player/ShellServices.h"

namespace
{
ShellServiceTable s_Services;
bool s_IdleTimerEnabled = true;
int s_IdleTimerChanges = 0;
} // namespace

const ShellServiceTable* GetShellServices()
{
    return &s_Services;
}

void InstallShellServices(const ShellServiceTable& table)
{
    s_Services = table;
}

void ResetShellServices()
{
    s_Services = ShellServiceTable();
}

int ShellDisplayCount()
{
    return 1;
}

bool ShellIdleTimerEnabled()
{
    return s_IdleTimerEnabled;
}

void ShellSetIdleTimerEnabled(bool enabled)
{
    s_IdleTimerEnabled = enabled;
    ++s_IdleTimerChanges;
}

int ShellIdleTimerChangeCount()
{
    return s_IdleTimerChanges;
}
