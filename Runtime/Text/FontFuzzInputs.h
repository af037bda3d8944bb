#pragma once

#include <cstddef>
#include <cstdint>

// The entry point of the fuzz target for stored fonts and font files, shared with the test that
// replays its corpus under the sanitizers.
enum class FontFuzzResult
{
    kBroken = 0,  // a promise was broken: the caller aborts
    kRead = 1,    // the stored font had glyphs, or the bytes opened as a face with glyphs
    kRefused = 2, // neither, safely
};

// Reads the bytes as a stored font (plain byte order, then swapped), activates it with a glyph
// texture of its own and lays out rich text with it, and writes it again; then opens the same
// bytes as the embedded font file of a dynamic font and renders glyphs in every style. Installed
// fonts are hidden while it runs (the platform's finder is back afterwards). Needs the object
// model with the texture, shader, mesh and text classes and a device.
FontFuzzResult ReadFontFuzzInput(const std::uint8_t* data, std::size_t size);
