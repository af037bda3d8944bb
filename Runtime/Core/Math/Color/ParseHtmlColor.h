#pragma once

struct ColorRGBA32;

// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal digits of either case) or one of
// the engine's colour names (ASCII case ignored). out is set to opaque white first and keeps
// that value when the text is refused; null is refused.
bool ParseHtmlColor(const char* text, ColorRGBA32& out);
