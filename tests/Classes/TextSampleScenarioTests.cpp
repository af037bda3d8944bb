// The text sample end to end: the player loads the default skin from the built-in resources,
// with the styles the resources writer stored, and the sample's immediate-mode button answers a
// tap injected as a touch, so that its label counts one press.
#include "ShellScenarioFixture.h"

#include "Game/GameScriptRegistration.h"
#include "Game/Samples/GUISample.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/IMGUI/BuiltinGUISkin.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"

using shell_scenario::Check;
using shell_scenario::Scenario;

namespace
{
std::string TextSampleFolder()
{
    return shell_scenario::SampleDataFolder() + "/gui";
}

std::string Text(const Quenix::String& value)
{
    return value.IsNull() ? std::string() : Quenix::ToUtf8(value);
}

std::string BackgroundName(const Quenix::Ref<VeltaEngine::GUIStyle>& style)
{
    Quenix::Ref<VeltaEngine::Texture2D> background = style->get_normal()->get_background();
    return background.Get() != nullptr ? Text(background->get_name()) : std::string("(none)");
}

void CheckTheDefaultSkin()
{
    auto* behaviour = static_cast<QuenixBehaviour*>(GetBuiltinGUISkin(0));
    Check(behaviour != nullptr, "the built-in skin loads");
    if (behaviour == nullptr)
        return;
    auto* skin = static_cast<VeltaEngine::GUISkin*>(behaviour->GetInstance());
    Check(skin != nullptr && std::string(behaviour->GetScriptClass()->name) == "GUISkin",
          "the skin is a GUISkin script object");
    if (skin == nullptr)
        return;
    Quenix::Ref<VeltaEngine::GUIStyle> button = skin->get_button();
    Check(BackgroundName(button) == "button", "the button's background, seen " + BackgroundName(button));
    Check(button->get_alignment() == 4, "the button's text is centred");
    Check(button->get_border()->get_left() == 4, "the button's border");
    Quenix::Ref<VeltaEngine::GUIStyle> window = skin->FindStyle(Quenix::StringFromUtf8("window"));
    Check(window.Get() != nullptr && BackgroundName(window) == "window", "the custom window style");
    Check(skin->get_label()->get_wordWrap(), "the label style wraps");
}

TEST(TextSampleScenarioTest, TheDefaultSkinLoadsAndTheButtonCountsATap)
{
    Scenario scenario;
    scenario.arguments = {"--data", TextSampleFolder(), "--headless", "--frames", "12", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController&) {
        RegisterScriptApiClasses();
        RegisterGameScripts();
    };
    scenario.tick = [](long tick, VeltaAppController&) {
        if (tick == 2)
            CheckTheDefaultSkin();
        // The button spans (56, 180) to (296, 260) in pixels: (88, 110) in window points.
        if (tick == 4)
            PlatformTestInput::InjectTouch(5, 0, 88.0f, 110.0f);
        if (tick == 6)
        {
            Check(GUISamplePresses() == 0, "no press while the touch is down");
            PlatformTestInput::InjectTouch(5, 3, 88.0f, 110.0f);
        }
        if (tick == 9)
            Check(GUISamplePresses() == 1, "one press after the touch ended, seen " + std::to_string(GUISamplePresses()));
    };
    EXPECT_SCENARIO_PASSES(scenario);
}
} // namespace
