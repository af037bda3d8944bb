#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TextRendering
{
enum FormatChangeFlags : std::int32_t
{
    kFormatBold = 1 << 0,
    kFormatItalic = 1 << 1,
    kFormatColor = 1 << 2,
    kFormatSize = 1 << 3,
    kFormatMaterial = 1 << 4,
    kFormatQuad = 1 << 5,
    kFormatClosing = 1 << 15,
};

// One markup tag of a text: where it stands (its '<' and its length in characters) and what it
// changes from there on.
struct FormatChange
{
    std::int32_t start = 0;
    std::int32_t length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    std::int32_t size = 0;
    std::int32_t material = 0;
    Rectf quad{0.0f, 0.0f, 1.0f, 1.0f};
    std::int32_t flags = 0;
};

// Fills `changes` with the tags of the UTF-16 text; leaves it empty when the tags do not nest
// properly, so that the text is then drawn as it stands.
void ParseRichText(const std::uint16_t* text, std::int32_t length,
                   std::vector<FormatChange>& changes);

// The tag index (0 "b" ... 9 "height") whose name follows the '<' at `position`, or -1; the
// position moves past the name.
int ParseRichTextTag(const std::uint16_t* text, std::int32_t length, std::int32_t& position,
                     bool& closing);
// The value after the '=' at `position`, each unit as one byte, quotes removed; the position
// ends on the character that stopped the value.
std::string ParseTagValue(const std::uint16_t* text, std::int32_t length, std::int32_t& position,
                          bool stopAtSpace);
bool ValidateFormatChanges(const std::vector<FormatChange>& changes);
} // namespace TextRendering
