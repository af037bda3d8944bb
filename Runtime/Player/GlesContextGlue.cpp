#include "Runtime/Player/GlesContextGlue.h"

#include "Runtime/Player/ShellServices.h"

namespace
{
void* s_CreatedContext = nullptr;
void* s_MainContext = nullptr;

const ShellServiceTable& Shell()
{
    return *GetShellServices();
}

void* MainContext()
{
    if (s_MainContext == nullptr && Shell().mainDisplayGlesContext != nullptr)
        s_MainContext = Shell().mainDisplayGlesContext();
    // The display's own context is made on its first rebuild; until then the choice's serves.
    return s_MainContext != nullptr ? s_MainContext : s_CreatedContext;
}

void MakeCurrent(void* context)
{
    if (Shell().setGlesContext != nullptr)
        Shell().setGlesContext(context);
}
} // namespace

bool GlesInitContext()
{
    s_CreatedContext = Shell().createdGlesContext != nullptr ? Shell().createdGlesContext() : nullptr;
    s_MainContext = nullptr;
    if (Shell().initRendering != nullptr)
        Shell().initRendering();
    MakeCurrent(MainContext());
    return s_CreatedContext != nullptr;
}

bool GlesIsDeviceUsable()
{
    return true;
}

bool GlesTryRecover(bool* needsReset)
{
    if (needsReset != nullptr)
        *needsReset = false;
    return true;
}

void GlesAcquireMainContext()
{
    MakeCurrent(MainContext());
}

void GlesReleaseContext()
{
    MakeCurrent(nullptr);
}

void* GlesCurrentContext()
{
    return Shell().currentGlesContext != nullptr ? Shell().currentGlesContext() : nullptr;
}

void* GlesCreatedContext()
{
    return s_CreatedContext;
}

void GlesPresent()
{
    VeltaFrameStats stats;
    if (Shell().presentFrame != nullptr)
        Shell().presentFrame(&stats);
}
