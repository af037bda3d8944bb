#include "Classes/UI/VeltaView.h"

#include "Classes/RenderPluginDelegate.h"
#include "Classes/UI/MPVideoPlayback.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/VeltaAppController.h"
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Platform/iOS/PlatformEvent.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/TouchInput.h"

#include <vector>

VeltaView::VeltaView(float width, float height, float scale) : m_Scale(scale)
{
    OnUpdateSurfaceSize(width, height);
    SetTouchMainView(&m_TouchView);
}

void VeltaView::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    m_TouchView.width = width;
    m_TouchView.height = height;
    const int pixelWidth = int(static_cast<unsigned>(width * m_Scale));
    const int pixelHeight = int(static_cast<unsigned>(height * m_Scale));
    m_CurOrientation = SetScreenSizeAndOrientation(pixelWidth, pixelHeight, m_CurOrientation);
}

void VeltaView::LayoutSubviews(float width, float height)
{
    if (width != m_SurfaceWidth || height != m_SurfaceHeight)
        m_RecreateView = true;
    OnUpdateSurfaceSize(width, height);
}

void VeltaView::WillRotateToOrientation(int to, int from)
{
    if (from == 0)
        m_CurOrientation = SanitizeOrientation(to);
    else
        m_CurOrientation = OrientationAfterTransform(
            m_CurOrientation,
            TransformBetweenOrientations(SanitizeOrientation(from), SanitizeOrientation(to)));
    // The layout that follows a rotation tells the engine the screen in its new orientation.
    OnUpdateSurfaceSize(m_SurfaceWidth, m_SurfaceHeight);
}

void VeltaView::DidRotate()
{
    if (!m_RecreateView)
        return;
    RecreateGLESSurface();
    VeltaAppController* controller = VeltaAppController::Shared();
    if (controller != nullptr && controller->EngineStarted() && !IsPlayerPaused())
        ShellRunOneFrame();
}

namespace
{
struct WantedSurface
{
    int width = 0;
    int height = 0;
    int samples = 0;
    bool linear = false;
    bool noDepth = false;
};

WantedSurface WantedMainSurface()
{
    WantedSurface wanted;
    RequestedRenderingSizeEntry(&wanted.width, &wanted.height);
    wanted.samples = GetQualityAntiAliasing(0);
    wanted.linear = IsLinearColorSpace();
    wanted.noDepth = GetDisableDepthAndStencilBuffers();
    return wanted;
}
} // namespace

void VeltaView::RecreateGLESSurfaceIfNeeded()
{
    VeltaAppController* controller = VeltaAppController::Shared();
    const DisplayConnection* display = controller != nullptr ? controller->MainDisplay() : nullptr;
    const VeltaDisplaySurfaceBase* surface = display != nullptr ? display->Surface() : nullptr;
    // Without a surface (nothing renders) only a pending rebuild has work.
    if (!m_RecreateView && surface == nullptr)
        return;
    const WantedSurface wanted = WantedMainSurface();
    if (!m_RecreateView && surface->targetW == std::uint32_t(wanted.width) &&
        surface->targetH == std::uint32_t(wanted.height) &&
        surface->disableDepthAndStencil == (wanted.noDepth ? 1 : 0) &&
        (!GetGlesCapabilities().multisampling || surface->msaaSamples == wanted.samples) &&
        surface->srgb == (wanted.linear ? 1 : 0))
        return;
    RecreateGLESSurface();
}

void VeltaView::RecreateGLESSurface()
{
    VeltaAppController* controller = VeltaAppController::Shared();
    if (controller != nullptr && controller->RenderingInitialized() &&
        controller->MainDisplay() != nullptr)
    {
        const WantedSurface wanted = WantedMainSurface();
        RenderingSurfaceParams params;
        params.msaaSampleCount = wanted.samples;
        params.renderW = wanted.width;
        params.renderH = wanted.height;
        params.srgb = wanted.linear ? 1 : 0;
        params.disableDepthAndStencil = wanted.noDepth ? 1 : 0;
        params.useCVTextureCache = 0;
        RenderPluginDelegate* delegate = controller->RenderDelegate();
        if (delegate != nullptr)
            delegate->OnBeforeMainDisplaySurfaceRecreate(&params);
        DisplayConnection* display = controller->MainDisplay();
        display->SetViewSize(m_SurfaceWidth, m_SurfaceHeight);
        display->RecreateSurface(params);
        if (const VeltaDisplaySurfaceBase* surface = display->Surface())
            UpdateRenderingSurfacesEntry(surface->engineColorBuffer, surface->engineDepthBuffer);
        if (delegate != nullptr)
            delegate->OnAfterMainDisplaySurfaceRecreate();
        if (controller->EngineStarted())
            controller->RunFrameWithoutPresent();
    }
    m_RecreateView = false;
}

void VeltaView::HandleTouchEvent(const PlatformEvent& event, double now)
{
    // A full-screen movie lies over the view: it takes the touches.
    if (MPVideoPlayback* movie = MPVideoPlayback::Current())
    {
        movie->OnTouch(event.touchPhase);
        return;
    }
    const bool began = event.touchPhase == PlatformTouch::kBegan;
    auto known = m_Touches.find(event.touchIdentity);
    // A touch that ends or moves without having begun here is dropped.
    if (!began && known == m_Touches.end())
        return;
    PlatformTouch touch;
    touch.identity = event.touchIdentity;
    touch.view = &m_TouchView;
    touch.phase = event.touchPhase;
    touch.type = PlatformTouch::kDirect;
    touch.x = event.x;
    touch.y = event.y;
    const TrackedTouch previous = known != m_Touches.end() ? known->second
                                                           : TrackedTouch{event.x, event.y, event.tapCount};
    touch.previousX = previous.x;
    touch.previousY = previous.y;
    touch.timestamp = event.timestamp != 0.0 ? event.timestamp : now;
    touch.tapCount = began ? event.tapCount : previous.taps;
    touch.majorRadius = 20.0f;
    touch.majorRadiusTolerance = 5.0f;
    m_Touches[event.touchIdentity] = TrackedTouch{event.x, event.y, touch.tapCount};

    // Every touch still down belongs to the event, with its last location.
    std::vector<PlatformTouch> all;
    all.reserve(m_Touches.size());
    for (const auto& [identity, tracked] : m_Touches)
    {
        if (identity == touch.identity)
        {
            all.push_back(touch);
            continue;
        }
        PlatformTouch other = touch;
        other.identity = identity;
        other.phase = PlatformTouch::kStationary;
        other.x = other.previousX = tracked.x;
        other.y = other.previousY = tracked.y;
        other.tapCount = tracked.taps;
        all.push_back(other);
    }
    switch (touch.phase)
    {
    case PlatformTouch::kBegan:
        TouchesBeganEntry(&touch, 1, all.data(), int(all.size()));
        break;
    case PlatformTouch::kEnded:
        TouchesEndedEntry(&touch, 1, all.data(), int(all.size()));
        break;
    case PlatformTouch::kCancelled:
        TouchesCancelledEntry(&touch, 1, all.data(), int(all.size()));
        break;
    default:
        TouchesMovedEntry(&touch, 1, all.data(), int(all.size()));
        break;
    }
    if (touch.phase == PlatformTouch::kEnded || touch.phase == PlatformTouch::kCancelled)
        m_Touches.erase(touch.identity);
}
