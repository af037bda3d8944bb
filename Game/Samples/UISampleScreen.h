#pragma once

#include <cstdint>
#include <vector>

namespace Quenix
{
class Image;
}

// The sample content's canvas screen, Game.UISampleScreen: at start it builds, through the script
// API only, an orthographic camera and a world canvas that covers its view one canvas unit to a
// screen pixel, and on the canvas a title laid out by a text generator in the built-in font, an
// image of a script-made texture and a button with a label. A touch that ends on the button counts
// a tap, turns the button orange and is logged.
void RegisterUISampleScreen(Quenix::Image& image);

// The colours the screen draws with, 8-bit RGB.
struct UISampleScreenColour
{
    std::uint8_t r, g, b;
};
inline constexpr UISampleScreenColour kUISampleBackground{26, 26, 77};
inline constexpr UISampleScreenColour kUISampleImage{0, 160, 128};
inline constexpr UISampleScreenColour kUISampleButton{128, 128, 128};
inline constexpr UISampleScreenColour kUISampleButtonTapped{255, 128, 0};
inline constexpr const char* kUISampleTitle = "Velta UI";

// Screen pixels, origin at the bottom left.
struct UISampleScreenBox
{
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// What the screen built, for checking its frames: the boxes in screen pixels, the title's character
// cells along its line (cursor x and advance, screen pixels) and the title's font size.
struct UISampleScreenLayout
{
    bool built = false;
    UISampleScreenBox title, image, button;
    std::vector<float> titleCellX, titleCellWidth;
    std::int32_t titleFontSize = 0;
    std::int32_t taps = 0;
};
const UISampleScreenLayout& UISampleScreenState();
