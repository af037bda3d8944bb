#pragma once

namespace Quenix
{
class Image;
}

// The text sample's canvas text, Game.CanvasTextSample: lays its text out with its font (the
// built-in one when it has none) over its
// rectangle (rich text, wrapping and best fit as its fields say) and gives the glyph quads to
// its canvas renderer with the font's material, again each frame after the updates.
void RegisterCanvasTextSample(Quenix::Image& image);
