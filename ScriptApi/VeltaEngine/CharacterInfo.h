#pragma once

#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
// The metrics of one glyph of a font's texture, as Font.GetCharacterInfo fills them: the
// character, its texture rectangle, its quad in pixels relative to the pen, its advance, the
// size and style they are for and whether the glyph is stored rotated.
struct CharacterInfo
{
    QUENIX_STRUCT(CharacterInfo);

public:
    std::int32_t index = 0;
    Rect uv;
    Rect vert;
    float advance = 0.0f;
    std::int32_t size = 0;
    std::int32_t style = 0;
    bool flipped = false;

    // Float-to-int conversions truncate toward zero; sums are taken in float first.
    std::int32_t WholeAdvance() const;
    std::int32_t VertXWhole() const;
    std::int32_t VertXEndWhole() const;
    std::int32_t VertYWhole() const;
    std::int32_t VertYEndWhole() const;
    Vector2 UvCornerLowLow() const;
    Vector2 UvCornerHighLow() const;
    Vector2 UvCornerHighHigh() const;
    Vector2 UvCornerLowHigh() const;
    // The texture corners of the glyph quad in drawing order; a flipped glyph swaps 1 and 3.
    Vector2 QuadUv0() const { return UvCornerLowLow(); }
    Vector2 QuadUv1() const { return flipped ? UvCornerLowHigh() : UvCornerHighLow(); }
    Vector2 QuadUv2() const { return UvCornerHighHigh(); }
    Vector2 QuadUv3() const { return flipped ? UvCornerHighLow() : UvCornerLowHigh(); }
};
static_assert(sizeof(CharacterInfo) == 52, "CharacterInfo crosses internal calls as 52 bytes");
} // namespace VeltaEngine
