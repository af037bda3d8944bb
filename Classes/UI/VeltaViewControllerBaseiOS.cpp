#include "Classes/UI/VeltaViewControllerBaseiOS.h"

#include "Classes/NotificationCenter.h"
#include "Classes/ShellPlatform.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VeltaView.h"
#include "Classes/Velta/ObjCRuntime.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/BundleInfo.h"
#include "Platform/iOS/OsVersion.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

#include <cstring>
#include <optional>

namespace
{
bool s_ViewAnimationsEnabled = true;

void PlatformOwnRotationMethod(const ObjCCall& call)
{
    if (call.controller != nullptr)
        call.controller->CountPlatformRotationCall();
}

void WillRotateHandler(const ObjCCall& call)
{
    SetViewAnimationsEnabled(GetUseOSAutorotation());
    if (VeltaAppController* delegate = VeltaAppController::Shared())
        delegate->InterfaceWillChangeOrientationTo(call.orientation);
    KeyboardDelegate::StartReorientation();
    ShellPostNotification("kVeltaInterfaceWillChangeOrientation");
    CallPlatformRotationMethod(kWillRotateSelector, call);
}

void DidRotateHandler(const ObjCCall& call)
{
    VeltaAppController* delegate = VeltaAppController::Shared();
    if (delegate != nullptr && delegate->View() != nullptr)
        delegate->View()->LayoutSubviews(delegate->View()->Width(), delegate->View()->Height());
    if (delegate != nullptr)
        delegate->InterfaceDidChangeOrientationFrom(call.orientation);
    KeyboardDelegate::FinishReorientation();
    SetViewAnimationsEnabled(true);
    ShellPostNotification("kVeltaInterfaceDidChangeOrientation");
    CallPlatformRotationMethod(kDidRotateSelector, call);
}

void SizeTransitionHandler(const ObjCCall& call)
{
    ShellViewController* controller = call.controller;
    const int current = SanitizeOrientation(controller->InterfaceOrientation());
    const AffineTransform target = call.coordinator != nullptr ? call.coordinator->TargetTransform()
                                                               : AffineTransform{0, 0, 0, 0, 0, 0};
    const int next = OrientationAfterTransform(current, target);
    if ((controller->SupportedInterfaceOrientations() & (1 << SanitizeOrientation(next))) != 0)
    {
        SetViewAnimationsEnabled(GetUseOSAutorotation());
        KeyboardDelegate::StartReorientation();
        if (VeltaAppController* delegate = VeltaAppController::Shared())
            delegate->InterfaceWillChangeOrientationTo(next);
        if (call.coordinator != nullptr)
            call.coordinator->AnimateAlongsideTransition(
                [controller, current]
                {
                    controller->SetNeedsLayout();
                    if (VeltaAppController* delegate = VeltaAppController::Shared())
                        delegate->InterfaceDidChangeOrientationFrom(current);
                    KeyboardDelegate::FinishReorientation();
                    SetViewAnimationsEnabled(true);
                });
    }
    CallPlatformRotationMethod(kTransitionSelector, call);
}

// The bundle's answers, read once per process.
const std::optional<bool>& BundleStatusBarHidden()
{
    static const std::optional<bool> hidden = BundleInfo::Main().Boolean("UIStatusBarHidden");
    return hidden;
}

int BundleStatusBarStyle()
{
    static const int style = []
    {
        const std::string* text = BundleInfo::Main().Text("UIStatusBarStyle");
        return StatusBarStyleOfBundle(text != nullptr ? text->c_str() : nullptr);
    }();
    return style;
}
} // namespace

void TransitionCoordinator::CompleteTransition()
{
    std::vector<std::function<void()>> completions = std::move(m_Completions);
    m_Completions.clear();
    for (const std::function<void()>& completion : completions)
        completion();
}

ShellViewController::ShellViewController(ObjCClass& cls, std::int64_t interfaceOrientation)
    : m_Class(&cls), m_InterfaceOrientation(interfaceOrientation)
{
}

void ShellViewController::WillRotateToInterfaceOrientation(int to, double duration)
{
    ObjCCall call;
    call.controller = this;
    call.orientation = to;
    call.duration = duration;
    m_Class->Lookup(kWillRotateSelector)(call);
}

