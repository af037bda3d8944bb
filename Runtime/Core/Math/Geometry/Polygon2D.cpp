#include "Runtime/Core/Math/Geometry/Polygon2D.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float kTwoPi = 6.2831855f;

bool IsFiniteCoordinate(float value)
{
    constexpr std::uint32_t kExponentBits = 0x7f800000u;
    return (std::bit_cast<std::uint32_t>(value) & kExponentBits) != kExponentBits;
}
} // namespace

Polygon2D::Polygon2D(MemLabelIdentifier label) : m_Label(label), m_Paths(label) {}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}

void Polygon2D::SetPathCount(int count)
{
    const size_t oldCount = m_Paths.size();
    const size_t newCount = count > 0 ? size_t(count) : 0;
    m_Paths.Resize(newCount, true);
    for (size_t i = oldCount; i < newCount; ++i)
        m_Paths[i] = Path(m_Label);
}

void Polygon2D::SetPath(int index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    // Copied before the old path is released: the points may be that very path.
    Path replacement(m_Label);
    replacement.Assign(points);
    m_Paths[size_t(index)] = std::move(replacement);
}

void Polygon2D::SetPathsFromOutlines(const dynamic_array<Path>& outlines, const Vector2f& offset)
{
    m_Paths.Clear();
    SetPathCount(int(outlines.size()));
    for (size_t i = 0; i < outlines.size(); ++i)
        m_Paths[i].Assign(outlines[i]);
    if (offset == Vector2f::zero)
        return;
    for (Path& path : m_Paths)
    {
        for (Vector2f& point : path)
            point += offset;
    }
}

void Polygon2D::GenerateRegularPolygon(int pointCount, const Vector2f& radii,
                                       const Vector2f& center)
{
    m_Paths.Clear();
    if (pointCount < 1)
        return;
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.Reserve(size_t(pointCount));
    const float step = kTwoPi / float(pointCount);
    float angle = 0.0f;
    for (int i = 0; i < pointCount; ++i)
    {
        path.PushBack(
            Vector2f(center.x - radii.x * std::sin(angle), center.y + radii.y * std::cos(angle)));
        angle += step;
    }
}

void Polygon2D::SetDefaultSquare()
{
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.Reserve(4);
    path.PushBack(Vector2f(-1.0f, -1.0f));
    path.PushBack(Vector2f(1.0f, -1.0f));
    path.PushBack(Vector2f(1.0f, 1.0f));
    path.PushBack(Vector2f(-1.0f, 1.0f));
}

void Polygon2D::ZeroNonFinitePoints()
{
    for (Path& path : m_Paths)
    {
        for (Vector2f& point : path)
        {
            if (!IsFiniteCoordinate(point.x) || !IsFiniteCoordinate(point.y))
                point = Vector2f::zero;
        }
    }
}
