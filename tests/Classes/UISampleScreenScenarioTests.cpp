// The sample's canvas screen end to end: script code builds a world canvas with a title, an image
// and a button through the script API; the player renders it on the GL ES device into its window
// (off screen), the presented frames are read back, and a touch injected on the button turns it
// orange in the next frames.
#include "SceneBehaviour.h"
#include "ShellScenarioFixture.h"

#include "Game/GameScriptRegistration.h"
#include "Game/Samples/UISampleScreen.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using shell_scenario::Check;
using shell_scenario::Scenario;

namespace
{
constexpr const char* kFrames = "ui-sample-frames";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Frame
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // Screen pixels from the bottom left, as the layout gives them.
    const std::uint8_t* At(int x, int y) const
    {
        return &rgba[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
    }
    bool Is(int x, int y, const UISampleScreenColour& colour) const
    {
        const std::uint8_t* pixel = At(x, y);
        return std::abs(pixel[0] - colour.r) <= 2 && std::abs(pixel[1] - colour.g) <= 2 &&
               std::abs(pixel[2] - colour.b) <= 2;
    }
    // Title ink: white text over the dark background.
    bool IsInk(int x, int y) const { return At(x, y)[1] > kUISampleBackground.g + 60; }
};

Frame ReadFrame(long number)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s/frame_%05ld.png", kFrames, number);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Frame frame;
    if (!png_image_begin_read_from_file(&image, name))
        return frame;
    image.format = PNG_FORMAT_RGBA;
    frame.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, frame.rgba.data(), 0, nullptr))
        return Frame();
    frame.width = int(image.width);
    frame.height = int(image.height);
    return frame;
}

// The points of a box a few pixels in from its edges, and its centre.
std::vector<std::pair<int, int>> InnerPoints(const UISampleScreenBox& box)
{
    const int x0 = int(box.xMin) + 4, x1 = int(box.xMax) - 5, y0 = int(box.yMin) + 4, y1 = int(box.yMax) - 5;
    return {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {(x0 + x1) / 2, (y0 + y1) / 2}};
}

// The button's fill beside its label.
std::vector<std::pair<int, int>> ButtonFillPoints(const UISampleScreenBox& box)
{
    const int y = int((box.yMin + box.yMax) / 2);
    return {{int(box.xMin) + 6, y}, {int(box.xMax) - 7, y}, {int(box.xMin) + 6, int(box.yMax) - 6}};
}

bool ColumnHasInk(const Frame& frame, int x, const UISampleScreenBox& box)
{
    for (int y = int(box.yMin); y < int(box.yMax); ++y)
        if (frame.IsInk(x, y))
            return true;
    return false;
}

