#include "Runtime/Physics2D/CompositeCollider2D.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include "Runtime/Physics2D/StoredPolygon2D.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_polygon_shape.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

TypeRecord CompositeCollider2D::s_TypeRecord;

namespace
{
constexpr std::uint32_t kMetaFlagsPaths = 0x800000;
constexpr float kOffsetToleranceSquared = 0.00001f * 0.00001f;
// The library's own chain test: consecutive loop vertices further apart than its linear slop.
constexpr float kMinimumOutlineDistanceSquared = b2_linearSlop * b2_linearSlop;
constexpr float kMinimumPolygonVertexDistance = 0.005f;
constexpr float kMinimumVertexDistance = 0.0005f;
constexpr int kMaxHierarchyVisits = 1 << 20;
constexpr std::int32_t kAwakeAddedByCode = 0x4;
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
// The clipper refuses (throws on) coordinates beyond this magnitude; loaded ones are clamped.
constexpr std::int64_t kClippingRange = 0x3FFFFFFFFFFFFFFFLL;

std::int64_t ClampToClippingRange(std::int64_t value)
{
    return std::clamp(value, -kClippingRange, kClippingRange);
}

// The stored forms of the member records.
struct StoredIntPoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;

    static const char* TypeName() { return "IntPoint"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "X");
        transfer.Transfer(y, "Y");
    }
};

struct StoredSubCollider
{
    PPtr<Collider2D> collider;
    std::vector<std::vector<StoredIntPoint>> paths;

    static const char* TypeName() { return "SubCollider"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(collider, "m_Collider");
        transfer.Transfer(paths, "m_ColliderPaths");
    }
};

std::vector<StoredSubCollider> Store(const std::vector<CompositeSubCollider2D>& entries)
{
    std::vector<StoredSubCollider> stored(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        stored[i].collider = entries[i].collider;
        for (const ClipperLib::Path& path : entries[i].paths)
        {
            std::vector<StoredIntPoint>& out = stored[i].paths.emplace_back();
            out.reserve(path.size());
            for (const ClipperLib::IntPoint& point : path)
                out.push_back({point.X, point.Y});
        }
    }
    return stored;
}

void Restore(const std::vector<StoredSubCollider>& stored, std::vector<CompositeSubCollider2D>& entries)
{
    entries.assign(stored.size(), CompositeSubCollider2D());
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        entries[i].collider = stored[i].collider;
        for (const std::vector<StoredIntPoint>& path : stored[i].paths)
        {
            ClipperLib::Path& out = entries[i].paths.emplace_back();
            out.reserve(path.size());
            for (const StoredIntPoint& point : path)
                out.emplace_back(ClampToClippingRange(point.x), ClampToClippingRange(point.y));
        }
    }
}

ClipperLib::cInt ToClipping(float value)
{
    // Truncation toward zero; values past the clipper's range (4e11 units) saturate.
    const float scaled = value * CompositeCollider2D::kClippingScale;
    if (!std::isfinite(scaled))
        return 0;
    constexpr float kLimit = 4.0e18f;
    return static_cast<ClipperLib::cInt>(std::clamp(scaled, -kLimit, kLimit));
}

ClipperLib::Paths Unite(const ClipperLib::Paths& paths, ClipperLib::PolyType type,
                        ClipperLib::PolyFillType fill)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, type, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, fill, fill);
    return united;
}

Transform* TransformOf(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

CompositeCollider2D::CompositeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_CompositePaths(label)
{
}

CompositeCollider2D::~CompositeCollider2D() = default;

void CompositeCollider2D::InitializeClass() {}

void CompositeCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_CompositePaths.SetPathCount(0);
    m_GeometryType = kCompositeOutlines;
    m_GenerationType = kCompositeGenerateAutomatically;
    m_VertexDistance = kMinimumVertexDistance;
    m_EdgeRadius = 0;
}

void CompositeCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (static_cast<std::uint32_t>(m_GeometryType) > 1)
        m_GeometryType = kCompositeOutlines;
    if (static_cast<std::uint32_t>(m_GenerationType) > 1)
        m_GenerationType = kCompositeGenerateAutomatically;
    if (!(m_VertexDistance >= kMinimumVertexDistance))
        m_VertexDistance = kMinimumVertexDistance;
    m_VertexDistance = std::min(m_VertexDistance, kPhysics2DMagnitudeLimit);
    m_EdgeRadius = ClampFinite(m_EdgeRadius, 0, kPhysics2DMagnitudeLimit, 0);
    m_CompositePaths.ZeroNonFinitePoints();
}

