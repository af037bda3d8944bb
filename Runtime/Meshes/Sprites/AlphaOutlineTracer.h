#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Meshes/Sprites/OutlinePath.h"

#include <cstdint>
#include <vector>

class LabelledBitArray;

// Finds the closed outlines of the opaque regions of RGBA32 pixels (row 0 at the bottom) and
// of the holes inside them, and simplifies each into a small polygon that still encloses every
// opaque pixel. Coordinates are pixel corners of the rectangle [0, w] x [0, h].
class AlphaOutlineTracer
{
public:
    // dilation grows the opaque area by a city-block radius first (1..32); a negative
    // tolerance chooses one from the traced area and drops holes under a quarter of the image.
    void Trace(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::uint8_t alphaThreshold, bool holeDetection, std::uint32_t dilation,
               float tolerance, float offset);
    bool GetBounds(Rectf& bounds) const;

    std::vector<OutlinePath>& Paths() { return m_Paths; }
    const std::vector<OutlinePath>& Paths() const { return m_Paths; }
    // The path's points without collinear ones.
    OutlinePoints CopyCleaned(std::size_t index) const;

private:
    struct Traced
    {
        OutlinePoints points;
        std::int32_t sign = OutlinePath::kOuter;
        float area = 0.0f;
    };
    bool TraceNextOutline(Traced& outline);
    bool FindNextNeighbour(const OutlinePoint& previous, const OutlinePoint& current,
                           OutlinePoint& next) const;
    void EraseTracedOutline(const OutlinePoints& points);
    float AutoTolerance(float total) const;

    bool WorkingSet(std::int32_t x, std::int32_t y) const;
    void Toggle(std::int32_t x, std::int32_t y);
    void Clear(std::int32_t x, std::int32_t y);

    std::vector<OutlinePath> m_Paths;
    const LabelledBitArray* m_Reference = nullptr;
    std::vector<std::uint8_t> m_Working;
    std::int32_t m_GridWidth = 0;
    std::int32_t m_GridHeight = 0;
    std::size_t m_SearchFrom = 0;
};