void ShellViewController::DidRotateFromInterfaceOrientation(int from)
{
    ObjCCall call;
    call.controller = this;
    call.orientation = from;
    m_Class->Lookup(kDidRotateSelector)(call);
}

void ShellViewController::ViewWillTransitionToSize(double width, double height,
                                                   TransitionCoordinator* coordinator)
{
    ObjCCall call;
    call.controller = this;
    call.width = width;
    call.height = height;
    call.coordinator = coordinator;
    m_Class->Lookup(kTransitionSelector)(call);
}

ObjCClass& UIViewControllerClass()
{
    static ObjCClass cls = []
    {
        ObjCClass platform("UIViewController", nullptr);
        platform.Define(kWillRotateSelector, &PlatformOwnRotationMethod);
        platform.Define(kDidRotateSelector, &PlatformOwnRotationMethod);
        platform.Define(kTransitionSelector, &PlatformOwnRotationMethod);
        return platform;
    }();
    return cls;
}

void CallPlatformRotationMethod(const char* selector, const ObjCCall& call)
{
    UIViewControllerClass().Lookup(selector)(call);
}

void AddViewControllerRotationHandling(ObjCClass& cls, void (*willRotate)(const ObjCCall&),
                                       void (*didRotate)(const ObjCCall&),
                                       void (*transition)(const ObjCCall&))
{
    if (GetOsVersionFlags().atLeast8 && transition != nullptr)
    {
        ObjCSetKnownInstanceMethod(cls, kTransitionSelector, transition);
        return;
    }
    ObjCSetKnownInstanceMethod(cls, kWillRotateSelector, willRotate);
    ObjCSetKnownInstanceMethod(cls, kDidRotateSelector, didRotate);
}

void SetViewAnimationsEnabled(bool enabled)
{
    s_ViewAnimationsEnabled = enabled;
}

bool ViewAnimationsEnabled()
{
    return s_ViewAnimationsEnabled;
}

ObjCClass& VeltaViewController::BaseClass()
{
    static ObjCClass cls("VeltaViewControllerBase", &UIViewControllerClass());
    return cls;
}

VeltaViewController::VeltaViewController(int fixedOrientation)
    : ShellViewController(BaseClass(), fixedOrientation != 0 ? fixedOrientation : 1),
      m_FixedOrientation(fixedOrientation)
{
    AddViewControllerRotationHandling(BaseClass(), &WillRotateHandler, &DidRotateHandler,
                                      &SizeTransitionHandler);
}

std::int32_t VeltaViewController::SupportedInterfaceOrientations() const
{
    if (m_FixedOrientation != 0)
        return 1 << m_FixedOrientation;
    if (!AutorotationEnabledEntry())
        ShellReportMisuse(
            "VeltaDefaultViewController should be used only if velta is set to autorotate");
    std::int32_t mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (IsOrientationAllowedEntry(orientation))
            mask |= 1 << orientation;
    return mask;
}

void VeltaViewController::ViewWillAppear()
{
    if (m_FixedOrientation == 0)
        return;
    if (VeltaAppController* controller = VeltaAppController::Shared())
        controller->UpdateAppOrientation(m_FixedOrientation);
}

bool StatusBarHiddenOfBundle(const bool* hidden)
{
    return hidden == nullptr || *hidden;
}

int StatusBarStyleOfBundle(const char* style)
{
    if (style == nullptr)
        return 0;
    return std::strcmp(style, "UIStatusBarStyleBlackOpaque") == 0 ||
                   std::strcmp(style, "UIStatusBarStyleBlackTranslucent") == 0
               ? 1
               : 0;
}

bool VeltaViewController::PrefersStatusBarHidden() const
{
    const std::optional<bool>& hidden = BundleStatusBarHidden();
    return StatusBarHiddenOfBundle(hidden ? &*hidden : nullptr);
}

int VeltaViewController::PreferredStatusBarStyle() const
{
    return BundleStatusBarStyle();
}

std::int32_t VeltaViewController::PreferredScreenEdgesDeferringSystemGestures() const
{
    return (DefersSystemGesturesTopEdge() ? 1 : 0) | (DefersSystemGesturesLeftEdge() ? 2 : 0) |
           (DefersSystemGesturesBottomEdge() ? 4 : 0) | (DefersSystemGesturesRightEdge() ? 8 : 0);
}

bool VeltaViewController::PrefersHomeIndicatorAutoHidden() const
{
    return GetHideHomeButton();
}
