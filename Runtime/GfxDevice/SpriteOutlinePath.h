#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// One point of a traced sprite outline, in pixel-corner coordinates.
struct SpriteOutlinePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

using SpriteOutlinePoints = std::vector<SpriteOutlinePoint>;

// The box (minimum x, minimum y, maximum x, maximum y) of outline points, each side clamped to
// a width x height image; all zero without points.
template <class Point>
void ComputeClampedOutlineBounds(const std::vector<Point>& points, std::int32_t width,
                                 std::int32_t height, float (&bounds)[4])
{
    if (points.empty())
    {
        std::fill(std::begin(bounds), std::end(bounds), 0.0f);
        return;
    }
    float minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
    for (const Point& p : points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bounds[0] = std::clamp(minX, 0.0f, float(width));
    bounds[1] = std::clamp(minY, 0.0f, float(height));
    bounds[2] = std::clamp(maxX, 0.0f, float(width));
    bounds[3] = std::clamp(maxY, 0.0f, float(height));
}

// The record of one traced outline, for any point record whose first two fields are x and y:
// the points, the image size, the sign the tracer gives it ('+' outer outline, '-' hole), its
// signed area, the bounds of its points, a copy of the points as they stood once built, and an
// index list that later passes fill.
template <class Point>
class SpriteOutlineRecord
{
public:
    SpriteOutlineRecord(const std::vector<Point>& points, std::int32_t width, std::int32_t height,
                        std::int32_t sign, float area)
        : m_Points(points), m_Width(width), m_Height(height), m_Sign(sign), m_Area(area)
    {
    }

    // The box of the points, each side clamped to the image.
    void ComputeBounds() { ComputeClampedOutlineBounds(m_Points, m_Width, m_Height, m_Bounds); }

    std::vector<Point> m_Points;
    std::int32_t m_Width;
    std::int32_t m_Height;
    std::int32_t m_Sign;
    float m_Area;
    float m_Bounds[4] = {}; // minimum x, minimum y, maximum x, maximum y
    std::vector<Point> m_ReferencePoints;
    std::vector<std::int32_t> m_Indices;
};

// One closed outline traced around the opaque pixels of a sprite with its simplified points: an
// outer outline ('+') or a hole ('-'); the reference points are the points as simplification
// left them (the later passes move the points).
class SpriteOutlinePath : public SpriteOutlineRecord<SpriteOutlinePoint>
{
public:
    static constexpr std::int32_t kOuterSign = '+';
    static constexpr std::int32_t kHoleSign = '-';

    // Copies the traced points, simplifies them with the tolerance and computes the bounds.
    SpriteOutlinePath(const SpriteOutlinePoints& points, std::int32_t width, std::int32_t height,
                      std::int32_t sign, float area, float tolerance);

    // Removes, one at a time, each point that lies within the tolerance of the chord between its
    // neighbours on the closed outline, while more than 3 points remain. Fewer than 3 points
    // are left alone.
    static void Simplify(SpriteOutlinePoints& points, float tolerance);
};

// A candidate split of an outline between two of its points, at the point farthest from the
// chord joining them.
struct SpriteOutlineSplit
{
    SpriteOutlineSplit(const SpriteOutlinePath& path, std::int32_t start, std::int32_t end);

    std::int32_t m_Start;
    std::int32_t m_End;
    std::int32_t m_Farthest = -1;
    std::int32_t m_VisitedCount = 0;
};

// Walking forward cyclically from start, up to end, the index of the point farthest from the
// segment joining points start and end (a tie goes to the later point); -1 when start equals
// end or an index lies outside the points. Stores the number of points visited in the split.
std::int32_t FarthestPointFromChord(SpriteOutlineSplit& split, const SpriteOutlinePoints& points,
                                    std::int32_t start, std::int32_t end);
