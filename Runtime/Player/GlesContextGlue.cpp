#include "Runtime/Player/GlesContextGlue.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/VeltaFrameStats.h"

namespace
{
GlesShellServices s_Services;
GlContext* s_CreatedContext = nullptr;
GlesWindowContextRecord s_WindowContext;

GlContext* FetchMainContext()
{
    GlContext* context = s_Services.mainDisplayContext ? s_Services.mainDisplayContext() : nullptr;
    return context != nullptr ? context : ShellGlesContext();
}
} // namespace

void SetGlesShellServices(const GlesShellServices& services)
{
    s_Services = services;
}

bool GlesInitContext()
{
    s_CreatedContext = ShellGlesContext();
    if (s_Services.initRendering != nullptr)
        s_Services.initRendering();
    GlContext* main = FetchMainContext();
    if (main != nullptr)
        main->MakeCurrent();
    s_WindowContext = GlesWindowContextRecord();
    return main != nullptr;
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
    // Fetched every time: the main display's context goes when its surface does.
    if (GlContext* main = FetchMainContext())
        main->MakeCurrent();
}

void GlesReleaseContext()
{
    GlContext::ClearCurrent();
}

GlContext* GlesCurrentContext()
{
    return GlContext::Current();
}

GlContext* GlesCreatedContext()
{
    return s_CreatedContext;
}

void GlesPresent()
{
    const VeltaFrameStats stats;
    if (s_Services.presentFrame != nullptr)
        s_Services.presentFrame(stats);
}

const GlesWindowContextRecord& GlesWindowContext()
{
    s_WindowContext.context = FetchMainContext();
    s_WindowContext.linearColor = GetActiveColorSpaceSetting() == 1;
    s_WindowContext.filled = true;
    return s_WindowContext;
}

void GlesDestroyWindowContext()
{
    s_WindowContext = GlesWindowContextRecord();
}
