#include "Runtime/Player/GlesDeviceGlue.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/GfxDevice/opengles/GlesPlatformGLES.h"
#include "Runtime/Player/GlesContextGlue.h"

#include <cstdio>
#include <memory>

namespace
{
// A run without a window (headless) has no shell context: the device gets a context of its
// own on the process's display, rendering into an off-screen buffer that presenting swaps.
constexpr int kOffscreenWidth = 640;
constexpr int kOffscreenHeight = 480;

struct OffscreenContext
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
};
OffscreenContext s_Offscreen;

bool CreateOffscreenContext(int api)
{
    GlDisplay* display = GetGlDisplay();
    if (display == nullptr)
        return false;
    s_Offscreen.context = GlContext::Create(*display, api, nullptr);
    s_Offscreen.drawable = GlDrawable::Create(*display, nullptr, kOffscreenWidth, kOffscreenHeight);
    if (s_Offscreen.context == nullptr || s_Offscreen.drawable == nullptr ||
        !s_Offscreen.context->SetDrawable(s_Offscreen.drawable.get()) ||
        !s_Offscreen.context->MakeCurrent())
    {
        s_Offscreen = OffscreenContext();
        return false;
    }
    return true;
}

bool CreateMasterContext(int api)
{
    if (GlesInitContext())
        return true;
    return CreateOffscreenContext(api);
}

void MakeMasterCurrent()
{
    if (s_Offscreen.context != nullptr)
        s_Offscreen.context->MakeCurrent();
    else
        GlesAcquireMainContext();
}

void DestroyMasterContext()
{
    if (s_Offscreen.context == nullptr)
        return;
    GlContext::ClearCurrent();
    s_Offscreen = OffscreenContext();
}

void Present()
{
    if (s_Offscreen.drawable != nullptr)
        s_Offscreen.drawable->SwapBuffers();
    else
        GlesPresent();
}
} // namespace

void InstallGlesDeviceGlue()
{
    GlesPlatformHooks hooks;
    hooks.createMasterContext = CreateMasterContext;
    hooks.makeMasterContextCurrent = MakeMasterCurrent;
    hooks.destroyMasterContext = DestroyMasterContext;
    hooks.releaseCurrentContext = [] { GlesReleaseContext(); };
    hooks.present = Present;
    // An ES 2 context asks for ES 2.0; otherwise the device takes the best level the
    // context offers.
    hooks.requestedApi = [] {
        const GlContext* context = ShellGlesContext();
        return context != nullptr && context->ApiVersion() == 2 ? 2 : 0;
    };
    SetGlesPlatformHooks(&hooks);
}