void CompositeCollider2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    const GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy())
    {
        if (awakeMode & kAwakeAddedByCode)
            CollectMemberColliders();
        if (awakeMode == 0 || (awakeMode & kAwakeAddedByCode))
            BroadcastToHierarchy(true);
    }
    if (awakeMode == 0 || (awakeMode & kAwakeBindingsWrote))
        m_RegenerationPending = true;
    Collider2D::ActivateAfterLoad(awakeMode);
}

void CompositeCollider2D::Deactivate(std::int32_t kind)
{
    if (kind != 2)
        BroadcastToHierarchy(false);
    m_SubColliders.clear();
    Collider2D::Deactivate(kind);
}

void CompositeCollider2D::BroadcastToHierarchy(bool added)
{
    Transform* root = TransformOf(*this);
    if (!root)
        return;
    MessageData data;
    data.SetData(this, &s_TypeRecord);
    const bool suspended = m_RebuildSuspended;
    m_RebuildSuspended = true;
    std::vector<Transform*> pending{root};
    for (int visits = 0; !pending.empty() && visits < kMaxHierarchyVisits; ++visits)
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (GameObject* gameObject = transform->GetGameObject())
            gameObject->SendMessageToComponents(added ? kOnCompositeColliderAdded
                                                      : kOnCompositeColliderRemoved,
                                                data);
        for (std::size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    }
    m_RebuildSuspended = suspended;
}

void CompositeCollider2D::CollectMemberColliders()
{
    Transform* root = TransformOf(*this);
    if (!root)
        return;
    std::vector<Transform*> pending{root};
    for (int visits = 0; !pending.empty() && visits < kMaxHierarchyVisits; ++visits)
    {
        Transform* transform = pending.back();
        pending.pop_back();
        GameObject* gameObject = transform->GetGameObject();
        if (!gameObject || !gameObject->IsActiveInHierarchy())
            continue;
        const CompositeCollider2D* other = gameObject->QueryComponent<CompositeCollider2D>();
        if (other && other != this)
            continue;
        for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            auto* collider = dynamic_cast<Collider2D*>(&gameObject->GetComponentAt(i));
            if (collider && collider != this && !dynamic_cast<CompositeCollider2D*>(collider) &&
                collider->GetEnabled() && collider->CompositeMode() != 0 &&
                collider->GetUsedByComposite())
                m_SubColliders.push_back({PPtr<Collider2D>(collider), {}});
        }
        for (std::size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    }
}

CompositeSubCollider2D& CompositeCollider2D::EntryFor(const Collider2D& member)
{
    const std::int32_t id = member.GetInstanceID();
    for (CompositeSubCollider2D& entry : m_SubColliders)
        if (entry.collider.GetInstanceID() == id)
        {
            entry.paths.clear();
            return entry;
        }
    m_SubColliders.push_back({PPtr<Collider2D>(const_cast<Collider2D*>(&member)), {}});
    return m_SubColliders.back();
}

bool CompositeCollider2D::HasSubCollider(const Collider2D& member) const
{
    const std::int32_t id = member.GetInstanceID();
    return std::any_of(m_SubColliders.begin(), m_SubColliders.end(),
                       [id](const CompositeSubCollider2D& entry) { return entry.collider.GetInstanceID() == id; });
}

void CompositeCollider2D::MemberChanged()
{
    m_RegenerationPending = true;
    if (!m_RebuildSuspended)
        Recreate(nullptr);
}

void CompositeCollider2D::ReceiveMemberShapes(const Collider2D& member, const ShapeList2D& shapes)
{
    CompositeSubCollider2D& entry = EntryFor(member);
    ClipperLib::Paths subjects;
    for (const std::unique_ptr<b2Shape>& shape : shapes)
    {
        if (shape->GetType() != b2Shape::e_polygon)
            continue;
        const auto& polygon = static_cast<const b2PolygonShape&>(*shape);
        ClipperLib::Path& path = subjects.emplace_back();
        for (int i = 0; i < polygon.m_count; ++i)
            path.emplace_back(ToClipping(polygon.m_vertices[i].x), ToClipping(polygon.m_vertices[i].y));
    }
    entry.paths = Unite(subjects, ClipperLib::ptSubject, ClipperLib::pftNonZero);
    MemberChanged();
}

