#include "Classes/UI/VeltaViewControllerBaseiOS.h"

#include "Classes/ShellPlatform.h"
#include "Classes/VeltaAppController.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

VeltaViewController::VeltaViewController(int fixedOrientation)
    : m_FixedOrientation(fixedOrientation), m_InterfaceOrientation(fixedOrientation != 0 ? fixedOrientation : 1)
{
}

std::int32_t VeltaViewController::SupportedInterfaceOrientations() const
{
    if (m_FixedOrientation != 0)
        return 1 << m_FixedOrientation;
    if (!AutorotationEnabledEntry())
        ShellReportMisuse("VeltaDefaultViewController should be used only if velta is set to autorotate");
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

std::int32_t VeltaViewController::PreferredScreenEdgesDeferringSystemGestures() const
{
    return (DefersSystemGesturesTopEdge() ? 1 : 0) | (DefersSystemGesturesLeftEdge() ? 2 : 0) |
           (DefersSystemGesturesBottomEdge() ? 4 : 0) | (DefersSystemGesturesRightEdge() ? 8 : 0);
}

bool VeltaViewController::PrefersHomeIndicatorAutoHidden() const
{
    return GetHideHomeButton();
}
