#include "Runtime/Physics2D/PolygonDecomposition.h"

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Physics2D/PolygonShapeValidity.h"

#include <GL/glu.h>
#include <box2d/b2_polygon_shape.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>

namespace
{
constexpr float kFarthestPointSquared = 1e12f;
constexpr float kAxisEpsilon = 1.1920929e-7f;
constexpr float kLibraryPolygonRadius = 0.01f;
constexpr std::size_t kMaxPieceVertices = b2_maxPolygonVertices;
// Turns flatter than this still count as convex when pieces are merged; the library's hull
// removes the collinear vertex.
constexpr double kConvexTolerance = 1e-9;

// One tessellator vertex: its coordinates (GLU wants three doubles) and its index in the
// vertex list. Kept in a deque so that the addresses handed to GLU stay valid.
struct TessVertex
{
    std::array<GLdouble, 3> coords;
    int index;
};

// What the callbacks fill: the vertices (input and those GLU makes where edges cross) and the
// triangles as index triples.
struct Tessellation
{
    std::deque<TessVertex> vertices;
    std::vector<int> pending;
    std::vector<std::array<int, 3>> triangles;
    bool failed = false;

    TessVertex& Add(GLdouble x, GLdouble y)
    {
        vertices.push_back({{x, y, 0}, static_cast<int>(vertices.size())});
        return vertices.back();
    }
};

void GLAPIENTRY OnVertex(void* vertex, void* user)
{
    auto& tess = *static_cast<Tessellation*>(user);
    tess.pending.push_back(static_cast<TessVertex*>(vertex)->index);
    if (tess.pending.size() == 3)
    {
        tess.triangles.push_back({tess.pending[0], tess.pending[1], tess.pending[2]});
        tess.pending.clear();
    }
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    *out = &static_cast<Tessellation*>(user)->Add(coords[0], coords[1]);
}

void GLAPIENTRY OnError(GLenum, void* user)
{
    static_cast<Tessellation*>(user)->failed = true;
}

// An edge-flag callback makes GLU emit separate triangles only (no fans or strips).
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

double Cross(const TessVertex& o, const TessVertex& a, const TessVertex& b)
{
    return (a.coords[0] - o.coords[0]) * (b.coords[1] - o.coords[1]) -
           (a.coords[1] - o.coords[1]) * (b.coords[0] - o.coords[0]);
}

bool IsConvex(const std::vector<int>& piece, const std::deque<TessVertex>& vertices)
{
    const std::size_t n = piece.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Cross(vertices[piece[i]], vertices[piece[(i + 1) % n]],
                  vertices[piece[(i + 2) % n]]) < -kConvexTolerance)
            return false;
    return true;
}

// The union of two counter-clockwise pieces sharing the edge a -> b of the first (b -> a of the
// second), or an empty piece when they share no such edge.
std::vector<int> Join(const std::vector<int>& first, const std::vector<int>& second)
{
    const std::size_t n = first.size();
    const std::size_t m = second.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const int a = first[i];
        const int b = first[(i + 1) % n];
        for (std::size_t j = 0; j < m; ++j)
        {
            if (second[j] != b || second[(j + 1) % m] != a)
                continue;
            std::vector<int> joined;
            joined.reserve(n + m - 2);
            for (std::size_t k = 0; k < n; ++k)
                joined.push_back(first[(i + 1 + k) % n]);
            for (std::size_t k = 2; k < m; ++k)
                joined.push_back(second[(j + k) % m]);
            return joined;
        }
    }
    return {};
}

// Merges pieces across shared edges while the result is convex and within the vertex limit.
std::vector<std::vector<int>> MergeIntoConvexPieces(const Tessellation& tess)
{
    std::vector<std::vector<int>> pieces;
    pieces.reserve(tess.triangles.size());
    for (const std::array<int, 3>& t : tess.triangles)
    {
        std::vector<int> piece(t.begin(), t.end());
        if (Cross(tess.vertices[t[0]], tess.vertices[t[1]], tess.vertices[t[2]]) < 0)
            std::swap(piece[1], piece[2]);
        pieces.push_back(std::move(piece));
    }
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
            {
                if (pieces[i].size() + pieces[j].size() - 2 > kMaxPieceVertices)
                    continue;
                std::vector<int> joined = Join(pieces[i], pieces[j]);
                if (joined.empty() || !IsConvex(joined, tess.vertices))
                    continue;
                pieces[i] = std::move(joined);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                --j;
            }
    }
    return pieces;
}

