#include "Runtime/Player/ShellServices.h"

namespace
{
bool s_IdleTimerEnabled = true;
}

float ShellScreenDpi()
{
    return 0.0f;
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
}

bool ShellGfxInited()
{
    return s_GfxInited;
}
