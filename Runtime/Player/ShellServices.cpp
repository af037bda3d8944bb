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
