#include "Runtime/Physics2D/PolygonShapeValidity.h"

#include <cmath>

namespace
{
constexpr int kMaxVertices = 8;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kEpsilonSquared = 1.4210855e-14f;

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2f Minus(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}

float LengthSquared(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

int Weld(const Vector2f* points, int count, float tolerance, Vector2f* kept)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j)
            unique = LengthSquared(Minus(points[i], kept[j])) >= tolerance;
        if (unique)
            kept[n++] = points[i];
    }
    return n;
}

// Gift wrapping as the library does it; 0 when the hull would need more than 8 vertices.
int Hull(const Vector2f* points, int n, Vector2f* hull)
{
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (points[i].x > points[start].x ||
            (points[i].x == points[start].x && points[i].y < points[start].y))
            start = i;
    int current = start;
    int m = 0;
    for (;;)
    {
        if (m >= kMaxVertices)
            return 0;
        hull[m++] = points[current];
        int candidate = 0;
        for (int j = 1; j < n; ++j)
        {
            if (candidate == current)
            {
                candidate = j;
                continue;
            }
            const Vector2f r = Minus(points[candidate], points[current]);
            const Vector2f v = Minus(points[j], points[current]);
            const float c = Cross(r, v);
            if (c < 0 || (c == 0 && LengthSquared(v) > LengthSquared(r)))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            return m;
    }
}
} // namespace

bool IsValidPolygonShape(const Vector2f* points, int count, float weldToleranceSquared)
{
    if (!points || count < 3 || count > kMaxVertices)
        return false;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    Vector2f kept[kMaxVertices];
    const int n = Weld(points, count, weldToleranceSquared, kept);
    if (n < 3)
        return false;
    Vector2f hull[kMaxVertices];
    const int m = Hull(kept, n, hull);
    if (m < 3)
        return false;
    Vector2f mean;
    for (int i = 0; i < m; ++i)
    {
        if (LengthSquared(Minus(hull[(i + 1) % m], hull[i])) <= kEpsilonSquared)
            return false;
        mean.x += hull[i].x / static_cast<float>(m);
        mean.y += hull[i].y / static_cast<float>(m);
    }
    float area = 0;
    for (int i = 0; i < m; ++i)
        area += 0.5f * Cross(Minus(hull[i], mean), Minus(hull[(i + 1) % m], mean));
    return std::isfinite(area) && area > kEpsilon;
}
