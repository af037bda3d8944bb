// The rendering side of the application delegate: the rendering-API choice, the display link
// and what one of its ticks does, and the engine's graphics callbacks.
#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerSession.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellPlatform.h"
#include "Classes/UI/MPVideoPlayback.h"
#include "Classes/UI/VeltaView.h"
#include "Classes/VeltaAppController.h"
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Classes/Velta/MetalHelper.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/Quenix/PoolThreads.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DisplayLink.h"
#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/NotificationDelivery.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/PlayerHelpers.h"
#include "Runtime/Player/ShellServices.h"

#include <chrono>
#include <cstdio>
#include <stdio_ext.h>

bool VeltaAppController::Paused() const
{
    return IsPlayerPaused();
}

void VeltaAppController::SetPaused(bool paused)
{
    VeltaPause(paused ? 1 : 0);
}

void VeltaAppController::SelectRenderingAPI()
{
    if (IsRenderingApiSelected())
        ShellReportMisuse("[VeltaAppController selectRenderingApi] called twice");
    // Metal needs no context: its display surfaces present headless too, from off-screen images.
    if (m_Session.CommandLine().RenderingApi() == apiMetal)
    {
        SelectMetalRenderingApi();
        ShellSetSelectedRenderingApi(apiMetal);
        return;
    }
    // A headless run renders nothing: no context is made.
    if (Application::Shared()->IsHeadless())
        return;
    int list[3] = {};
    const int count = SelectRenderingApiList(3, list);
    SelectRenderingApi(list, count);
    ShellSetSelectedRenderingApi(VeltaSelectedRenderingAPI());
    if (VeltaSelectedRenderingAPI() == apiNone)
    {
        std::printf("   %s\n", "no rendering API can be used: neither a GL ES 3 nor a GL ES 2 "
                                "context can be made");
        Application::Shared()->Exit(1);
    }
}

int VeltaAppController::RenderingAPI() const
{
    if (!IsRenderingApiSelected() && !Application::Shared()->IsHeadless())
        ShellReportMisuse(
            "[VeltaAppController renderingAPI] called before [VeltaAppController selectRenderingApi]");
    return VeltaSelectedRenderingAPI();
}