void CompositeCollider2D::ReceiveMemberPaths(const Collider2D& member, const ClippingPaths2D& paths)
{
    CompositeSubCollider2D& entry = EntryFor(member);
    if (paths.size() >= 2)
    {
        ClipperLib::Paths subjects;
        for (const ClipperLib::Path& path : paths)
            if (path.size() >= 3)
                subjects.push_back(path);
        entry.paths = Unite(subjects, ClipperLib::ptSubject, ClipperLib::pftEvenOdd);
    }
    else if (paths.size() == 1)
        entry.paths = paths;
    MemberChanged();
}

void CompositeCollider2D::RemoveSubCollider(const Collider2D& member)
{
    const std::int32_t id = member.GetInstanceID();
    const auto found = std::find_if(m_SubColliders.begin(), m_SubColliders.end(),
                                    [id](const CompositeSubCollider2D& entry) { return entry.collider.GetInstanceID() == id; });
    if (found == m_SubColliders.end())
        return;
    m_SubColliders.erase(found);
    MemberChanged();
}

void CompositeCollider2D::Recreate(Rigidbody2D* previous)
{
    if (m_GenerationType == kCompositeGenerateManually)
        return;
    Collider2D::Recreate(previous);
}

void CompositeCollider2D::GenerateGeometry()
{
    m_RegenerationPending = true;
    Collider2D::Recreate(nullptr);
}

void CompositeCollider2D::SetOffset(const Vector2f& offset)
{
    if (!IsFinite2D(offset))
        return;
    const float dx = offset.x - GetOffset().x;
    const float dy = offset.y - GetOffset().y;
    if (dx * dx + dy * dy <= kOffsetToleranceSquared)
        return;
    m_RegenerationPending = true;
    Collider2D::SetOffset(offset);
}

void CompositeCollider2D::SetGeometryType(std::int32_t type)
{
    m_GeometryType = static_cast<std::uint32_t>(type) > 1 ? kCompositeOutlines : type;
    Recreate(nullptr);
}

void CompositeCollider2D::SetGenerationType(std::int32_t type)
{
    m_GenerationType = static_cast<std::uint32_t>(type) > 1 ? kCompositeGenerateAutomatically : type;
    if (m_GenerationType == kCompositeGenerateAutomatically)
        GenerateGeometry();
}

void CompositeCollider2D::SetVertexDistance(float distance)
{
    if (std::isnan(distance))
        return;
    m_VertexDistance = std::clamp(distance, kMinimumVertexDistance, kPhysics2DMagnitudeLimit);
    Recreate(nullptr);
}

void CompositeCollider2D::SetEdgeRadius(float radius)
{
    m_EdgeRadius = ClampFinite(radius, 0, kPhysics2DMagnitudeLimit, 0);
    Recreate(nullptr);
}

bool CompositeCollider2D::UniteSubColliders(const Matrix4x4f& shapeTransform)
{
    m_CompositePaths.SetPathCount(0);
    if (m_SubColliders.empty())
        return false;
    ClipperLib::Clipper clipper;
    for (const CompositeSubCollider2D& entry : m_SubColliders)
        clipper.AddPaths(entry.paths, ClipperLib::ptClip, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    m_RegenerationPending = false;
    if (united.empty())
        return false;
    const Vector2f origin = MapPoint2D(shapeTransform, GetOffset());
    m_CompositePaths.SetPathCount(static_cast<int>(united.size()));
    Polygon2D::Path path(m_CompositePaths.GetLabel());
    for (std::size_t i = 0; i < united.size(); ++i)
    {
        path.Clear();
        path.Reserve(united[i].size());
        for (const ClipperLib::IntPoint& point : united[i])
            path.PushBack(Vector2f(origin.x + static_cast<float>(point.X) * kInverseClippingScale,
                                   origin.y + static_cast<float>(point.Y) * kInverseClippingScale));
        m_CompositePaths.SetPath(static_cast<int>(i), path);
    }
    return true;
}

bool CompositeCollider2D::CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform)
{
    const GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return false;
    if (m_RegenerationPending && !m_SubColliders.empty() && !UniteSubColliders(shapeTransform))
        return false;
    if (m_RegenerationPending)
        m_CompositePaths.SetPathCount(0);
    const std::size_t before = shapes.size();
    if (m_GeometryType == kCompositePolygons)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        DecomposePolygonToShapes(shapes, m_CompositePaths, identity, Vector2f(),
                                 std::max(m_VertexDistance, kMinimumPolygonVertexDistance));
    }
    else if (m_GeometryType == kCompositeOutlines)
        CreateOutlineShapes(shapes);
    return shapes.size() > before;
}

