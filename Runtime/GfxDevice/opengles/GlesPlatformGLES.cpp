#include "Runtime/GfxDevice/opengles/GlesPlatformGLES.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <EGL/egl.h>

namespace
{
GlesPlatformHooks s_Hooks;

struct AdoptedContext
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};
AdoptedContext s_Master;

bool AdoptCurrentContext(int)
{
    s_Master.context = eglGetCurrentContext();
    if (s_Master.context == EGL_NO_CONTEXT)
    {
        ErrorString("OpenGL ES: no EGL context is current to render with");
        return false;
    }
    s_Master.display = eglGetCurrentDisplay();
    s_Master.draw = eglGetCurrentSurface(EGL_DRAW);
    s_Master.read = eglGetCurrentSurface(EGL_READ);
    return true;
}

void MakeAdoptedCurrent()
{
    if (s_Master.context != EGL_NO_CONTEXT)
        eglMakeCurrent(s_Master.display, s_Master.draw, s_Master.read, s_Master.context);
}

void ForgetAdopted()
{
    s_Master = AdoptedContext();
}

void ReleaseEglCurrent()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
} // namespace

void SetGlesPlatformHooks(const GlesPlatformHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : GlesPlatformHooks();
}

bool CreateMasterGlesContext(int api)
{
    if (s_Hooks.createMasterContext != nullptr)
        return s_Hooks.createMasterContext(api);
    return AdoptCurrentContext(api);
}

void MakeMasterContextCurrent()
{
    if (s_Hooks.makeMasterContextCurrent != nullptr)
        s_Hooks.makeMasterContextCurrent();
    else
        MakeAdoptedCurrent();
}

void DestroyMasterGlesContext()
{
    if (s_Hooks.destroyMasterContext != nullptr)
        s_Hooks.destroyMasterContext();
    else
        ForgetAdopted();
}

bool RecreateMasterGlesContext(int api)
{
    if (s_Hooks.recreateMasterContext != nullptr)
    {
        ForgetAdopted();
        if (!s_Hooks.recreateMasterContext(api))
            return false;
        return s_Hooks.createMasterContext != nullptr || AdoptCurrentContext(api);
    }
    return AdoptCurrentContext(api);
}

void ReleaseCurrentGlesContext()
{
    if (s_Hooks.releaseCurrentContext != nullptr)
        s_Hooks.releaseCurrentContext();
    else
        ReleaseEglCurrent();
}

void PresentWithFrameStats()
{
    if (s_Hooks.present != nullptr)
        s_Hooks.present();
}

int RequestedGlesApi()
{
    return s_Hooks.requestedApi != nullptr ? s_Hooks.requestedApi() : 0;
}

void NotifyGraphicsDeviceEvent(int event, int rendererId)
{
    if (s_Hooks.deviceEvent != nullptr)
        s_Hooks.deviceEvent(event, rendererId);
}

void* MasterGlesContextHandle()
{
    return s_Master.context != EGL_NO_CONTEXT ? s_Master.context : eglGetCurrentContext();
}
