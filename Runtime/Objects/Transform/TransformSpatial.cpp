#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformMath.h"

#include <cmath>
#include <numbers>

using namespace TransformMath;

TransformHierarchy& Transform::Store() const
{
    if (m_Hierarchy == nullptr)
        const_cast<Transform*>(this)->EnsureHierarchy();
    return *m_Hierarchy;
}

Vector3f Transform::LocalPosition() const
{
    return m_Hierarchy != nullptr ? m_Hierarchy->localTransforms[m_Index].Position()
                                  : m_LocalPosition;
}

Quaternionf Transform::LocalRotation() const
{
    return m_Hierarchy != nullptr ? m_Hierarchy->localTransforms[m_Index].rotation
                                  : m_LocalRotation;
}

Vector3f Transform::LocalScale() const
{
    return m_Hierarchy != nullptr ? m_Hierarchy->localTransforms[m_Index].Scale() : m_LocalScale;
}

Vector3f Transform::WorldPosition() const
{
    return TransformHierarchy::WorldPosition(Store(), m_Index);
}

Quaternionf Transform::WorldRotation() const
{
    return TransformHierarchy::WorldRotation(Store(), m_Index);
}

void Transform::WorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    const TransformHierarchy& store = Store();
    const TransformTRS* trs = store.localTransforms;
    position = trs[m_Index].Position();
    rotation = trs[m_Index].rotation;
    for (std::int32_t a = store.parentIndices[m_Index]; a >= 0; a = store.parentIndices[a])
    {
        position = trs[a].Position() + Rotate(trs[a].rotation, ::Scale(trs[a].Scale(), position));
        rotation = trs[a].rotation * Flip(rotation, trs[a].Scale());
    }
}

Matrix3x3f Transform::WorldRotationAndScale() const
{
    const TransformHierarchy& store = Store();
    const TransformTRS* trs = store.localTransforms;
    Matrix3x3f m = RotationScaleMatrix(trs[m_Index].rotation, trs[m_Index].Scale());
    for (std::int32_t a = store.parentIndices[m_Index]; a >= 0; a = store.parentIndices[a])
        m = RotationScaleMatrix(trs[a].rotation, trs[a].Scale()) * m;
    Matrix3x3f inverseWorld;
    QuaternionToMatrix3x3(WorldRotation(), inverseWorld);
    inverseWorld.Transpose();
    return inverseWorld * m;
}

Vector3f Transform::LossyWorldScale() const
{
    const Matrix3x3f m = WorldRotationAndScale();
    return Vector3f(m(0, 0), m(1, 1), m(2, 2));
}

void Transform::LocalToWorldMatrix(Matrix4x4f& out) const
{
    const TransformHierarchy& store = Store();
    const TransformTRS* trs = store.localTransforms;
    out.SetTRS(trs[m_Index].Position(), trs[m_Index].rotation, trs[m_Index].Scale());
    Matrix4x4f step;
    for (std::int32_t a = store.parentIndices[m_Index]; a >= 0; a = store.parentIndices[a])
    {
        step.SetTRS(trs[a].Position(), trs[a].rotation, trs[a].Scale());
        out = step * out;
    }
}

Matrix4x4f Transform::LocalToWorldMatrix() const
{
    Matrix4x4f m;
    LocalToWorldMatrix(m);
    return m;
}

Matrix4x4f Transform::WorldToLocalMatrix() const
{
    float affine[12];
    TransformHierarchy::WorldToLocalAffine(Store(), m_Index, affine);
    Matrix4x4f m;
    m.SetIdentity();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            m(row, column) = affine[column * 3 + row];
    return m;
}

Matrix4x4f Transform::LocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    WorldPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::WorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    WorldPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

Vector3f Transform::TransformPointToWorld(const Vector3f& point) const
{
    const TransformHierarchy& store = Store();
    const TransformTRS* trs = store.localTransforms;
    Vector3f p = point;
    for (std::int32_t a = m_Index; a >= 0; a = store.parentIndices[a])
        p = trs[a].Position() + Rotate(trs[a].rotation, ::Scale(trs[a].Scale(), p));
    return p;
}

Vector3f Transform::TransformVectorToWorld(const Vector3f& vector) const
{
    const TransformHierarchy& store = Store();
    const TransformTRS* trs = store.localTransforms;
    Vector3f v = vector;
    for (std::int32_t a = m_Index; a >= 0; a = store.parentIndices[a])
        v = Rotate(trs[a].rotation, ::Scale(trs[a].Scale(), v));
    return v;
}

