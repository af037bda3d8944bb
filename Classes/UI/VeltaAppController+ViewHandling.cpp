// The view side of the application delegate: the user interface at launch, the game view at
// start, and the orientation changes that scripts request.
#include "Classes/PlayerSession.h"
#include "Classes/ShellPlatform.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VeltaView.h"
#include "Classes/UI/VeltaViewControllerBaseiOS.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/OsVersion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

#include <utility>

VeltaViewController* VeltaAppController::CreateRootViewControllerForOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
        ShellReportMisuse("Bad UIInterfaceOrientation provided");
    std::unique_ptr<VeltaViewController>& slot = m_ViewControllerForOrientation[orientation];
    if (!slot)
        slot = std::make_unique<VeltaViewController>(orientation);
    return slot.get();
}

VeltaViewController* VeltaAppController::CreateRootViewController()
{
    VeltaViewController* controller = nullptr;
    if (AutorotationEnabledEntry())
    {
        if (!m_ViewControllerForOrientation[0])
            m_ViewControllerForOrientation[0] = std::make_unique<VeltaViewController>(0);
        controller = m_ViewControllerForOrientation[0].get();
    }
    else
    {
        controller = CreateRootViewControllerForOrientation(
            SanitizeOrientation(RequestedOrientationEntry()));
    }
    if (m_CurOrientation == 0)
        UpdateAppOrientation(
            SanitizeOrientation(ControllerOrientationOf(controller->InterfaceOrientation())));
    return controller;
}

void VeltaAppController::WillStartWithViewController(VeltaViewController*)
{
    m_VeltaView->SetContentScaleFactor(Application::Shared()->ScreenScale());
    m_RootView = m_VeltaView.get();
}

void VeltaAppController::InterfaceWillChangeOrientationTo(int orientation)
{
    const std::int64_t previous = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_VeltaView)
        m_VeltaView->WillRotateToOrientation(orientation, int(previous));
}

void VeltaAppController::InterfaceDidChangeOrientationFrom(int)
{
    if (m_VeltaView)
        m_VeltaView->DidRotate();
}

void VeltaAppController::UpdateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    m_VeltaView->WillRotateToOrientation(orientation, 0);
    m_VeltaView->DidRotate();
}

void VeltaAppController::FitWindowToOrientation(int orientation)
{
    Application* application = Application::Shared();
    const int width = application->ScreenWidth();
    const int height = application->ScreenHeight();
    const bool wide = width > height;
    if (wide != IsLandscapeOrientation(orientation))
        application->SetMainWindowSize(height, width);
}

void VeltaAppController::DeviceDidRotate(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return;
    m_DeviceOrientation = orientation;
    if (IsSplashScreenShown())
    {
        RotateSplashScreen(SplashDeviceOrientation(), orientation);
        return;
    }
    VeltaViewController* controller = m_RootController;
    if (controller == nullptr)
        return;
    const int from = SanitizeOrientation(controller->InterfaceOrientation());
    if (from == orientation)
        return;
    const bool supported = (controller->SupportedInterfaceOrientations() & (1 << orientation)) != 0;
    const Application* application = Application::Shared();
    const bool turns = IsLandscapeOrientation(from) != IsLandscapeOrientation(orientation);
    const double width = turns ? application->ScreenHeight() : application->ScreenWidth();
    const double height = turns ? application->ScreenWidth() : application->ScreenHeight();
    if (GetOsVersionFlags().atLeast8)
    {
        TransitionCoordinator coordinator(TransformBetweenOrientations(from, orientation));
        controller->ViewWillTransitionToSize(width, height, &coordinator);
        if (supported)
        {
            controller->SetInterfaceOrientation(orientation);
            FitWindowToOrientation(orientation);
        }
        coordinator.CompleteTransition();
        return;
    }
    if (!supported)
        return;
    controller->WillRotateToInterfaceOrientation(orientation, 0.3);
    controller->SetInterfaceOrientation(orientation);
    FitWindowToOrientation(orientation);
    controller->DidRotateFromInterfaceOrientation(from);
}

void VeltaAppController::TransitionToViewController(VeltaViewController* controller)
{
    m_RootController = controller;
    controller->ViewWillAppear();
}

void VeltaAppController::OrientInterface(int orientation)
{
    const bool autorotating = m_RootController != nullptr && m_RootController->IsAutorotating();
    if (orientation == m_CurOrientation && !autorotating)
        return;
    if (m_EngineStarted)
        if (GfxDevice* device = GetGfxDevicePointer())
            device->FinishCommands();
    KeyboardDelegate::StartReorientation();
    const int previous = int(m_CurOrientation);
    InterfaceWillChangeOrientationTo(orientation);
    VeltaViewController* controller = CreateRootViewControllerForOrientation(orientation);
    controller->SetInterfaceOrientation(orientation);
    TransitionToViewController(controller);
    FitWindowToOrientation(orientation);
    InterfaceDidChangeOrientationFrom(previous);
    KeyboardDelegate::FinishReorientation();
}

void VeltaAppController::CheckOrientationRequest()
{
    if (!OrientationRequestPendingEntry())
        return;
    if (AutorotationEnabledEntry())
    {
        if (m_RootController == nullptr || !m_RootController->IsAutorotating())
        {
            TransitionToViewController(CreateRootViewController());
            ShellAttemptRotation();
        }
    }
    else
    {
        OrientVelta(SanitizeOrientation(RequestedOrientationEntry()));
    }
    ClearOrientationRequestEntry();
}

void VeltaAppController::CreateUI()
{
    if (!m_VeltaView)
        ShellReportMisuse("_veltaView should be inited at this point");
    m_RootController = CreateRootViewController();
    WillStartWithViewController(m_RootController);
    if (m_RootView == nullptr)
        ShellReportMisuse("_rootView  should be inited at this point");
    if (m_RootController == nullptr)
        ShellReportMisuse("_rootController should be inited at this point");
    SetViewAnimationsEnabled(false);
    ShowSplashScreen(*Application::Shared(), m_Session.DataFolder());
    ShowActivityIndicator(LoadingActivityIndicatorStyle());
}

void VeltaAppController::ShowGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    CheckOrientationRequest();
    m_VeltaView->RecreateGLESSurface();
    m_EngineStarted = true;
    RunFrameWithoutPresent();
    Repaint();
    SetViewAnimationsEnabled(true);
}

void VeltaAppController::RunFrameWithoutPresent()
{
    m_SkipPresent = true;
    if (!IsPlayerPaused())
        RunOneFrame();
    m_SkipPresent = false;
}

VeltaViewController* ShellRootViewController()
{
    VeltaAppController* controller = VeltaAppController::Shared();
    return controller != nullptr ? controller->RootViewController() : nullptr;
}

VeltaView* ShellRootView()
{
    VeltaAppController* controller = VeltaAppController::Shared();
    return controller != nullptr ? controller->View() : nullptr;
}

int ShellContentOrientation()
{
    VeltaView* view = ShellRootView();
    return view != nullptr ? view->ContentOrientation() : 1;
}

void ShellAttemptRotation()
{
    // The interface is held against the device's last orientation again: a turn that was
    // refused before may be allowed now.
    VeltaAppController* controller = VeltaAppController::Shared();
    if (controller == nullptr || controller->DeviceOrientation() == 0 ||
        controller->RootViewController() == nullptr)
        return;
    if (SanitizeOrientation(controller->RootViewController()->InterfaceOrientation()) !=
        controller->DeviceOrientation())
        controller->DeviceDidRotate(controller->DeviceOrientation());
}