bool Tessellate(const std::vector<std::vector<Vector2f>>& contours, Tessellation& tess)
{
    std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tessellator(gluNewTess(),
                                                                         &gluDeleteTess);
    if (!tessellator)
        return false;
    GLUtesselator* t = tessellator.get();
    using Callback = void(GLAPIENTRY*)();
    gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
    gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
    gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(t, 0, 0, 1);
    gluTessBeginPolygon(t, &tess);
    for (const std::vector<Vector2f>& contour : contours)
    {
        gluTessBeginContour(t);
        for (const Vector2f& point : contour)
        {
            TessVertex& vertex = tess.Add(point.x, point.y);
            gluTessVertex(t, vertex.coords.data(), &vertex);
        }
        gluTessEndContour(t);
    }
    gluTessEndPolygon(t);
    return !tess.failed && !tess.triangles.empty();
}

// The piece's vertices with those within the tolerance of the last one kept dropped.
std::vector<Vector2f> PieceVertices(const std::vector<int>& piece, const Tessellation& tess,
                                    float weldToleranceSquared)
{
    std::vector<Vector2f> kept;
    kept.reserve(piece.size());
    for (const int index : piece)
    {
        const Vector2f v(static_cast<float>(tess.vertices[index].coords[0]),
                         static_cast<float>(tess.vertices[index].coords[1]));
        if (!kept.empty())
        {
            const Vector2f d(v.x - kept.back().x, v.y - kept.back().y);
            if (d.x * d.x + d.y * d.y <= weldToleranceSquared)
                continue;
        }
        kept.push_back(v);
    }
    return kept;
}
} // namespace

std::size_t TransformPolygonPath(const Vector2f* path, std::size_t count, const Matrix4x4f& m,
                                 const Vector2f& offset, std::vector<Vector2f>& out,
                                 float weldToleranceSquared)
{
    out.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Vector3f q = m.MultiplyPoint3(Vector3f(path[i].x + offset.x, path[i].y + offset.y, 0));
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
            q.x * q.x + q.y * q.y + q.z * q.z > kFarthestPointSquared)
        {
            out.clear();
            return 0;
        }
        const Vector2f point(std::fabs(q.x) < kAxisEpsilon ? 0.0f : q.x,
                             std::fabs(q.y) < kAxisEpsilon ? 0.0f : q.y);
        if (!out.empty())
        {
            const Vector2f d(point.x - out.back().x, point.y - out.back().y);
            if (d.x * d.x + d.y * d.y <= weldToleranceSquared)
                continue;
        }
        out.push_back(point);
    }
    return out.size();
}

bool DecomposePolygonToShapes(ShapeList2D& shapes, const Polygon2D& paths, const Matrix4x4f& m,
                              const Vector2f& offset, float weldDistance)
{
    const float weldSquared = weldDistance * weldDistance;
    std::vector<std::vector<Vector2f>> contours;
    std::vector<Vector2f> mapped;
    for (int i = 0; i < paths.GetPathCount(); ++i)
    {
        const Polygon2D::Path& path = paths.GetPath(i);
        if (path.size() < 3)
            continue;
        if (TransformPolygonPath(path.data(), path.size(), m, offset, mapped, weldSquared) >= 3)
            contours.push_back(mapped);
    }
    if (contours.empty())
        return false;
    Tessellation tess;
    if (!Tessellate(contours, tess))
        return false;
    bool made = false;
    for (const std::vector<int>& piece : MergeIntoConvexPieces(tess))
    {
        const std::vector<Vector2f> vertices = PieceVertices(piece, tess, weldSquared);
        const int count = static_cast<int>(vertices.size());
        if (count < 3 || !IsValidPolygonShape(vertices.data(), count, weldSquared))
            continue;
        b2Vec2 points[kMaxPieceVertices];
        for (int k = 0; k < count; ++k)
            points[k].Set(vertices[k].x, vertices[k].y);
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(points, count);
        polygon->m_radius = kLibraryPolygonRadius;
        shapes.push_back(std::move(polygon));
        made = true;
    }
    return made;
}