// DejaVu Sans's advances at the pixel size, by FreeType.
std::vector<float> DejaVuAdvances(const std::string& text, int pixelSize)
{
    std::vector<float> advances;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return advances;
    if (FT_New_Face(library, kDejaVuSans, 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0)
        for (char character : text)
            if (FT_Load_Char(face, FT_ULong(character), FT_LOAD_DEFAULT) == 0)
                advances.push_back(float(face->glyph->advance.x) / 64.0f);
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advances;
}

void CheckTitle(const Frame& frame, const UISampleScreenLayout& layout)
{
    const std::string title = kUISampleTitle;
    // The generator's cells: one per character and one for the cursor after the last.
    Check(layout.titleCellX.size() == title.size() + 1,
          "a cell per title character and the end, seen " + std::to_string(layout.titleCellX.size()));
    if (layout.titleCellX.size() != title.size() + 1)
        return;
    // The layout is DejaVu Sans's: each cell is the glyph's advance at the title's size.
    const std::vector<float> advances = DejaVuAdvances(title, layout.titleFontSize);
    Check(advances.size() == title.size(), "FreeType measured the title");
    for (std::size_t i = 0; i < advances.size(); ++i)
        Check(std::fabs(layout.titleCellWidth[i] - advances[i]) <= 1.0f,
              "cell " + std::to_string(i) + " is DejaVu's advance: " + std::to_string(layout.titleCellWidth[i]) +
                  " vs " + std::to_string(advances[i]));
    // Ink in every letter's cell, none in the middle of the space, none outside the line.
    for (std::size_t i = 0; i < title.size(); ++i)
    {
        const int from = int(std::lround(layout.titleCellX[i])), to = int(layout.titleCellX[i] + layout.titleCellWidth[i]);
        bool ink = false;
        for (int x = from; x < to && !ink; ++x)
            ink = ColumnHasInk(frame, x, layout.title);
        if (title[i] != ' ')
            Check(ink, std::string("ink in the cell of '") + title[i] + "'");
        else
            Check(!ColumnHasInk(frame, (from + to) / 2, layout.title), "no ink in the middle of the space");
    }
    const int lineStart = int(layout.titleCellX.front()) - 2;
    const int lineEnd = int(layout.titleCellX[title.size() - 1] + layout.titleCellWidth[title.size() - 1]) + 2;
    for (int x = int(layout.title.xMin); x < int(layout.title.xMax); ++x)
        if (x < lineStart || x > lineEnd)
            Check(!ColumnHasInk(frame, x, layout.title), "no ink beside the line at x " + std::to_string(x));
    // The glyphs are centred in the title's box, vertically too.
    int inkTop = -1, inkBottom = -1;
    for (int y = int(layout.title.yMin); y < int(layout.title.yMax); ++y)
        for (int x = lineStart; x <= lineEnd; ++x)
            if (frame.IsInk(x, y))
            {
                inkBottom = inkBottom < 0 ? y : inkBottom;
                inkTop = y;
            }
    Check(inkBottom > int(layout.title.yMin) && inkTop < int(layout.title.yMax) - 1 &&
              inkTop - inkBottom > layout.titleFontSize / 2,
          "the title's glyphs stand inside its box, " + std::to_string(inkBottom) + " to " + std::to_string(inkTop));
}

// The title's box of the frame, top row first.
RgbaImage TitleImage(const Frame& frame, const UISampleScreenBox& box)
{
    RgbaImage title{int(box.xMax - box.xMin), int(box.yMax - box.yMin), {}};
    for (int row = 0; row < title.height; ++row)
    {
        const std::uint8_t* from = frame.At(int(box.xMin), int(box.yMax) - 1 - row);
        title.pixels.insert(title.pixels.end(), from, from + std::size_t(title.width) * 4);
    }
    return title;
}

void CheckFrames(const UISampleScreenLayout& layout)
{
    const Frame before = ReadFrame(5), after = ReadFrame(14);
    Check(before.width > 0 && after.width > 0, "frames 5 and 14 were captured");
    if (before.width == 0 || after.width == 0)
        return;
    Check(before.Is(10, 10, kUISampleBackground) && before.Is(before.width - 10, before.height - 10, kUISampleBackground),
          "the camera's background around the canvas");
    for (const auto& [x, y] : InnerPoints(layout.image))
        Check(before.Is(x, y, kUISampleImage), "the image's texture at " + std::to_string(x) + ", " + std::to_string(y));
    for (const auto& [x, y] : ButtonFillPoints(layout.button))
    {
        Check(before.Is(x, y, kUISampleButton), "the button is grey before the tap");
        Check(after.Is(x, y, kUISampleButtonTapped), "the button is orange after the tap");
    }
    // The black label in the middle of the button.
    const int middleY = int((layout.button.yMin + layout.button.yMax) / 2);
    bool label = false;
    for (int x = int(layout.button.xMin); x < int(layout.button.xMax) && !label; ++x)
        label = before.At(x, middleY)[1] < 40;
    Check(label, "the button's label is drawn over it");
    CheckTitle(before, layout);
    // The glyphs' shapes, antialiased, as the engine drew them when this test was written.
    const ::testing::AssertionResult title = MatchesReferenceImage(TitleImage(before, layout.title), "ui-sample-title");
    Check(bool(title), title.message());
}

// The window's points are half its pixels, from the top left.
void TouchButton(std::int32_t phase, const UISampleScreenBox& button)
{
    const float screenHeight = float(GetScreenManagerPointer()->GetHeight());
    const float x = (button.xMin + button.xMax) / 4, y = (screenHeight - (button.yMin + button.yMax) / 2) / 2;
    PlatformTestInput::InjectTouch(5, phase, x, y);
}

TEST(UISampleScreenScenarioTest, TheScriptBuiltCanvasIsDrawnAndItsButtonAnswersATap)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--gfx", "metal", "--frames", "14", "--frame-time", "0.02", "--capture-frames", kFrames};
    scenario.beforeRun = [](VeltaAppController&) {
        std::system((std::string("rm -rf ") + kFrames).c_str());
#ifdef VELTA_LAVAPIPE_ICD
        setenv("VK_ICD_FILENAMES", VELTA_LAVAPIPE_ICD, 1);
#endif
        RegisterScriptApiClasses();
        RegisterGameScripts();
    };
    scenario.tick = [](long tick, VeltaAppController&) {
        const UISampleScreenLayout& layout = UISampleScreenState();
        if (tick == 1)
            AddGameBehaviour("UISampleScreen");
        if (tick == 6)
        {
            Check(layout.built, "the screen was built");
            TouchButton(0, layout.button);
        }
        if (tick == 8)
        {
            Check(layout.taps == 0, "no tap while the touch is down");
            TouchButton(3, layout.button);
        }
        if (tick == 11)
            Check(layout.taps == 1, "one tap after the touch ended, seen " + std::to_string(layout.taps));
    };
    scenario.after = [](int exitCode, VeltaAppController&) {
        Check(exitCode == 0, "exit code 0");
        CheckFrames(UISampleScreenState());
    };
    EXPECT_SCENARIO_PASSES(scenario);
}
} // namespace
