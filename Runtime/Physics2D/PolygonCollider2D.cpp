#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteTilingMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include "Runtime/Physics2D/StoredPolygon2D.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <vector>

TypeRecord PolygonCollider2D::s_TypeRecord;

namespace
{
constexpr float kWeldDistance = 0.0025f;
constexpr int kDefaultPolygonPoints = 5;
// A pixel counts as solid for the outline above this alpha.
constexpr float kOutlineAlphaThreshold = 200;
constexpr float kOutlineDetail = 0.25f;

} // namespace

PolygonCollider2D::PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Points(label)
{
}

void PolygonCollider2D::InitializeClass()
{
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
    GetMessageHandlerRegistry().RegisterHandler(
        s_TypeRecord, kOnSpriteTilingPropertyChange,
        [](Object* receiver, std::int32_t, MessageData& data) {
            static_cast<PolygonCollider2D*>(receiver)->OnSpriteTilingPropertyChange(
                data.GetData<const SpriteTilingProperty*>());
        },
        &MessageParameterTypes::SpriteTilingProperty);
}

void PolygonCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_AutoTiling = false;
    m_Points.SetPathCount(0);
}

bool PolygonCollider2D::FitToSpriteOutline()
{
    const GameObject* gameObject = GetGameObject();
    const SpriteRenderer* renderer = gameObject ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
    Sprite* sprite = renderer ? renderer->GetSprite() : nullptr;
    if (!sprite)
        return false;
    SpriteOutlines outlines;
    sprite->GenerateOutline(kOutlineAlphaThreshold, true, outlines, 0, kOutlineDetail);
    if (outlines.empty())
        return false;
    m_Points.SetPathCount(static_cast<int>(outlines.size()));
    Polygon2D::Path path(m_Points.GetLabel());
    for (std::size_t i = 0; i < outlines.size(); ++i)
    {
        path.Clear();
        for (const Vector2f& point : outlines[i])
            path.PushBack(point);
        m_Points.SetPath(static_cast<int>(i), path);
    }
    return true;
}

void PolygonCollider2D::ResetAfterAdd()
{
    // Fitted to the sprite's outline; without one, a regular pentagon of radius 1 about the
    // origin.
    if (!FitToSpriteOutline())
        m_Points.GenerateRegularPolygon(kDefaultPolygonPoints, Vector2f(1, 1), Vector2f(0, 0));
    Recreate(nullptr);
}

void PolygonCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Points.ZeroNonFinitePoints();
}

void PolygonCollider2D::SetPaths(const Polygon2D& paths)
{
    StoredPolygon2D::From(paths).RestoreInto(m_Points);
    m_Points.ZeroNonFinitePoints();
    Recreate(nullptr);
}

void PolygonCollider2D::OnSetPolygon2D(const Polygon2D& paths)
{
    if (paths.GetPathCount() == 0)
        return;
    m_Points.SetPath(0, paths.GetPath(0));
    m_Points.ZeroNonFinitePoints();
    Recreate(nullptr);
}

bool PolygonCollider2D::HasFirstPath() const
{
    return m_Points.GetPathCount() > 0 && m_Points.GetPath(0).size() >= 3;
}

void PolygonCollider2D::UniteTiledPaths(ClippingPaths2D& united, const Matrix4x4f& m,
                                        const Vector2f& offset) const
{
    Polygon2D tiled(kMemTempAlloc);
    TilePaths(m_Points, tiled);
    ClippingPaths2D pieces;
    CompositeCollider2D::ToClippingPaths(tiled, pieces, m, offset);
    CompositeCollider2D::UniteClippingPaths(pieces, united);
}

bool PolygonCollider2D::CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform)
{
    if (!IsActiveAndEnabled() || !HasFirstPath())
        return false;
    if (!IsTilingActive())
        return DecomposePolygonToShapes(shapes, m_Points, shapeTransform, GetOffset(), kWeldDistance);
    Matrix4x4f identity;
    identity.SetIdentity();
    ClippingPaths2D united;
    UniteTiledPaths(united, identity, Vector2f());
    if (united.empty())
        return false;
    Polygon2D merged(kMemTempAlloc);
    CompositeCollider2D::FromClippingPaths(united, merged, CompositeCollider2D::kInverseClippingScale);
    return DecomposePolygonToShapes(shapes, merged, shapeTransform, GetOffset(), kWeldDistance);
}

bool PolygonCollider2D::GetCompositePaths(ClippingPaths2D& paths, const Matrix4x4f& shapeTransform)
{
    if (!IsActiveAndEnabled() || !HasFirstPath())
        return false;
    if (IsTilingActive())
        UniteTiledPaths(paths, shapeTransform, GetOffset());
    else
        CompositeCollider2D::ToClippingPaths(m_Points, paths, shapeTransform, GetOffset());
    return !paths.empty();
}

template <class TransferFunction>
void PolygonCollider2D::TransferFields(TransferFunction& transfer)
{
    TransferTiling(transfer);
    StoredPolygon2D stored = StoredPolygon2D::From(m_Points);
    transfer.Transfer(stored, "m_Points");
    stored.RestoreInto(m_Points);
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(PolygonCollider2D, Collider2D, TransferFields)