int VeltaAppController::FrameIntervalForRate(int framesPerSecond)
{
    const int interval = framesPerSecond <= 0 ? 1 : int(60.0f / float(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

void VeltaAppController::CreateDisplayLink()
{
    m_DisplayLink = Application::Shared()->CreateDisplayLink([this] { RepaintDisplayLink(); });
    CallbackFramerateChange(TargetFrameRateForDisplayLink());
}

void VeltaAppController::DestroyDisplayLink()
{
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
    m_DisplayLink.reset();
}

void VeltaAppController::CallbackFramerateChange(int framesPerSecond)
{
    const int interval = FrameIntervalForRate(framesPerSecond);
    m_PumpTouchEvents = interval <= 1 && ShellProcessorCount() > 1;
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(interval);
}

void VeltaAppController::RepaintDisplayLink()
{
    if (!m_DisplayLink)
        return;
    // The link may go during the frame (a stop request); hold it until the tick ends.
    std::shared_ptr<DisplayLink> link = m_DisplayLink;
    link->SetPaused(true);
    if (!m_AppResignedActive)
    {
        Repaint();
        ProcessTouchEvents();
    }
    link->SetPaused(false);
}

void VeltaAppController::Repaint()
{
    CheckOrientationRequest();
    if (m_VeltaView)
        m_VeltaView->RecreateGLESSurfaceIfNeeded();
    RepaintEntry();
    TurnFullScreenMovie();
    if (!IsPlayerPaused())
        RunOneFrame();
}

void VeltaAppController::TurnFullScreenMovie()
{
    MPVideoPlayback* movie = MPVideoPlayback::Current();
    if (movie == nullptr)
        return;
    // The engine is paused while the movie plays, so its clock stands still: the movie keeps
    // the wall clock.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const VeltaDisplaySurfaceBase* surface = m_MainDisplay != nullptr ? m_MainDisplay->Surface() : nullptr;
    const int width = surface != nullptr ? int(surface->systemW) : 0;
    const int height = surface != nullptr ? int(surface->systemH) : 0;
    GlesContextAutoRestore restore(surface);
    movie->Update(now, width, height);
    if (!m_Session.IsHeadless() && surface != nullptr)
        ShellPresentFrame(nullptr);
}

void VeltaAppController::RunOneFrame()
{
    if (IsEngineShutDown() || Application::Shared()->IsEnding())
        return;
    if (!m_Session.StartsFrame())
    {
        Application::Shared()->Terminate(0);
        return;
    }
    m_Session.BeginFrame();
    // Due local notifications and dropped push payloads reach the engine before the frame.
    ServeNotifications(GetApplicationDataPath().c_str());
    // Finished socket work runs its script completions on its pool threads meanwhile.
    Quenix::RunPoolCompletions();
    if (m_MainDisplay != nullptr && VeltaSelectedRenderingAPI() == apiMetal)
        m_MainDisplay->ApplyRequestedResolution();
    const VeltaDisplaySurfaceBase* surface =
        m_MainDisplay != nullptr ? m_MainDisplay->Surface() : nullptr;
    {
        GlesContextAutoRestore restore(surface);
        BeforeFrameEntry();
        // A headless run is a batch run: nothing is rendered or presented, except on Metal, whose
        // display surfaces present into off-screen images.
        const bool batch = m_Session.IsHeadless() && VeltaSelectedRenderingAPI() != apiMetal;
        const bool ended = batch ? RunPlayerLoopFrameEntry(true) : RunFrameEntry();
        // Without an engine graphics device that renders (none, or the null device) the frame
        // is a cleared one; it is presented here, where the device's own present would have
        // asked for it.
        const GfxDevice* device = GetGfxDevicePointer();
        const bool deviceRenders = device != nullptr && device->GetRenderer() != kGfxRendererNull;
        if (!ended && !deviceRenders && !m_Session.IsHeadless())
            ShellPresentFrame(nullptr);
    }
    // Output must not sit in a buffer when the process is ended from outside.
    if (__fpending(stdout) > 0)
        std::fflush(stdout);
}

void VeltaAppController::ProcessTouchEvents()
{
    // Events wait in the application's queue and are delivered at its next turn, before the
    // next tick: nothing is held back that a pump would have to let through.
    if (!m_PumpTouchEvents || Application::Shared()->IgnoringInteractionEvents())
        return;
}

void VeltaAppController::CallbackGfxInited()
{
    if (VeltaSelectedRenderingAPI() == apiOpenGLES2 || VeltaSelectedRenderingAPI() == apiOpenGLES3)
    {
        // The engine's GL glue sets the main display up when its device makes the context;
        // without that device the shell does it here, so that the surface record exists.
        if (m_MainDisplay != nullptr)
            m_MainDisplay->InitRendering();
        InitRenderingGLES();
    }
    else if (VeltaSelectedRenderingAPI() == apiMetal)
    {
        if (m_MainDisplay != nullptr)
            m_MainDisplay->InitRendering();
        InitRenderingMTL();
    }
    m_RenderingInitialized = true;
    ShouldAttachRenderDelegate();
    SetFrameResolvedHandler(
        []
        {
            VeltaAppController* controller = VeltaAppController::Shared();
            if (controller != nullptr && controller->RenderDelegate() != nullptr)
                controller->RenderDelegate()->OnFrameResolved();
        });
    if (m_RenderDelegate != nullptr && m_MainDisplay != nullptr)
        m_RenderDelegate->MainDisplayInited(m_MainDisplay->Surface());
    if (m_VeltaView)
        m_VeltaView->RecreateGLESSurface();
    if (m_MainDisplay != nullptr && m_MainDisplay->Surface() != nullptr)
        m_MainDisplay->Surface()->allowScreenshot = 1;
}

void VeltaAppController::CallbackPresent(const VeltaFrameStats*)
{
    if (m_SkipPresent || m_AppResignedActive || !DisplayManager::HasInstance())
        return;
    if (m_MainDisplay != nullptr)
        if (VeltaDisplaySurfaceGLES* surface = m_MainDisplay->SurfaceGLES())
        {
            GlesContextAutoRestore restore(surface->context.get());
            if (GetGfxDevicePointer() == nullptr)
                ClearEngineBuffersGLES(surface, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    DisplayManager::Instance().Present();
}

void ShellRunOneFrame()
{
    if (VeltaAppController* controller = VeltaAppController::Shared())
        controller->RunOneFrame();
}

void ShellPresentFrame(const VeltaFrameStats* stats)
{
    if (VeltaAppController* controller = VeltaAppController::Shared())
        controller->CallbackPresent(stats);
    else if (DisplayManager::HasInstance())
        DisplayManager::Instance().Present();
}

void ShellFramerateChanged(std::int32_t framesPerSecond)
{
    if (VeltaAppController* controller = VeltaAppController::Shared())
        controller->CallbackFramerateChange(framesPerSecond);
}

void ShellInitRendering()
{
    VeltaAppController* controller = VeltaAppController::Shared();
    if (controller != nullptr && controller->MainDisplay() != nullptr)
        controller->MainDisplay()->InitRendering();
}
