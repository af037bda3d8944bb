// The display link's frame interval and the shell's misuse of view controllers, which stops
// the process with the fixed texts.
#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerSession.h"
#include "Classes/UI/VeltaViewControllerBaseiOS.h"
#include "Classes/VeltaAppController.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{
TEST(DisplayLinkIntervalTest, TheIntervalDividesTheScreenRate)
{
    const std::pair<int, int> cases[] = {{30, 2}, {20, 3}, {45, 1}, {60, 1}, {120, 1}, {0, 1}, {-1, 1}};
    for (const auto& [rate, interval] : cases)
        EXPECT_EQ(VeltaAppController::FrameIntervalForRate(rate), interval) << rate;
}

TEST(ViewControllerTest, FixedControllersSupportTheirOrientationOnly)
{
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_EQ(VeltaViewController(orientation).SupportedInterfaceOrientations(),
                  1 << orientation);
}

TEST(ViewControllerDeathTest, TheAutorotatingControllerWithoutAutorotationStops)
{
    GetIPhoneScreenState() = IPhoneScreenState();
    EXPECT_DEATH(VeltaViewController(0).SupportedInterfaceOrientations(),
                 "VeltaDefaultViewController should be used only if velta is set to autorotate");
}

TEST(ViewControllerDeathTest, ARootControllerForNoOrientationStops)
{
    EXPECT_DEATH(
        {
            PlayerCommandLine commandLine;
            PlayerSession session(commandLine, "velta-player");
            VeltaAppController controller(session);
            controller.CreateRootViewControllerForOrientation(0);
        },
        "Bad UIInterfaceOrientation provided");
}
} // namespace