Vector3f Transform::TransformDirectionToWorld(const Vector3f& direction) const
{
    const TransformHierarchy& store = Store();
    const TransformTRS* trs = store.localTransforms;
    Vector3f d = Rotate(trs[m_Index].rotation, direction);
    for (std::int32_t a = store.parentIndices[m_Index]; a >= 0; a = store.parentIndices[a])
        d = Rotate(trs[a].rotation, MirrorByNegativeScale(d, trs[a].Scale()));
    return d;
}

Vector3f Transform::InverseTransformDirectionFromWorld(const Vector3f& direction) const
{
    return TransformHierarchy::InverseTransformDirection(Store(), m_Index, direction);
}

Vector3f Transform::InverseTransformPointFromWorld(const Vector3f& point) const
{
    return TransformHierarchy::InverseTransformPoint(Store(), m_Index, point);
}

std::uint32_t Transform::WorldTransformType() const
{
    return TransformHierarchy::WorldTransformType(Store(), m_Index);
}

void Transform::Notify(std::uint32_t systemsMask, std::uint32_t flags)
{
    TransformChangeDispatch::MarkSubtree(*m_Hierarchy, m_Index, systemsMask);
    MarkChanged(flags);
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    TransformTRS& trs = Store().localTransforms[m_Index];
    if (trs.Position() == position)
        return;
    trs.SetPosition(position);
    Notify(m_Hierarchy->positionSystems, kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    TransformTRS& trs = Store().localTransforms[m_Index];
    const Quaternionf normalized = NormalizeRotation(rotation);
    if (trs.rotation == normalized)
        return;
    trs.rotation = normalized;
    Notify(m_Hierarchy->positionSystems | m_Hierarchy->rotationSystems, kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    TransformTRS& trs = Store().localTransforms[m_Index];
    if (trs.Scale() == scale)
        return;
    trs.SetScale(scale);
    TransformHierarchy::UpdateTransformType(*m_Hierarchy, m_Index);
    Notify(m_Hierarchy->positionSystems | m_Hierarchy->rotationSystems | m_Hierarchy->scaleSystems,
           kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetWorldPositionInternal(const Vector3f& position, bool notify)
{
    TransformHierarchy& store = Store();
    const std::int32_t parent = store.parentIndices[m_Index];
    const Vector3f local =
        parent >= 0 ? TransformHierarchy::InverseTransformPoint(store, parent, position) : position;
    TransformTRS& trs = store.localTransforms[m_Index];
    if (trs.Position() == local)
        return;
    trs.SetPosition(local);
    if (notify)
        Notify(store.positionSystems, kPositionChanged);
    else
        TransformChangeDispatch::MarkSubtree(store, m_Index, store.positionSystems);
}

void Transform::SetWorldRotationInternal(const Quaternionf& rotation, bool notify)
{
    TransformHierarchy& store = Store();
    const std::int32_t parent = store.parentIndices[m_Index];
    const Quaternionf local = NormalizeRotation(
        parent >= 0 ? TransformHierarchy::InverseTransformRotation(store, parent, rotation)
                    : rotation);
    TransformTRS& trs = store.localTransforms[m_Index];
    if (trs.rotation == local)
        return;
    trs.rotation = local;
    const std::uint32_t mask = store.positionSystems | store.rotationSystems;
    if (notify)
        Notify(mask, kRotationChanged);
    else
        TransformChangeDispatch::MarkSubtree(store, m_Index, mask);
}

bool Transform::SetWorldPositionAndRotationInternal(const Vector3f& position,
                                                    const Quaternionf& rotation, bool notify)
{
    TransformHierarchy& store = Store();
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    const std::int32_t parent = store.parentIndices[m_Index];
    if (parent >= 0)
        TransformHierarchy::InverseTransformPositionAndRotation(store, parent, localPosition,
                                                                localRotation);
    localRotation = NormalizeRotation(localRotation);
    TransformTRS& trs = store.localTransforms[m_Index];
    const bool rotationChanged = trs.rotation != localRotation;
    if (trs.Position() == localPosition && !rotationChanged)
        return false;
    trs.SetPosition(localPosition);
    trs.rotation = localRotation;
    const std::uint32_t mask =
        store.positionSystems | (rotationChanged ? store.rotationSystems : 0u);
    if (notify)
        Notify(mask, kPositionChanged | kRotationChanged);
    else
        TransformChangeDispatch::MarkSubtree(store, m_Index, mask);
    return true;
}

void Transform::SetWorldPosition(const Vector3f& position)
{
    SetWorldPositionInternal(position, true);
}

void Transform::SetWorldRotation(const Quaternionf& rotation)
{
    SetWorldRotationInternal(rotation, true);
}

void Transform::SetWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetWorldPositionAndRotationInternal(position, rotation, true);
}

void Transform::SetWorldPositionSilent(const Vector3f& position)
{
    SetWorldPositionInternal(position, false);
}

void Transform::SetWorldRotationSilent(const Quaternionf& rotation)
{
    SetWorldRotationInternal(rotation, false);
}

void Transform::SetWorldPositionAndRotationSilent(const Vector3f& position,
                                                  const Quaternionf& rotation)
{
    SetWorldPositionAndRotationInternal(position, rotation, false);
}

void Transform::SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                              const Vector3f& scale)
{
    TransformHierarchy& store = Store();
    TransformTRS& trs = store.localTransforms[m_Index];
    const Quaternionf normalized = NormalizeRotation(rotation);
    const bool scaleChanged = trs.Scale() != scale;
    const bool positionChanged = trs.Position() != position;
    const bool rotationChanged = trs.rotation != normalized;
    trs.SetPosition(position);
    trs.rotation = normalized;
    if (scaleChanged)
    {
        trs.SetScale(scale);
        TransformHierarchy::UpdateTransformType(store, m_Index);
        Notify(store.positionSystems | store.rotationSystems | store.scaleSystems,
               kPositionChanged | kRotationChanged | kScaleChanged);
        return;
    }
    if (!positionChanged && !rotationChanged)
        return;
    Notify(store.positionSystems | (rotationChanged ? store.rotationSystems : 0u),
           kPositionChanged | kRotationChanged);
}

namespace
{
struct EulerSigns
{
    float s1[4];
    float s2[4];
};

// Per rotation order, the signs of the two products that build the quaternion.
const EulerSigns kEulerSigns[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}}, {{1, -1, 1, 1}, {1, 1, 1, -1}},
};

// cos(2π t) by range reduction to [−1/4, 1/4] turn and an even polynomial there.
float CosineOfTurns(float turns)
{
    float t = turns - std::floor(turns + 0.5f); // [−0.5, 0.5)
    float sign = 1.0f;
    t = std::fabs(t);
    if (t > 0.25f)
    {
        t = 0.5f - t;
        sign = -1.0f;
    }
    const float x = 2.0f * std::numbers::pi_v<float> * t;
    const float x2 = x * x;
    // Taylor terms up to x^12 by Horner's rule: error below 1e-8 over the quarter turn.
    const float coefficients[] = {1.0f / 479001600, -1.0f / 3628800, 1.0f / 40320, -1.0f / 720,
                                  1.0f / 24,        -1.0f / 2,       1.0f};
    float c = 0.0f;
    for (float coefficient : coefficients)
        c = c * x2 + coefficient;
    return sign * c;
}

float SineOfTurns(float turns)
{
    return CosineOfTurns(turns - 0.25f);
}
} // namespace

