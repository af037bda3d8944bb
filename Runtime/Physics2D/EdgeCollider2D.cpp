#include "Runtime/Physics2D/EdgeCollider2D.h"

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_edge_shape.h>

TypeRecord EdgeCollider2D::s_TypeRecord;

namespace
{
// Above the library's slop squared (0.000025), below which it refuses chain vertices.
constexpr float kEdgeWeldSquared = 0.000050249997f;
constexpr float kLibraryPolygonRadius = 0.01f;
constexpr float kFarthestPointSquared = 1e12f;
} // namespace

EdgeCollider2D::EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void EdgeCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_EdgeRadius = 0;
    m_Points = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0)};
}

void EdgeCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_EdgeRadius = ClampFinite(m_EdgeRadius, 0, kPhysics2DMagnitudeLimit, 0);
    for (Vector2f& point : m_Points)
        point = FiniteOr(point, Vector2f());
}

void EdgeCollider2D::OnSetPolygon2D(const Polygon2D& paths)
{
    if (paths.GetPathCount() == 0)
        return;
    const Polygon2D::Path& first = paths.GetPath(0);
    SetPoints(first.data(), first.size());
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, std::size_t count)
{
    if (!points || count < 2)
        return false;
    m_Points.assign(points, points + count);
    for (Vector2f& point : m_Points)
        point = FiniteOr(point, Vector2f());
    Recreate(nullptr);
    return true;
}

void EdgeCollider2D::SetEdgeRadius(float radius)
{
    m_EdgeRadius = ClampFinite(radius, 0, kPhysics2DMagnitudeLimit, 0);
    Recreate(nullptr);
}

bool EdgeCollider2D::CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform)
{
    if (!IsActiveAndEnabled() || m_Points.size() < 2)
        return false;
    const Vector2f offset = GetOffset();
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        const Vector2f mapped =
            MapPoint2D(shapeTransform, Vector2f(point.x + offset.x, point.y + offset.y));
        if (!IsFinite2D(mapped) || mapped.x * mapped.x + mapped.y * mapped.y > kFarthestPointSquared)
            return false;
        const b2Vec2 vertex(mapped.x, mapped.y);
        if (!kept.empty() && b2DistanceSquared(vertex, kept.back()) <= kEdgeWeldSquared)
            continue;
        kept.push_back(vertex);
    }
    if (kept.size() < 2)
        return false;
    // Debian's library makes chains one-sided; a polyline collides from both sides, so each of
    // its segments becomes a two-sided edge.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
    {
        auto edge = std::make_unique<b2EdgeShape>();
        edge->SetTwoSided(kept[i], kept[i + 1]);
        edge->m_radius = m_EdgeRadius + kLibraryPolygonRadius;
        shapes.push_back(std::move(edge));
    }
    return true;
}

template <class TransferFunction>
void EdgeCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    transfer.Transfer(m_Points, "m_Points");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(EdgeCollider2D, Collider2D, TransferFields)
