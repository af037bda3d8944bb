#include "Runtime/GfxDevice/SpriteOutlinePath.h"

#include <algorithm>
#include <cmath>

namespace
{
float DistanceToSegment(const SpriteOutlinePoint& p, const SpriteOutlinePoint& a,
                        const SpriteOutlinePoint& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float u = 0.0f;
    if (lengthSquared > 0.0f)
        u = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy));
}
} // namespace

SpriteOutlinePath::SpriteOutlinePath(const SpriteOutlinePoints& points, std::int32_t width,
                                     std::int32_t height, std::int32_t sign, float area,
                                     float tolerance)
    : SpriteOutlineRecord(points, width, height, sign, area)
{
    Simplify(m_Points, tolerance);
    ComputeBounds();
    m_ReferencePoints = m_Points;
}

void SpriteOutlinePath::Simplify(SpriteOutlinePoints& points, float tolerance)
{
    if (points.size() < 3)
        return;
    // Each pass removes at most every point once, so the loop ends after at most n passes.
    bool removed = true;
    while (removed && points.size() > 3)
    {
        removed = false;
        for (std::size_t i = 0; i < points.size() && points.size() > 3;)
        {
            const std::size_t count = points.size();
            const SpriteOutlinePoint& previous = points[(i + count - 1) % count];
            const SpriteOutlinePoint& next = points[(i + 1) % count];
            if (DistanceToSegment(points[i], previous, next) <= tolerance)
            {
                points.erase(points.begin() + std::ptrdiff_t(i));
                removed = true;
            }
            else
            {
                ++i;
            }
        }
    }
}

SpriteOutlineSplit::SpriteOutlineSplit(const SpriteOutlinePath& path, std::int32_t start,
                                       std::int32_t end)
    : m_Start(start), m_End(end)
{
    const SpriteOutlinePoints copy = path.m_Points;
    m_Farthest = FarthestPointFromChord(*this, copy, start, end);
}

std::int32_t FarthestPointFromChord(SpriteOutlineSplit& split, const SpriteOutlinePoints& points,
                                    std::int32_t start, std::int32_t end)
{
    split.m_VisitedCount = 0;
    const std::int32_t count = std::int32_t(points.size());
    if (start == end || start < 0 || end < 0 || start >= count || end >= count)
        return -1;
    const SpriteOutlinePoint& a = points[std::size_t(start)];
    const SpriteOutlinePoint& b = points[std::size_t(end)];
    std::int32_t farthest = -1;
    float greatest = -1.0f;
    for (std::int32_t i = (start + 1) % count; i != end; i = (i + 1) % count)
    {
        ++split.m_VisitedCount;
        const float distance = DistanceToSegment(points[std::size_t(i)], a, b);
        if (distance >= greatest)
        {
            greatest = distance;
            farthest = i;
        }
    }
    return farthest;
}
