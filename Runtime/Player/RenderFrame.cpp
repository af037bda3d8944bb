#include "Runtime/Player/RenderFrame.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/DynamicVBOFrameCounter.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
void TellScreenManagerDisplay(int display)
{
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetCurrentDisplay(display);
}

// Tries to get a lost device back; false (logged) when that fails. A device got back has made
// its resources again, and the modules with device objects are told.
bool EnsureDeviceUsable(GfxDevice& device)
{
    bool recovered = false;
    while (!device.IsDeviceUsable())
    {
        if (!device.TryRecoverDevice())
        {
            LogString(
                "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
        recovered = true;
    }
    if (recovered)
        NotifyGfxDeviceResourcesRecreated();
    return true;
}

// Only the main display gets cameras and overlays.
void RenderDisplay(GfxDevice& device, RenderManager* renderManager, int display)
{
    TellScreenManagerDisplay(display);
    device.SetTargetDisplay(display);
    if (renderManager != nullptr)
        renderManager->RenderOnscreenCameras(display);
    InvokeDisplayCanvasHook(display);
    RenderDisplayOverlays(display);
}

void FinishGeometryForFrame(GfxDevice& device)
{
    device.WaitAllGeometryFillJobs();
    if (!device.WorkerReadyForFrame())
        return;
    if (device.GetPendingUploadObject() != nullptr)
        device.NewGeometryJobFence();
    device.AdvanceDynamicVBO(DynamicVBOFrameCounter());
}

void BindBackBuffer()
{
    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
}

void InvokeDisplayHook(int hook, int display)
{
    if (PlayerLoopFunction function = PlayerLoopSlotTable[hook])
        reinterpret_cast<DisplayRenderHook>(function)(display);
}
} // namespace

void SetDisplayRenderHook(int hook, DisplayRenderHook function)
{
    PlayerLoopSlotTable[hook] = reinterpret_cast<PlayerLoopFunction>(function);
}

void RenderFrame(bool presentNow)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || !EnsureDeviceUsable(*device))
        return;
    RenderManager* renderManager = GetRenderManagerPointer();
    if (renderManager != nullptr)
        renderManager->RenderOffscreenCameras();
    BindBackBuffer();
    if (!device->IsInsideFrame())
        device->OpenFrame();

    const int displayCount = ShellDisplayCount();
    for (int display = 0; display < displayCount; ++display)
        if (display == 0)
            RenderDisplay(*device, renderManager, display);

    FinishGeometryForFrame(*device);
    BindBackBuffer();
    GetPlayerFrameState().frameOpen = true;
    if (presentNow)
    {
        device->CloseFrame();
        PresentFrame();
    }
    TellScreenManagerDisplay(0);
}

void RenderDisplayOverlays(int display)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const bool linearToSrgb = device->GetLinearToSrgbWrite();
    device->SetLinearToSrgbWrite(false);
    InvokeDisplayGuiHook(display);
    device->SetLinearToSrgbWrite(linearToSrgb);
}

void PresentFrame()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->SetProjectionFlip(false);
    // The Metal device presents its own drawables: a waiting screen capture is taken from its
    // back buffer here (GL ES surfaces take theirs in the shell's present).
    if (device->GetRenderer() == kGfxRendererMetal && IsScreenshotPending())
        CaptureScreenshotBeforePresent();
    device->PresentBackBufferWithArg(-1);
    GetPlayerFrameState().frameOpen = false;
}

void PresentIfDue(int canStartResult)
{
    PlayerFrameState& state = GetPlayerFrameState();
    if (canStartResult == 1 || (canStartResult == 0 && state.presentRequested))
        PresentFrame();
    state.presentRequested = false;
}

void EndOfFrameCalls(bool runHook)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerInstance())
        delayedCalls->Update(32);
    if (runHook)
        InvokePlayerLoopSlot(kRenderHookVREndOfFrame);
}

void InvokeCanvasPrepareHooks()
{
    InvokePlayerLoopSlot(kRenderHookCanvasPrepare);
    InvokePlayerLoopSlot(kRenderHookCanvasWillRender);
}

void InvokeCanvasGeometryHooks()
{
    InvokePlayerLoopSlot(kRenderHookCanvasGeometryOffScreen);
    InvokePlayerLoopSlot(kRenderHookCanvasGeometryOnScreen);
}

void InvokeDisplayCanvasHook(int display)
{
    InvokeDisplayHook(kRenderHookDisplayCanvas, display);
}

void InvokeDisplayGuiHook(int display)
{
    InvokeDisplayHook(kRenderHookDisplayGui, display);
}

void TrimTemporaryRenderTextures()
{
    CollectTempRenderTextures(15);
    InvokePlayerLoopSlot(kRenderHookFontCacheTrim);
}

void PresentStep()
{
    if (!GetPlayerFrameState().renderingEnabled || IsBatchMode())
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const int canStart = device->CanStartFrame();
    if (device->IsInsideFrame())
        device->CloseFrame();
    PresentIfDue(canStart);
}

void LatePresent()
{
    if (IsBatchMode())
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr && device->CanStartFrame() == 0 && GetPlayerFrameState().frameOpen)
        PresentFrame();
}

void ApplyRequestedResolutionStep()
{
    ScreenManager* screen = GetScreenManagerPointer();
    if (screen == nullptr || !screen->ApplyPendingResolution())
        return;
    PlayerFrameState& state = GetPlayerFrameState();
    state.frameOpen = false;
    state.presentRequested = true;
}
