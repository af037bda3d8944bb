#include "Runtime/Physics3D/PrimitiveColliders.h"

#include "Platform/PhysicsKit/KitGeometry.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>

using namespace Velta::Kit;

TypeRecord BoxCollider::s_TypeRecord;
TypeRecord SphereCollider::s_TypeRecord;
TypeRecord CapsuleCollider::s_TypeRecord;

#define VELTA_COLLIDER_TRANSFERS(Class)                                                            \
    void Class::TransferWrite(StreamWriteTransfer& transfer)                                       \
    {                                                                                              \
        Component::TransferWrite(transfer);                                                        \
        TransferColliderFields(transfer);                                                          \
        TransferFields(transfer);                                                                  \
    }                                                                                              \
    void Class::TransferRead(StreamReadTransfer& transfer)                                         \
    {                                                                                              \
        Component::TransferRead(transfer);                                                         \
        TransferColliderFields(transfer);                                                          \
        TransferFields(transfer);                                                                  \
    }                                                                                              \
    void Class::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)                             \
    {                                                                                              \
        Component::TransferBuildTypeTree(transfer);                                                \
        TransferColliderFields(transfer);                                                          \
        TransferFields(transfer);                                                                  \
    }                                                                                              \
    void Class::TransferReadSwapped(StreamReadSwapTransfer& transfer)                              \
    {                                                                                              \
        Component::TransferReadSwapped(transfer);                                                  \
        TransferColliderFields(transfer);                                                          \
        TransferFields(transfer);                                                                  \
    }                                                                                              \
    void Class::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)                               \
    {                                                                                              \
        Component::TransferSafeRead(transfer);                                                     \
        TransferColliderFields(transfer);                                                          \
        TransferFields(transfer);                                                                  \
    }

namespace
{
float LargestAbs(float a, float b)
{
    return std::max(std::fabs(a), std::fabs(b));
}
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void BoxCollider::ResetToDefaults()
{
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (!IsFinite(size))
        return;
    m_Size = size;
    if (GetShape())
        RecreateShape();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (!IsFinite(center))
        return;
    m_Center = center;
    if (GetShape())
        RecreateShape();
}

bool BoxCollider::MakeGeometry(const Vector3f& scale, KitGeometry& geometry, Vector3f& center,
                               Quaternionf& axis) const
{
    const Vector3f half = Abs(Scale(m_Size, scale)) * 0.5f;
    geometry = KitGeometry::Box({half.x, half.y, half.z});
    center = m_Center;
    axis = Quaternionf::identity;
    return true;
}

template <class TransferFunction>
void BoxCollider::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}
VELTA_COLLIDER_TRANSFERS(BoxCollider)

void SphereCollider::ResetToDefaults()
{
    m_Radius = 0.5f;
    m_Center = Vector3f();
}

void SphereCollider::SetRadius(float radius)
{
    if (!std::isfinite(radius))
        return;
    m_Radius = radius;
    if (GetShape())
        RecreateShape();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (!IsFinite(center))
        return;
    m_Center = center;
    if (GetShape())
        RecreateShape();
}

bool SphereCollider::MakeGeometry(const Vector3f& scale, KitGeometry& geometry, Vector3f& center,
                                  Quaternionf& axis) const
{
    const float largest = std::max(std::fabs(scale.x), LargestAbs(scale.y, scale.z));
    geometry = KitGeometry::Sphere(std::fabs(m_Radius) * largest);
    center = m_Center;
    axis = Quaternionf::identity;
    return true;
}

template <class TransferFunction>
void SphereCollider::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}
VELTA_COLLIDER_TRANSFERS(SphereCollider)

void CapsuleCollider::ResetToDefaults()
{
    m_Radius = 0.5f;
    m_Height = 2;
    m_Direction = 1;
    m_Center = Vector3f();
}

void CapsuleCollider::SetRadius(float radius)
{
    if (!std::isfinite(radius))
        return;
    m_Radius = radius;
    if (GetShape())
        RecreateShape();
}

void CapsuleCollider::SetHeight(float height)
{
    if (!std::isfinite(height))
        return;
    m_Height = height;
    if (GetShape())
        RecreateShape();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction < 0 || direction > 2)
        return;
    m_Direction = direction;
    if (GetShape())
        RecreateShape();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (!IsFinite(center))
        return;
    m_Center = center;
    if (GetShape())
        RecreateShape();
}

bool CapsuleCollider::MakeGeometry(const Vector3f& scale, KitGeometry& geometry, Vector3f& center,
                                   Quaternionf& axis) const
{
    // The kit's capsules lie along x; the collider's axis is turned onto it.
    const float s = std::sqrt(0.5f);
    float along = 0, across = 0;
    switch (m_Direction)
    {
    case 0:
        along = std::fabs(scale.x);
        across = LargestAbs(scale.y, scale.z);
        axis = Quaternionf::identity;
        break;
    case 2:
        along = std::fabs(scale.z);
        across = LargestAbs(scale.x, scale.y);
        axis = Quaternionf{0, -s, 0, s};
        break;
    default:
        along = std::fabs(scale.y);
        across = LargestAbs(scale.x, scale.z);
        axis = Quaternionf{0, 0, s, s};
        break;
    }
    const float radius = std::fabs(m_Radius) * across;
    // A capsule shorter than its diameter is a sphere.
    const float halfHeight = std::max(0.0f, std::fabs(m_Height) * along * 0.5f - radius);
    geometry = KitGeometry::Capsule(radius, halfHeight);
    center = m_Center;
    return true;
}

template <class TransferFunction>
void CapsuleCollider::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
VELTA_COLLIDER_TRANSFERS(CapsuleCollider)
