#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cmath>
#include <cstdint>

// How a sprite renderer lays its sprite out when drawn sliced or tiled, in local units: the
// border (left, bottom, right, top), the normalized pivot, the sprite's own size and the drawn
// size, the draw mode and the adaptive tiling settings. 2D colliders keep a copy to follow the
// drawing.
struct SpriteTilingProperty
{
    Vector4f border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f pivot{0.0f, 0.0f};
    Vector2f oldSize{0.0f, 0.0f};
    Vector2f newSize{0.0f, 0.0f};
    std::int32_t drawMode = 0;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0.0f;

    // Exact on everything but the threshold, which may differ by 1e-6.
    friend bool operator==(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
    {
        return a.border.x == b.border.x && a.border.y == b.border.y && a.border.z == b.border.z &&
               a.border.w == b.border.w && a.pivot.x == b.pivot.x && a.pivot.y == b.pivot.y &&
               a.oldSize.x == b.oldSize.x && a.oldSize.y == b.oldSize.y &&
               a.newSize.x == b.newSize.x && a.newSize.y == b.newSize.y &&
               a.drawMode == b.drawMode && a.adaptiveTiling == b.adaptiveTiling &&
               std::fabs(a.adaptiveTilingThreshold - b.adaptiveTilingThreshold) <= 1e-6f;
    }
    friend bool operator!=(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
    {
        return !(a == b);
    }

    static const char* TypeName() { return "SpriteTilingProperty"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(border, "border");
        transfer.Transfer(pivot, "pivot");
        transfer.Transfer(oldSize, "oldSize");
        transfer.Transfer(newSize, "newSize");
        transfer.Transfer(adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(drawMode, "drawMode");
        transfer.Transfer(adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }
};
