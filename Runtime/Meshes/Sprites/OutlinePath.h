#pragma once

#include "Runtime/GfxDevice/SpriteOutlinePath.h"

#include <cstdint>
#include <vector>

// One point of a traced alpha outline with what simplification keeps per point.
struct OutlinePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    std::int32_t convexity = 0; // -1 bulges into the transparent side, +1 a notch
    float accumulatedCost = 0.0f;
    float removalCost = -1.0f; // -1: not removable
    float removalOffset = 0.0f;
};

using OutlinePoints = std::vector<OutlinePoint>;

// One closed outline around opaque pixels ('+', counter-clockwise) or around a hole ('-',
// clockwise), in pixel-corner coordinates of a width x height rectangle. Building it reduces the
// traced corner walk to its corners, pushed outward by an offset; Simplify then removes the
// vertices whose removal adds the least area without making any edge cross the outline.
class OutlinePath : private SpriteOutlineRecord<OutlinePoint>
{
public:
    static constexpr std::int32_t kOuter = '+';
    static constexpr std::int32_t kHole = '-';

    OutlinePath(const OutlinePoints& points, std::int32_t width, std::int32_t height,
                std::int32_t sign, float area, float offset);

    // A path of given polygon points, kept as they are.
    static OutlinePath FromPolygon(const OutlinePoints& points, std::int32_t width,
                                   std::int32_t height);

    void Simplify(float tolerance);
    // Gives the path another rectangle size and recomputes the bounds in it.
    void SetSize(std::int32_t width, std::int32_t height);
    void SnapToPixels();

    const OutlinePoints& Points() const { return m_Points; }
    std::int32_t Sign() const { return m_Sign; }
    float Area() const { return m_Area; }
    // minimum x, minimum y, maximum x, maximum y, clamped into the rectangle
    const float* Bounds() const { return m_Bounds; }

    // Exposed for the tests of the single steps.
    void ComputeNormal(std::size_t i);
    void ComputeConvexity(std::size_t i);
    void ComputeConvexRemovalCost(std::size_t i);
    void ComputeConcaveRemovalCost(std::size_t i);
    int FindCheapestVertex() const;
    bool RemoveCheapestVertex();
    bool SegmentCrossesEdges(const OutlinePoint& p, const OutlinePoint& q) const;
    void ClipToBounds();

private:
    OutlinePath(const OutlinePoints& points, std::int32_t width, std::int32_t height);
    void Reduce(float offset);
    void SplitSegment(std::vector<std::size_t>& kept, std::size_t a, std::size_t b) const;
    void ClipToBound(int side);
    std::size_t Wrap(std::ptrdiff_t i) const;

    // The record's index list holds the points whose costs are stale; its reference points are
    // the points as built, from which every simplification starts.
};

// Drops every point that lies on the segment between its neighbours (within 0.0001), also
// across the closing edge.
void RemoveCollinearPoints(OutlinePoints& points);
bool PointNearSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b);

// The eight steps of the corner walk and the step that follows the one pointing from a point
// to its predecessor.
int OutlineDirectionCode(float dx, float dy);
extern const int kOutlineStartDirection[9];
extern const int kOutlineDirections[8][2];
