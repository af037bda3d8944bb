#pragma once

#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
class Font;

// What a text generator lays a text out with. The record holds the font by reference, so it
// crosses to the engine field by field, never as a block.
struct TextGenerationSettings
{
    QUENIX_STRUCT(TextGenerationSettings);

public:
    Quenix::Ref<Font> font;
    Color textColor;
    std::int32_t pointSize = 0;
    float spacingFactor = 0.0f;
    bool layoutFlag1 = false;
    float pixelScale = 0.0f;
    std::int32_t styleCode = 0;
    std::int32_t anchorCode = 0;
    bool layoutFlag5 = false;
    bool bestFit = false;
    std::int32_t minBestFitSize = 0;
    std::int32_t maxBestFitSize = 0;
    bool computeBounds = false;
    std::int32_t heightOverflowMode = 0;
    std::int32_t widthOverflowMode = 0;
    Vector2 layoutExtents;
    Vector2 layoutPivot;
    bool layoutFlag4 = false;

    // Equal for reuse: floats nearly equal, the rest exactly, the font by engine-object
    // equality; layoutFlag4 takes no part.
    bool SameAs(const TextGenerationSettings& other) const;
};
} // namespace VeltaEngine
