#include "Runtime/Physics2D/PrimitiveColliders2D.h"

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteTilingMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/PolygonShapeValidity.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>

TypeRecord BoxCollider2D::s_TypeRecord;
TypeRecord CircleCollider2D::s_TypeRecord;
TypeRecord CapsuleCollider2D::s_TypeRecord;

namespace
{
constexpr float kWeldToleranceSquared = 0.0025f * 0.0025f;
constexpr float kLibraryPolygonRadius = 0.01f;
constexpr float kSizeTolerance = 1e-10f;
constexpr float kAxisEpsilon = 1.1920929e-7f;

float Length(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Older data kept the offset as "m_Center".
template <class TransferFunction>
void TransferFormerCenter(TransferFunction& transfer, Vector2f& offset)
{
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(1))
        {
            transfer.Transfer(offset, "m_Center");
            if (!IsFinite2D(offset))
                offset = Vector2f();
        }
    }
    (void)transfer;
    (void)offset;
}
} // namespace

Vector2f RepairColliderSize(const Vector2f& size, const Vector2f& fallback)
{
    if (!IsFinite2D(size))
        return fallback;
    return Vector2f(std::clamp(size.x, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit),
                    std::clamp(size.y, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit));
}

// The box.

BoxCollider2D::BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void BoxCollider2D::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(
        s_TypeRecord, kOnSpriteTilingPropertyChange,
        [](Object* receiver, std::int32_t, MessageData& data) {
            static_cast<BoxCollider2D*>(receiver)->OnSpriteTilingPropertyChange(
                data.GetData<const SpriteTilingProperty*>());
        },
        &MessageParameterTypes::SpriteTilingProperty);
}

void BoxCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_Size = Vector2f(1, 1);
    m_EdgeRadius = 0;
    m_AutoTiling = false;
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Size = RepairColliderSize(m_Size, Vector2f(1, 1));
    m_EdgeRadius = ClampFinite(m_EdgeRadius, 0, kPhysics2DMagnitudeLimit, 0);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (std::isnan(size.x) || std::isnan(size.y))
        return;
    const float dx = size.x - m_Size.x;
    const float dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= kSizeTolerance)
        return;
    m_Size = Vector2f(size.x > kPhysics2DMinimumSize ? std::min(size.x, kPhysics2DMagnitudeLimit)
                                                     : kPhysics2DMinimumSize,
                      size.y > kPhysics2DMinimumSize ? std::min(size.y, kPhysics2DMagnitudeLimit)
                                                     : kPhysics2DMinimumSize);
    Recreate(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    m_EdgeRadius = ClampFinite(radius, 0, kPhysics2DMagnitudeLimit, 0);
    Recreate(nullptr);
}

void BoxCollider2D::GetRectanglePaths(Polygon2D& paths) const
{
    const Vector2f o = GetOffset();
    const float hw = m_Size.x * 0.5f;
    const float hh = m_Size.y * 0.5f;
    if (IsTilingActive())
    {
        TileRectangle(Vector2f(o.x - hw, o.y - hh), Vector2f(o.x + hw, o.y + hh), paths);
        return;
    }
    Polygon2D::Path rectangle(paths.GetLabel());
    rectangle.PushBack(Vector2f(o.x - hw, o.y - hh));
    rectangle.PushBack(Vector2f(o.x + hw, o.y - hh));
    rectangle.PushBack(Vector2f(o.x + hw, o.y + hh));
    rectangle.PushBack(Vector2f(o.x - hw, o.y + hh));
    paths.SetPathCount(1);
    paths.SetPath(0, rectangle);
}

void BoxCollider2D::ResetAfterAdd()
{
    const GameObject* gameObject = GetGameObject();
    const SpriteRenderer* renderer = gameObject ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
    if (!renderer)
        return;
    const Sprite* sprite = renderer->GetSprite();
    const AABB bounds = sprite ? sprite->GetBounds(Vector2f(), false, false) : AABB();
    m_Size = Vector2f(2 * bounds.m_Extent.x, 2 * bounds.m_Extent.y);
    OffsetField() = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    Recreate(nullptr);
}

void BoxCollider2D::OnSetPolygon2D(const Polygon2D& paths)
{
    if (paths.GetTotalPointCount() == 0)
        return;
    Vector2f low(b2_maxFloat, b2_maxFloat);
    Vector2f high(-b2_maxFloat, -b2_maxFloat);
    for (const Polygon2D::Path& path : paths.GetPaths())
        for (const Vector2f& point : path)
        {
            low = Vector2f(std::min(low.x, point.x), std::min(low.y, point.y));
            high = Vector2f(std::max(high.x, point.x), std::max(high.y, point.y));
        }
    SetOffset(Vector2f((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f));
    SetSize(Vector2f(high.x - low.x, high.y - low.y));
}

bool BoxCollider2D::CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform)
{
    if (!IsActiveAndEnabled())
        return false;
    Polygon2D paths(kMemTempAlloc);
    GetRectanglePaths(paths);
    bool made = false;
    for (const Polygon2D::Path& path : paths.GetPaths())
    {
        if (path.size() < 4)
            continue;
        Vector2f mapped[4];
        b2Vec2 vertices[4];
        for (int i = 0; i < 4; ++i)
        {
            mapped[i] = MapPoint2D(shapeTransform, path[static_cast<std::size_t>(i)]);
            vertices[i].Set(mapped[i].x, mapped[i].y);
        }
        if (!IsValidPolygonShape(mapped, 4, kWeldToleranceSquared))
            continue;
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(vertices, 4);
        polygon->m_radius = m_EdgeRadius + kLibraryPolygonRadius;
        shapes.push_back(std::move(polygon));
        made = true;
    }
    return made;
}

