// Rotation handlers installed on the view-controller classes, the size-transition path and
// the orientation transform of views that their controller does not rotate.
#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerSession.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VeltaViewControllerBaseiOS.h"
#include "Classes/Velta/ObjCRuntime.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/OsVersion.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
int s_Calls = 0;
void CountingMethod(const ObjCCall&)
{
    ++s_Calls;
}

TEST(ObjCRuntimeTest, AnInstalledMethodOverridesTheInheritedOneInItsClassOnly)
{
    ObjCClass root("Root", nullptr);
    root.Define("run", [](const ObjCCall&) {});
    ObjCClass child("Child", &root);
    ObjCSetKnownInstanceMethod(child, "run", &CountingMethod);
    EXPECT_TRUE(child.DefinesOwn("run"));
    EXPECT_FALSE(root.Lookup("run") == &CountingMethod);
    s_Calls = 0;
    child.Lookup("run")(ObjCCall());
    EXPECT_EQ(s_Calls, 1);
}

TEST(ObjCRuntimeDeathTest, InstallingAnUnknownMethodStops)
{
    ObjCClass cls("Lonely", nullptr);
    EXPECT_DEATH(ObjCSetKnownInstanceMethod(cls, "nothing", &CountingMethod), "m");
}

struct ViewCase
{
    std::int64_t controller;
    int orientation;
    bool atLeast8;
    double width;
    double height;
};

TEST(ApplyOrientationTransformTest, TheViewTakesTheOrientationsBoundsAndTransform)
{
    const ViewCase cases[] = {
        {1, 3, true, 667, 375},  // portrait controller, landscape view: the sides swap
        {1, 1, true, 375, 667},  // no turn
        {3, 3, true, 667, 375},  // already in landscape
        {1, 4, false, 667, 375}, // before 8.0 the turn is from portrait
        {7, 2, true, 375, 667},  // an unknown controller orientation counts as portrait
    };
    for (const ViewCase& c : cases)
    {
        GetOsVersionFlags().atLeast8 = c.atLeast8;
        ViewGeometry view{AffineTransform(), 375, 667};
        if (c.controller == 3 && c.orientation == 3)
            view = ViewGeometry{AffineTransform(), 667, 375};
        ApplyOrientationTransform(c.controller, view, c.orientation);
        EXPECT_NEAR(view.width, c.width, 1e-9) << c.controller << "->" << c.orientation;
        EXPECT_NEAR(view.height, c.height, 1e-9) << c.controller << "->" << c.orientation;
    }
    // Applying the same orientation again keeps the bounds.
    GetOsVersionFlags().atLeast8 = true;
    ViewGeometry view{AffineTransform(), 375, 667};
    ApplyOrientationTransform(1, view, 3);
    ApplyOrientationTransform(1, view, 3);
    EXPECT_NEAR(view.width, 667, 1e-9);
    EXPECT_NEAR(std::atan2(view.transform.b, view.transform.a), M_PI / 2.0, 1e-9);
}

// A delegate without a window: its orientation follows the handlers.
class RotationHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetIPhoneScreenState() = IPhoneScreenState();
        KeyboardDelegate::Destroy();
    }
    void TearDown() override { GetOsVersionFlags() = OsVersionFlags(); }

    PlayerCommandLine m_CommandLine;
    PlayerSession m_Session{m_CommandLine, "velta-player"};
    VeltaAppController m_Delegate{m_Session};
};

TEST_F(RotationHandlerTest, BeforeEightTheWillAndDidPairTurnTheDelegate)
{
    GetOsVersionFlags().atLeast8 = false;
    VeltaViewController controller(3);
    controller.WillRotateToInterfaceOrientation(3, 0.3);
    EXPECT_EQ(m_Delegate.InterfaceOrientation(), 3);
    controller.DidRotateFromInterfaceOrientation(1);
    EXPECT_TRUE(ViewAnimationsEnabled());
    EXPECT_EQ(controller.PlatformRotationCalls(), 2);
}

TEST_F(RotationHandlerTest, ASizeTransitionToASupportedOrientationTurnsTheDelegateOnCompletion)
{
    GetOsVersionFlags().atLeast8 = true;
    VeltaViewController controller(3);
    controller.SetInterfaceOrientation(1);
    // Portrait turned by 90 degrees is landscape right, which this controller supports.
    TransitionCoordinator coordinator(RotationTransform(M_PI / 2.0));
    controller.ViewWillTransitionToSize(667, 375, &coordinator);
    EXPECT_EQ(m_Delegate.InterfaceOrientation(), 3);
    EXPECT_EQ(controller.LayoutRequests(), 0);
    coordinator.CompleteTransition();
    EXPECT_EQ(controller.LayoutRequests(), 1);
    EXPECT_TRUE(ViewAnimationsEnabled());
    EXPECT_EQ(controller.PlatformRotationCalls(), 1);
}

TEST_F(RotationHandlerTest, ASizeTransitionToAnUnsupportedOrientationOnlyReachesThePlatform)
{
    GetOsVersionFlags().atLeast8 = true;
    m_Delegate.InterfaceWillChangeOrientationTo(1);
    VeltaViewController controller(1);
    TransitionCoordinator coordinator(RotationTransform(-M_PI / 2.0));
    controller.ViewWillTransitionToSize(667, 375, &coordinator);
    coordinator.CompleteTransition();
    EXPECT_EQ(m_Delegate.InterfaceOrientation(), 1);
    EXPECT_EQ(controller.LayoutRequests(), 0);
    EXPECT_EQ(controller.PlatformRotationCalls(), 1);
    // Without a coordinator the transition turns nothing.
    controller.ViewWillTransitionToSize(375, 667, nullptr);
    EXPECT_EQ(m_Delegate.InterfaceOrientation(), 1);
}

TEST(StatusBarTest, TheBundleDecidesHiddenAndStyle)
{
    const bool no = false;
    const bool yes = true;
    EXPECT_TRUE(StatusBarHiddenOfBundle(nullptr));
    EXPECT_TRUE(StatusBarHiddenOfBundle(&yes));
    EXPECT_FALSE(StatusBarHiddenOfBundle(&no));
    const std::pair<const char*, int> styles[] = {{nullptr, 0},
                                                  {"UIStatusBarStyleBlackOpaque", 1},
                                                  {"UIStatusBarStyleBlackTranslucent", 1},
                                                  {"UIStatusBarStyleDefault", 0}};
    for (const auto& [style, expected] : styles)
        EXPECT_EQ(StatusBarStyleOfBundle(style), expected) << (style ? style : "(none)");
}
} // namespace