bool CompositeCollider2D::CreateOutlineShapes(ShapeList2D& shapes) const
{
    // std::max keeps the second operand when the first is NaN.
    const float threshold = std::max(m_VertexDistance * m_VertexDistance, kMinimumOutlineDistanceSquared);
    const float radius = m_EdgeRadius + GetPhysics2DTuning().defaultContactRadius;
    bool made = false;
    std::vector<b2Vec2> kept;
    for (const Polygon2D::Path& path : m_CompositePaths.GetPaths())
    {
        if (path.size() < 3)
            continue;
        kept.clear();
        kept.emplace_back(path[0].x, path[0].y);
        for (std::size_t i = 1; i < path.size(); ++i)
        {
            const b2Vec2 point(path[i].x, path[i].y);
            if (b2DistanceSquared(point, kept.back()) > threshold)
                kept.push_back(point);
        }
        while (kept.size() >= 3 && b2DistanceSquared(kept.front(), kept.back()) <= threshold)
            kept.pop_back();
        if (kept.size() < 3)
            continue;
        auto chain = std::make_unique<b2ChainShape>();
        chain->CreateLoop(kept.data(), static_cast<int>(kept.size()));
        chain->m_radius = radius;
        shapes.push_back(std::move(chain));
        made = true;
    }
    return made;
}

void CompositeCollider2D::ToClippingPaths(const Polygon2D& polygon, ClippingPaths2D& out,
                                          const Matrix4x4f& m, const Vector2f& offset)
{
    for (const Polygon2D::Path& path : polygon.GetPaths())
    {
        ClipperLib::Path& converted = out.emplace_back();
        converted.reserve(path.size());
        for (const Vector2f& point : path)
        {
            const Vector2f q = MapPoint2D(m, Vector2f(point.x + offset.x, point.y + offset.y));
            converted.emplace_back(ToClipping(q.x), ToClipping(q.y));
        }
    }
}

void CompositeCollider2D::UniteClippingPaths(const ClippingPaths2D& paths, ClippingPaths2D& out)
{
    out = Unite(paths, ClipperLib::ptSubject, ClipperLib::pftNonZero);
    ClipperLib::CleanPolygons(out, 1.415);
}

void CompositeCollider2D::FromClippingPaths(const ClippingPaths2D& paths, Polygon2D& out, float scale)
{
    out.SetPathCount(static_cast<int>(paths.size()));
    Polygon2D::Path path(out.GetLabel());
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        path.Clear();
        path.Reserve(paths[i].size());
        for (const ClipperLib::IntPoint& point : paths[i])
            path.PushBack(Vector2f(static_cast<float>(point.X) * scale, static_cast<float>(point.Y) * scale));
        out.SetPath(static_cast<int>(i), path);
    }
}

template <class TransferFunction>
void CompositeCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_GeometryType, "m_GeometryType");
    transfer.Transfer(m_GenerationType, "m_GenerationType");
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    std::vector<StoredSubCollider> members = Store(m_SubColliders);
    transfer.Transfer(members, "m_ColliderPaths", kMetaFlagsPaths);
    Restore(members, m_SubColliders);
    StoredPolygon2D outline = StoredPolygon2D::From(m_CompositePaths);
    transfer.Transfer(outline, "m_CompositePaths", kMetaFlagsPaths);
    outline.RestoreInto(m_CompositePaths);
    transfer.Transfer(m_VertexDistance, "m_VertexDistance");
}

void CompositeCollider2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferWrite(transfer);
    TransferFields(transfer);
}
void CompositeCollider2D::TransferRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferRead(transfer);
    TransferFields(transfer);
}
void CompositeCollider2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Collider2D::TransferRemapReferences(transfer);
    for (CompositeSubCollider2D& entry : m_SubColliders)
        transfer.Transfer(entry.collider, "m_Collider");
}
void CompositeCollider2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Collider2D::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void CompositeCollider2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Collider2D::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void CompositeCollider2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Collider2D::TransferSafeRead(transfer);
    TransferFields(transfer);
}