template <class TransferFunction>
void BoxCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    TransferTiling(transfer);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    TransferFormerCenter(transfer, OffsetField());
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(BoxCollider2D, Collider2D, TransferFields)

// The circle.

CircleCollider2D::CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void CircleCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Radius = ClampFinite(m_Radius, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit, 0.5f);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (!std::isfinite(radius))
        return;
    m_Radius = std::clamp(radius, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit);
    Recreate(nullptr);
}

bool CircleCollider2D::CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform)
{
    if (!IsActiveAndEnabled())
        return false;
    const Vector2f centre = MapPoint2D(shapeTransform, GetOffset());
    const Vector2f scale = LossyScale2D();
    float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(radius >= kPhysics2DMinimumSize))
        radius = kPhysics2DMinimumSize;
    radius = std::min(radius, kPhysics2DMagnitudeLimit);
    if (!IsFinite2D(centre))
        return false;
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p.Set(centre.x, centre.y);
    circle->m_radius = radius;
    shapes.push_back(std::move(circle));
    return true;
}

template <class TransferFunction>
void CircleCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    TransferFormerCenter(transfer, OffsetField());
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(CircleCollider2D, Collider2D, TransferFields)

// The capsule.

CapsuleCollider2D::CapsuleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void CapsuleCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_Size = Vector2f(0.5f, 1);
    m_Direction = kCapsuleVertical;
}

void CapsuleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Size = RepairColliderSize(m_Size, Vector2f(0.5f, 1));
    if (m_Direction != kCapsuleVertical && m_Direction != kCapsuleHorizontal)
        m_Direction = kCapsuleVertical;
}

void CapsuleCollider2D::SetSize(const Vector2f& size)
{
    if (!IsFinite2D(size))
        return;
    m_Size = RepairColliderSize(size, m_Size);
    Recreate(nullptr);
}

void CapsuleCollider2D::SetDirection(std::int32_t direction)
{
    m_Direction = direction == kCapsuleHorizontal ? kCapsuleHorizontal : kCapsuleVertical;
    Recreate(nullptr);
}

bool CapsuleCollider2D::CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform)
{
    if (!IsActiveAndEnabled())
        return false;
    const Vector2f o = GetOffset();
    const float hx = m_Size.x * 0.5f;
    const float hy = m_Size.y * 0.5f;
    const Vector2f left = MapPoint2D(shapeTransform, Vector2f(o.x - hx, o.y));
    const Vector2f right = MapPoint2D(shapeTransform, Vector2f(o.x + hx, o.y));
    const Vector2f bottom = MapPoint2D(shapeTransform, Vector2f(o.x, o.y - hy));
    const Vector2f top = MapPoint2D(shapeTransform, Vector2f(o.x, o.y + hy));
    Vector2f u(right.x - left.x, right.y - left.y);
    Vector2f v(top.x - bottom.x, top.y - bottom.y);
    float width = Length(u);
    float height = Length(v);
    if (!std::isfinite(width) || !std::isfinite(height))
        return false;
    if (width < kAxisEpsilon)
        width = 0;
    else
        u = Vector2f(u.x / width, u.y / width);
    if (height < kAxisEpsilon)
        height = 0;
    else
        v = Vector2f(v.x / height, v.y / height);
    const bool horizontal = m_Direction == kCapsuleHorizontal;
    const float radius = horizontal ? height * 0.5f : width * 0.5f;
    if (radius * radius < kWeldToleranceSquared)
        return false;
    Vector2f p1;
    Vector2f p2;
    if (horizontal)
    {
        const float d = width > height ? radius : (width - kPhysics2DMinimumSize) * 0.5f;
        p1 = Vector2f(left.x + d * u.x, left.y + d * u.y);
        p2 = Vector2f(right.x - d * u.x, right.y - d * u.y);
    }
    else
    {
        const float d = height > width ? radius : (height - kPhysics2DMinimumSize) * 0.5f;
        p1 = Vector2f(bottom.x + d * v.x, bottom.y + d * v.y);
        p2 = Vector2f(top.x - d * v.x, top.y - d * v.y);
    }
    auto capsule = std::make_unique<b2PolygonShape>();
    MakeCapsuleShape(*capsule, b2Vec2(p1.x, p1.y), b2Vec2(p2.x, p2.y), radius);
    shapes.push_back(std::move(capsule));
    return true;
}

template <class TransferFunction>
void CapsuleCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Direction, "m_Direction");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(CapsuleCollider2D, Collider2D, TransferFields)