void Transform::SetLocalEulerAngles(const Vector3f& degrees, int order)
{
    const EulerSigns& signs = kEulerSigns[order >= 0 && order < 6 ? order : 0];
    const float toHalfTurns =
        std::numbers::pi_v<float> / 180.0f * 0.5f / (2.0f * std::numbers::pi_v<float>);
    const Vector3f half = degrees * toHalfTurns;
    const float sx = SineOfTurns(half.x), sy = SineOfTurns(half.y), sz = SineOfTurns(half.z);
    const float cx = CosineOfTurns(half.x), cy = CosineOfTurns(half.y), cz = CosineOfTurns(half.z);
    const float a[4] = {sx * cz, sx * sz, cx * sz, cx * cz};
    const float b[4] = {cx * sz, cx * cz, sx * cz, sx * sz};
    float q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = signs.s1[i] * cy * a[i] + signs.s2[i] * sy * b[i];
    SetLocalRotation(Quaternionf(q[0], q[1], q[2], q[3]));
}

void Transform::MoveLocalPointToWorld(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetWorldPosition(WorldPosition() + worldTarget - TransformPointToWorld(localPoint));
}

void Transform::RecordDeferred(std::uint32_t systemsMask, std::uint32_t pendingFlag)
{
    TransformChangeDispatch::MarkSubtree(*m_Hierarchy, m_Index, systemsMask);
    m_Hierarchy->pendingFlags[m_Index] |= static_cast<std::uint8_t>(pendingFlag);
}

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    Store().localTransforms[m_Index].SetPosition(position);
    RecordDeferred(m_Hierarchy->positionSystems, kPositionChanged);
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    Store().localTransforms[m_Index].rotation = NormalizeRotation(rotation);
    RecordDeferred(m_Hierarchy->positionSystems | m_Hierarchy->rotationSystems, kRotationChanged);
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    Store().localTransforms[m_Index].SetScale(scale);
    TransformHierarchy::UpdateTransformType(*m_Hierarchy, m_Index);
    RecordDeferred(m_Hierarchy->positionSystems | m_Hierarchy->rotationSystems |
                       m_Hierarchy->scaleSystems,
                   kScaleChanged);
}
