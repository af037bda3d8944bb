#pragma once

// What the GL ES device asks of the platform layer: the master context, presenting, device
// events. The shell installs its own hooks; without them the device adopts the EGL context
// current on the thread when it starts and presents nothing.
struct GlesPlatformHooks
{
    // Makes (or adopts) the master context of GL ES `api` (2 or 3) and makes it current; false
    // when there is none.
    bool (*createMasterContext)(int api) = nullptr;
    void (*makeMasterContextCurrent)() = nullptr;
    void (*destroyMasterContext)() = nullptr;
    // Replaces a lost master context with a new one, current on the calling thread; false when
    // none could be made. Without the hook the thread's current context is taken.
    bool (*recreateMasterContext)(int api) = nullptr;
    // Clears the calling thread's current context.
    void (*releaseCurrentContext)() = nullptr;
    // Presents the main display surface.
    void (*present)() = nullptr;
    // The OpenGL ES API number the platform asks for (0: none asked).
    int (*requestedApi)() = nullptr;
    // Device events for native plug-ins: 0 initialise, 1 shutdown.
    void (*deviceEvent)(int event, int rendererId) = nullptr;
};

// Installs the hooks (null entries keep the defaults); null restores every default.
void SetGlesPlatformHooks(const GlesPlatformHooks* hooks);

bool CreateMasterGlesContext(int api);
void MakeMasterContextCurrent();
void DestroyMasterGlesContext();
bool RecreateMasterGlesContext(int api);
void ReleaseCurrentGlesContext();
void PresentWithFrameStats();
int RequestedGlesApi();
void NotifyGraphicsDeviceEvent(int event, int rendererId);
// The handle of the master context (an EGLContext), or null.
void* MasterGlesContextHandle();
