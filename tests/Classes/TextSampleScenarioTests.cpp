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

#include <png.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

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

// A captured frame's pixels, RGBA rows from the top; empty when it cannot be read.
struct Frame
{
    std::uint32_t width = 0, height = 0;
    std::vector<png_byte> pixels;
};

Frame ReadFrame(const std::string& path)
{
    Frame frame;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return frame;
    image.format = PNG_FORMAT_RGBA;
    frame.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr) == 0)
    {
        frame.pixels.clear();
        return frame;
    }
    frame.width = image.width;
    frame.height = image.height;
    return frame;
}

// How many pixels of the rectangle (in frame pixels, from the top left) differ between frames.
int DifferingPixels(const Frame& a, const Frame& b, std::uint32_t x0, std::uint32_t y0, std::uint32_t w,
                    std::uint32_t h)
{
    int differing = 0;
    for (std::uint32_t y = y0; y < y0 + h && y < a.height; ++y)
        for (std::uint32_t x = x0; x < x0 + w && x < a.width; ++x)
        {
            const std::size_t at = (std::size_t(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.pixels[at + c]) - int(b.pixels[at + c])) > 8)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// The share of the rectangle's pixels that are light (every colour channel above 150), or with
// `yellow`, light in red and green but not in blue.
double LightShare(const Frame& frame, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h,
                  bool yellow = false)
{
    int light = 0;
    for (std::uint32_t y = y0; y < y0 + h && y < frame.height; ++y)
        for (std::uint32_t x = x0; x < x0 + w && x < frame.width; ++x)
        {
            const std::size_t at = (std::size_t(y) * frame.width + x) * 4;
            const bool blue = frame.pixels[at + 2] > 150;
            light += frame.pixels[at] > 150 && frame.pixels[at + 1] > 150 && blue != yellow ? 1 : 0;
        }
    return double(light) / double(w * h);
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

// The press shows in the captured frames: the counting label ("Presses: 0", then "Presses: 1")
// is drawn differently after the tap, while the label above the window is not; the canvas
// text, the TextMesh and the GUIText are drawn as glyphs.
void ExpectATapToChangeTheNextFramesLabel(const std::string& device, bool headless)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("velta-text-sample-frames-" + device + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    Scenario scenario;
    scenario.arguments = {"--data", TextSampleFolder(), "--gfx", device, "--frames", "20",
                          "--frame-time", "0.02", "--capture-frames", folder.string()};
    if (headless)
        scenario.arguments.push_back("--headless");
    scenario.beforeRun = [](VeltaAppController&) {
        RegisterScriptApiClasses();
        RegisterGameScripts();
    };
    scenario.tick = [](long tick, VeltaAppController&) {
        if (tick == 4)
            PlatformTestInput::InjectTouch(5, 0, 88.0f, 110.0f);
        if (tick == 6)
            PlatformTestInput::InjectTouch(5, 3, 88.0f, 110.0f);
    };
    scenario.after = [folder](int, VeltaAppController&) {
        Check(GUISamplePresses() == 1, "one press, seen " + std::to_string(GUISamplePresses()));
        const Frame before = ReadFrame((folder / "frame_00003.png").string());
        const Frame after = ReadFrame((folder / "frame_00020.png").string());
        Check(!before.pixels.empty() && !after.pixels.empty() && before.width == after.width &&
                  before.height == after.height,
              "frames 3 and 20 were captured");
        if (before.pixels.empty() || after.pixels.empty() || before.width != after.width)
            return;
        // The counting label spans (56, 120) to (356, 152), the top label (32, 32) to (432, 64).
        const bool changed = DifferingPixels(before, after, 56, 120, 300, 32) > 20;
        const bool kept = DifferingPixels(before, after, 32, 32, 400, 32) == 0;
        Check(changed, "the counting label changed (frames kept in " + folder.string() + ")");
        Check(kept, "the top label stayed as it was (frames kept in " + folder.string() + ")");
        // The white overlay canvas text "Plain canvas text" spans about (272, 405) to (480, 435):
        // drawn as glyphs it lights a part of that box, drawn as solid glyph boxes most of it.
        const double share = LightShare(after, 272, 405, 208, 30);
        Check(share > 0.05 && share < 0.4, "the canvas text is drawn as glyphs, light share " + std::to_string(share));
        // The yellow TextMesh "TextMesh" spans about (236, 900) to (512, 952) in the world camera.
        const double mesh = LightShare(after, 236, 900, 276, 52, true);
        Check(mesh > 0.14 && mesh < 0.35, "the TextMesh is drawn as glyphs, yellow share " + std::to_string(mesh));
        // The GUI layer's white "GUIText" spans about (318, 1212) to (434, 1244).
        const double element = LightShare(after, 318, 1212, 116, 32);
        Check(element > 0.1 && element < 0.5, "the GUIText is drawn, light share " + std::to_string(element));
        if (changed && kept)
            std::filesystem::remove_all(folder);
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

// In a window on the GL ES device, whose frames are read back from the window's surface: each
// captured frame is the one just rendered, not the first one again.
TEST(TextSampleScenarioTest, ATapOnTheButtonChangesTheNextFramesLabelOnGLES)
{
    ExpectATapToChangeTheNextFramesLabel("gles", false);
}

#ifdef VELTA_LAVAPIPE_ICD
// Headless on the Metal device (Mesa's software Vulkan driver).
TEST(TextSampleScenarioTest, ATapOnTheButtonChangesTheNextFramesLabel)
{
    setenv("VK_ICD_FILENAMES", VELTA_LAVAPIPE_ICD, 1);
    ExpectATapToChangeTheNextFramesLabel("metal", true);
}
#endif
} // namespace
