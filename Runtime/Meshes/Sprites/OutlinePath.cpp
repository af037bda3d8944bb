#include "Runtime/Meshes/Sprites/OutlinePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

const int kOutlineDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                      {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
const int kOutlineStartDirection[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};

int OutlineDirectionCode(float dx, float dy)
{
    const int column = dx > 0.0f ? 7 : (dx < 0.0f ? 1 : 4);
    const int rowSign = dy > 0.0f ? 1 : (dy < 0.0f ? -1 : 0);
    return column - rowSign;
}

namespace
{
constexpr float kNormalEpsilon = 0.00001f;

void UnitPerpendicular(const OutlinePoint& from, const OutlinePoint& to, float& nx, float& ny)
{
    const float dx = from.x - to.x;
    const float dy = from.y - to.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= kNormalEpsilon)
    {
        nx = ny = 0.0f;
        return;
    }
    nx = -dy / length;
    ny = dx / length;
}

float ConvexityCross(const OutlinePoint& prev, const OutlinePoint& cur, const OutlinePoint& next)
{
    return (next.x - prev.x) * (cur.y - prev.y) - (next.y - prev.y) * (cur.x - prev.x);
}

std::int32_t FloatBits(float value)
{
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Parallel or opposed neighbour normals leave no point where the pushed edges meet.
bool NormalsRuleOutRemoval(float dot)
{
    if (dot < 0.0f || dot == 0.0f || (dot > 0.0f && FloatBits(dot) <= 10))
        return true;
    return std::abs(FloatBits(dot) - FloatBits(1.0f)) <= 10;
}

bool SamePoint(const OutlinePoint& a, const OutlinePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

OutlinePoint AtPosition(double x, double y)
{
    OutlinePoint point;
    point.x = float(x);
    point.y = float(y);
    return point;
}
} // namespace

OutlinePath::OutlinePath(const OutlinePoints& points, std::int32_t width, std::int32_t height,
                         std::int32_t sign, float area, float offset)
    : SpriteOutlineRecord(points, width, height, sign, area)
{
    Reduce(offset);
    ComputeBounds();
    m_ReferencePoints = m_Points;
}

OutlinePath::OutlinePath(const OutlinePoints& points, std::int32_t width, std::int32_t height)
    : SpriteOutlineRecord(points, width, height, kOuter, 0.0f)
{
    ComputeBounds();
    m_ReferencePoints = m_Points;
}

OutlinePath OutlinePath::FromPolygon(const OutlinePoints& points, std::int32_t width,
                                     std::int32_t height)
{
    return OutlinePath(points, width, height);
}

std::size_t OutlinePath::Wrap(std::ptrdiff_t i) const
{
    const std::ptrdiff_t n = std::ptrdiff_t(m_Points.size());
    return std::size_t(((i % n) + n) % n);
}

void OutlinePath::Reduce(float offset)
{
    const std::size_t n = m_Points.size();
    if (n < 3)
        return;
    std::vector<std::size_t> corners{0};
    bool flags[8] = {};
    int run = -1;
    for (std::size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = m_Points[i];
        const OutlinePoint& b = m_Points[(i + 1) % n];
        const float vx = a.x - b.x;
        const float vy = a.y - b.y;
        if (vx == 0.0f && vy == 0.0f)
            continue;
        const int direction = kOutlineStartDirection[OutlineDirectionCode(vx, vy)];
        flags[direction] = true;
        const int flagCount = int(std::count(std::begin(flags), std::end(flags), true));
        if (run == -1)
        {
            run = direction;
            continue;
        }
        const bool near = direction == (run + 7) % 8 || direction == run ||
                          direction == (run + 1) % 8;
        if (near && flagCount < 3)
            continue;
        std::fill(std::begin(flags), std::end(flags), false);
        corners.push_back(i);
        run = -1;
    }
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < corners.size(); ++j)
        SplitSegment(kept, corners[j], corners[(j + 1) % corners.size()]);
    OutlinePoints reduced;
    reduced.reserve(kept.size());
    for (std::size_t index : kept)
        reduced.push_back(m_Points[index]);
    m_Points.swap(reduced);
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        ComputeNormal(i);
    for (OutlinePoint& point : m_Points)
    {
        point.x += offset * point.normalX;
        point.y += offset * point.normalY;
    }
}

void OutlinePath::SplitSegment(std::vector<std::size_t>& kept, std::size_t a, std::size_t b) const
{
    const std::size_t n = m_Points.size();
    while (b != a && b != (a + 1) % n)
    {
        const OutlinePoint& pa = m_Points[a];
        const OutlinePoint& pb = m_Points[b];
        const float ex = pa.y - pb.y;
        const float ey = pb.x - pa.x;
        const float k = -(pa.x * ex + pa.y * ey);
        std::size_t farthest = b;
        float farthestDistance = -1.0f;
        for (std::size_t i = (a + 1) % n;; i = (i + 1) % n)
        {
            const float distance = std::abs(k + ex * m_Points[i].x + ey * m_Points[i].y);
            if (distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = i;
            }
            if (i == b)
                break;
        }
        if (farthestDistance <= std::max(std::abs(ex) * 0.5f, std::abs(ey) * 0.5f))
            break;
        SplitSegment(kept, a, farthest);
        a = farthest;
    }
    kept.push_back(b);
}

void OutlinePath::ComputeNormal(std::size_t i)
{
    if (m_Points.size() < 3)
        return;
    const OutlinePoint& prev = m_Points[Wrap(std::ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(std::ptrdiff_t(i) + 1)];
    OutlinePoint& cur = m_Points[i];
    float ax, ay, bx, by;
    UnitPerpendicular(prev, cur, ax, ay);
    UnitPerpendicular(cur, next, bx, by);
    const float sx = ax + bx;
    const float sy = ay + by;
    const float length = std::sqrt(sx * sx + sy * sy);
    if (length <= kNormalEpsilon)
    {
        cur.normalX = cur.normalY = 0.0f;
        return;
    }
    cur.normalX = sx / length;
    cur.normalY = sy / length;
}

void OutlinePath::ComputeConvexity(std::size_t i)
{
    if (m_Points.size() < 3)
        return;
    const OutlinePoint& prev = m_Points[Wrap(std::ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(std::ptrdiff_t(i) + 1)];
    OutlinePoint& cur = m_Points[i];
    const float cross = ConvexityCross(prev, cur, next);
    bool notch = cross > 0.0f;
    if (cross == 0.0f)
        notch = (prev.y - next.y == 0.0f) ? next.x - prev.x < 0.0f : prev.y - next.y < 0.0f;
    cur.convexity = notch ? 1 : -1;
}

void OutlinePath::ComputeConcaveRemovalCost(std::size_t i)
{
    const OutlinePoint& prev = m_Points[Wrap(std::ptrdiff_t(i) - 1)];
    const OutlinePoint& next = m_Points[Wrap(std::ptrdiff_t(i) + 1)];
    OutlinePoint& cur = m_Points[i];
    const float cross = ConvexityCross(prev, cur, next);
    cur.removalOffset = 0.0f;
    cur.removalCost = (cross < 0.0f || std::isnan(cross)) ? -1.0f : cross;
}

void OutlinePath::ComputeConvexRemovalCost(std::size_t i)
{
    const std::ptrdiff_t at = std::ptrdiff_t(i);
    const OutlinePoint& P = m_Points[Wrap(at - 1)];
    const OutlinePoint& N = m_Points[Wrap(at + 1)];
    const OutlinePoint& K = m_Points[Wrap(at - 2)];
    const OutlinePoint& L = m_Points[Wrap(at + 2)];
    OutlinePoint& Q = m_Points[i];
    Q.removalCost = -1.0f;
    Q.removalOffset = 0.0f;
    const float dot = P.normalX * N.normalX + P.normalY * N.normalY;
    if (NormalsRuleOutRemoval(dot))
        return;
    const float A = P.normalY * N.normalX - N.normalY * P.normalX;
    const float B = P.normalY * (P.x - N.x) - (P.y - N.y) * P.normalX +
                    ((N.normalX - P.normalX) * (Q.y - P.y) - (N.normalY - P.normalY) * (Q.x - P.x));
    const float C = (P.x - N.x) * (Q.y - P.y) - (P.y - N.y) * (Q.x - P.x);
    float J;
    if (std::abs(A) < 0.00001f)
    {
        if (std::abs(B) <= 0.00001f)
            return;
        J = C / B > -1.0f ? C / B : -1.0f;
    }
    else
    {
        const float discriminant = B * B - 4.0f * A * C;
        if (discriminant < 0.0f)
            return;
        const float root = std::sqrt(discriminant);
        const float r1 = (B + root) * 0.5f / A;
        const float r2 = (B - root) * 0.5f / A;
        J = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (J < 0.0f || std::isnan(J))
        return;
    const float px = P.x + J * P.normalX, py = P.y + J * P.normalY;
    const float nx = N.x + J * N.normalX, ny = N.y + J * N.normalY;
    const float cost = ((N.y - Q.y) * (nx - Q.x) - (Q.x - N.x) * (Q.y - ny)) +
                       ((Q.x - px) * (P.y - py) - (px - P.x) * (py - Q.y)) +
                       ((px - K.x) * (P.y - K.y) - (K.x - P.x) * (K.y - py)) +
                       ((N.y - ny) * (L.x - nx) - (nx - N.x) * (ny - L.y));
    Q.removalCost = cost;
    Q.removalOffset = J;
}

int OutlinePath::FindCheapestVertex() const
{
    int cheapest = -1;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < m_Points.size(); ++i)
    {
        const OutlinePoint& point = m_Points[i];
        if (point.removalCost < 0.0f)
            continue;
        const float total = point.removalCost + point.accumulatedCost;
        if (cheapest == -1 || total < best)
        {
            best = total;
            cheapest = int(i);
        }
    }
    return cheapest;
}

bool OutlinePath::SegmentCrossesEdges(const OutlinePoint& p, const OutlinePoint& q) const
{
    const std::size_t n = m_Points.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = m_Points[(i + n - 1) % n];
        const OutlinePoint& b = m_Points[i];
        if (SamePoint(a, p) || SamePoint(a, q) || SamePoint(b, p) || SamePoint(b, q))
            continue;
        const float cross = (b.y - a.y) * (q.x - p.x) - (b.x - a.x) * (q.y - p.y);
        if (std::abs(cross) < 0.00001f)
            continue;
        const double denominator = double(cross);
        const double s = ((double(b.x) - a.x) * (double(p.y) - a.y) -
                          (double(b.y) - a.y) * (double(p.x) - a.x)) / denominator;
        const double t = ((double(q.x) - p.x) * (double(p.y) - a.y) -
                          (double(q.y) - p.y) * (double(p.x) - a.x)) / denominator;
        if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0)
            return true;
    }
    return false;
}

bool OutlinePath::RemoveCheapestVertex()
{
    const std::size_t n = m_Points.size();
    if (n < 5)
        return false;
    for (std::size_t attempt = 0; attempt <= n; ++attempt)
    {
        const int found = FindCheapestVertex();
        if (found < 0)
            return false;
        const std::ptrdiff_t c = found;
        OutlinePoint& q = m_Points[std::size_t(c)];
        OutlinePoint& prev = m_Points[Wrap(c - 1)];
        OutlinePoint& next = m_Points[Wrap(c + 1)];
        const float cost = q.removalCost;
        if (q.convexity <= 0)
        {
            const float j = q.removalOffset;
            const OutlinePoint movedPrev =
                AtPosition(prev.x + j * prev.normalX, prev.y + j * prev.normalY);
            const OutlinePoint movedNext =
                AtPosition(next.x + j * next.normalX, next.y + j * next.normalY);
            if (SegmentCrossesEdges(m_Points[Wrap(c - 2)], movedPrev) ||
                SegmentCrossesEdges(movedPrev, movedNext) ||
                SegmentCrossesEdges(movedNext, m_Points[Wrap(c + 2)]))
            {
                q.removalCost = -1.0f;
                continue;
            }
            prev.x = movedPrev.x;
            prev.y = movedPrev.y;
            next.x = movedNext.x;
            next.y = movedNext.y;
            prev.accumulatedCost += cost;
            next.accumulatedCost += cost;
            for (std::ptrdiff_t d : {-2, -1, 1, 2})
                m_Indices.push_back(std::int32_t(Wrap(c + d)));
        }
        else
        {
            if (SegmentCrossesEdges(prev, next))
            {
                q.removalCost = -1.0f;
                continue;
            }
            prev.accumulatedCost += cost;
            next.accumulatedCost += cost;
            m_Indices.push_back(std::int32_t(Wrap(c - 1)));
            m_Indices.push_back(std::int32_t(Wrap(c + 1)));
        }
        m_Points.erase(m_Points.begin() + c);
        for (std::int32_t& index : m_Indices)
            if (std::size_t(index) > std::size_t(c))
                --index;
        return true;
    }
    return false;
}

void OutlinePath::Simplify(float tolerance)
{
    m_Points = m_ReferencePoints;
    m_Indices.clear();
    const std::size_t n = m_Points.size();
    if (n > 4)
    {
        const float factor = tolerance < 0.0f ? 1.0f : 1.0f - std::min(tolerance, 1.0f);
        const std::size_t target = std::max<std::size_t>(5, std::size_t(int(factor * float(n))));
        for (std::size_t i = 0; i < n; ++i)
            m_Indices.push_back(std::int32_t(i));
        // Every round removes a point or ends the loop, so it ends within n rounds.
        for (;;)
        {
            for (const std::int32_t dirty : m_Indices)
            {
                const std::size_t i = std::size_t(dirty);
                ComputeNormal(i % m_Points.size());
                ComputeConvexity(i % m_Points.size());
            }
            const std::size_t count = m_Points.size();
            for (const std::int32_t dirty : m_Indices)
            {
                const std::size_t index = std::size_t(dirty) % count;
                if (m_Points[index].convexity < 1)
                    ComputeConvexRemovalCost(index);
                else
                    ComputeConcaveRemovalCost(index);
            }
            m_Indices.clear();
            const bool removed = RemoveCheapestVertex();
            if (!(target < count && removed))
                break;
        }
    }
    if (m_Sign == kOuter)
        ClipToBounds();
}

void OutlinePath::ClipToBounds()
{
    for (int side = 0; side < 4; ++side)
        ClipToBound(side);
}

void OutlinePath::ClipToBound(int side)
{
    const float bound = m_Bounds[side == 0 ? 0 : side == 1 ? 2 : side == 2 ? 1 : 3];
    const bool onX = side < 2;
    auto inside = [&](const OutlinePoint& p) {
        switch (side)
        {
        case 0: return p.x >= bound;
        case 1: return p.x <= bound;
        case 2: return p.y >= bound;
        default: return p.y <= bound;
        }
    };
    auto crossing = [&](const OutlinePoint& a, const OutlinePoint& b) {
        const double slope = (double(b.y) - a.y) / (double(b.x) - a.x);
        const double intercept = double(a.y) - slope * a.x;
        if (onX)
            return AtPosition(bound, intercept + slope * bound);
        if (std::isinf(slope) || std::isnan(slope))
            return AtPosition(a.x, bound);
        return AtPosition((bound - intercept) / slope, bound);
    };
    const std::size_t n = m_Points.size();
    OutlinePoints clipped;
    clipped.reserve(n + 4);
    for (std::size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = m_Points[i];
        const OutlinePoint& b = m_Points[(i + 1) % n];
        const bool aInside = inside(a);
        const bool bInside = inside(b);
        if (aInside && bInside)
            clipped.push_back(AtPosition(b.x, b.y));
        else if (aInside)
            clipped.push_back(crossing(a, b));
        else if (bInside)
        {
            clipped.push_back(crossing(a, b));
            clipped.push_back(AtPosition(b.x, b.y));
        }
    }
    m_Points.swap(clipped);
}

void OutlinePath::SetSize(std::int32_t width, std::int32_t height)
{
    m_Width = width;
    m_Height = height;
    ComputeBounds();
}

void OutlinePath::SnapToPixels()
{
    for (OutlinePoint& p : m_Points)
    {
        p.x = std::floor(p.x + 0.5f);
        p.y = std::floor(p.y + 0.5f);
    }
}

bool PointNearSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    if (lengthSquared > 0.0f)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x;
    const float ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey) <= 0.0001f;
}

void RemoveCollinearPoints(OutlinePoints& points)
{
    for (std::size_t i = 0; i < points.size(); ++i)
        while (i + 2 < points.size() && PointNearSegment(points[i + 1], points[i], points[i + 2]))
            points.erase(points.begin() + std::ptrdiff_t(i) + 1);
    if (points.size() >= 3 && PointNearSegment(points.front(), points.back(), points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 &&
        PointNearSegment(points.back(), points[points.size() - 2], points.front()))
        points.pop_back();
}
