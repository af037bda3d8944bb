#pragma once

#include <cstddef>
#include <cstdint>

namespace TextRendering
{
class Font;
}

// The entry point of the fuzz target for the text generator, shared with the test that replays
// its corpus under the sanitizers.
enum class TextGeneratorFuzzResult
{
    kBroken = 0,   // a promise was broken: the caller aborts
    kLaidOut = 1,  // the settings and text were laid out
    kRefused = 2,  // too few bytes for the settings
};

// The first kTextGeneratorFuzzHeaderSize bytes are generation settings (sizes, scale, spacing,
// style, the flags, best-fit bounds, anchor, raw float extents and the pivot); the rest is the
// text as little-endian UTF-16 units, lone surrogates and all, cut to kTextGeneratorFuzzMaxUnits.
// Lays the text out with the font and checks that the layout stays within what the text can
// make: whole quads, at most four vertices and one character record per unit plus one.
inline constexpr std::size_t kTextGeneratorFuzzHeaderSize = 24;
inline constexpr std::size_t kTextGeneratorFuzzMaxUnits = 4096;
TextGeneratorFuzzResult ReadTextGeneratorFuzzInput(const std::uint8_t* data, std::size_t size,
                                                   TextRendering::Font& font);
