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
    return s_Services.displayCount != nullptr ? s_Services.displayCount() : 1;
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

namespace
{
int s_SelectedRenderingApi = 0;
bool s_GfxInited = false;
} // namespace

int ShellSelectedRenderingApi()
{
    return s_SelectedRenderingApi;
}

void ShellSetSelectedRenderingApi(int api)
{
    s_SelectedRenderingApi = api;
}

void ShellNotifyGfxInited()
{
    s_GfxInited = true;
    if (s_Services.gfxInited != nullptr)
        s_Services.gfxInited();
}

bool ShellGfxInited()
{
    return s_GfxInited;
}
