// The sample's debug overlay end to end on the sample content: an immediate-mode GUI placed by
// the automatic layout answers a tap on its button, injected as a touch, through the emulated
// mouse and the GUI's input events.
#include "SceneBehaviour.h"
#include "ShellScenarioFixture.h"

#include "Game/GameScriptRegistration.h"
#include "Game/Samples/DebugOverlay.h"
#include "ScriptApi/ScriptApiRegistration.h"

using shell_scenario::Check;
using shell_scenario::Scenario;

namespace
{
TEST(DebugOverlayScenarioTest, TheOverlaysButtonAnswersATap)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "14", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController&) {
        RegisterScriptApiClasses();
        RegisterGameScripts();
    };
    scenario.tick = [](long tick, VeltaAppController&) {
        if (tick == 1)
            AddGameBehaviour("DebugOverlay");
        // The button takes the top left 300 x 100 pixels: (50, 25) in window points.
        if (tick == 4)
            PlatformTestInput::InjectTouch(9, 0, 50.0f, 25.0f);
        if (tick == 6)
        {
            Check(DebugOverlayTaps() == 0, "no tap while the touch is down");
            PlatformTestInput::InjectTouch(9, 3, 50.0f, 25.0f);
        }
        if (tick == 9)
            Check(DebugOverlayTaps() == 1, "one tap after the touch ended, seen " + std::to_string(DebugOverlayTaps()));
        // A touch outside the button is no tap.
        if (tick == 10)
            PlatformTestInput::InjectTouch(10, 0, 300.0f, 300.0f);
        if (tick == 11)
            PlatformTestInput::InjectTouch(10, 3, 300.0f, 300.0f);
        if (tick == 13)
            Check(DebugOverlayTaps() == 1, "the tap outside was ignored");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}
} // namespace
