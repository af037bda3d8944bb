#include "Runtime/Physics3D/Joint.h"

#include "Platform/PhysicsKit/KitJoint.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>
#include <limits>

using namespace Velta::Kit;

namespace Velta
{
TypeRecord Joint::s_TypeRecord;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const Transform* TransformOf(const Component* component)
{
    const GameObject* gameObject = component ? component->GetGameObject() : nullptr;
    return gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}

// a normalised ((1, 0, 0) when too short); s without its part along a, normalised, or some
// unit vector perpendicular to a when too little remains.
void OrthoNormalize(Vector3f& a, Vector3f& s)
{
    const float length = Magnitude(a);
    a = length > 1e-5f ? a / length : Vector3f(1, 0, 0);
    s = s - a * Dot(a, s);
    const float remaining = Magnitude(s);
    if (remaining > 1e-5f)
    {
        s = s / remaining;
        return;
    }
    const Vector3f other = std::fabs(a.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    s = Normalize(Cross(a, Cross(other, a)));
}

KitQuat RotationFromAxes(const Vector3f& x, const Vector3f& y)
{
    const Vector3f z = Cross(x, y);
    const Matrix3x3f m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const Quaternionf q = NormalizeSafe(MatrixToQuaternion(m));
    return {q.x, q.y, q.z, q.w};
}

KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
} // namespace

Joint::Joint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_BreakForce(kInfinity), m_BreakTorque(kInfinity)
{
}

Joint::~Joint()
{
    ReleaseKitJoint();
}

void Joint::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy())
        CreateKitJoint();
    else
        ReleaseKitJoint();
}

void Joint::ReleaseBeforeDestroy()
{
    ReleaseKitJoint();
    Component::ReleaseBeforeDestroy();
}

void Joint::Deactivate(std::int32_t kind)
{
    ReleaseKitJoint();
    Component::Deactivate(kind);
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    const GameObject* gameObject = GetGameObject();
    if (gameObject && GetConnectedBody() &&
        GetConnectedBody() == gameObject->QueryComponent<Rigidbody>())
        m_ConnectedBody = PPtr<Rigidbody>();
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Get();
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    m_ConnectedBody = PPtr<Rigidbody>(body);
    if (m_KitJoint)
        CreateKitJoint();
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    if (m_KitJoint)
        CreateKitJoint();
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    if (m_KitJoint)
        CreateKitJoint();
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_KitJoint)
        CreateKitJoint();
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_AutoConfigureConnectedAnchor = automatic;
    if (m_KitJoint)
        CreateKitJoint();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    ConfigureKitJoint();
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    ConfigureKitJoint();
}

void Joint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    const Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
    WorldFrameWithSecondary(Cross(a, m_Anchor), false, anchor, axis, secondary);
}

void Joint::WorldFrameWithSecondary(const Vector3f& secondaryAxis, bool axesInWorldSpace,
                                    Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f s = secondaryAxis;
    OrthoNormalize(a, s);
    const Transform* transform = TransformOf(this);
    if (!transform)
    {
        anchor = m_Anchor;
        axis = a;
        secondary = s;
        return;
    }
    anchor = transform->TransformPointToWorld(m_Anchor);
    if (axesInWorldSpace)
    {
        axis = a;
        secondary = s;
        return;
    }
    const Quaternionf rotation = transform->WorldRotation();
    axis = RotateVectorByQuat(rotation, a);
    secondary = RotateVectorByQuat(rotation, s);
}

bool Joint::ResolveActors(KitRigidActor*& own, KitRigidActor*& connected) const
{
    const GameObject* gameObject = GetGameObject();
    Rigidbody* body = gameObject ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (body)
        body->EnsureActor();
    own = body ? body->GetActor() : nullptr;
    connected = nullptr;
    Rigidbody* other = GetConnectedBody();
    if (other && other != body && other->GetGameObject() &&
        other->GetGameObject()->IsActiveInHierarchy())
    {
        other->EnsureActor();
        connected = other->GetActor();
    }
    return own != nullptr;
}

JointFrames Joint::ComputeFrames()
{
    Vector3f anchor, axis, secondary;
    GetWorldFrame(anchor, axis, secondary);
    const Transform* own = TransformOf(this);
    const Rigidbody* other = GetConnectedBody();
    const Transform* connected = other && other->GetActor() ? TransformOf(other) : nullptr;
    if (m_AutoConfigureConnectedAnchor)
        m_ConnectedAnchor = connected ? connected->InverseTransformPointFromWorld(anchor) : anchor;
    const Vector3f connectedWorld =
        connected ? connected->TransformPointToWorld(m_ConnectedAnchor) : m_ConnectedAnchor;
    JointFrames frames;
    const Quaternionf ownInverse = Inverse(own->WorldRotation());
    frames.own = {RotationFromAxes(RotateVectorByQuat(ownInverse, axis),
                                   RotateVectorByQuat(ownInverse, secondary)),
                  ToKit(RotateVectorByQuat(ownInverse, anchor - own->WorldPosition()))};
    if (connected)
    {
        const Quaternionf inverse = Inverse(connected->WorldRotation());
        frames.connected = {
            RotationFromAxes(RotateVectorByQuat(inverse, axis),
                             RotateVectorByQuat(inverse, secondary)),
            ToKit(RotateVectorByQuat(inverse, connectedWorld - connected->WorldPosition()))};
    }
    else
        frames.connected = {RotationFromAxes(axis, secondary), ToKit(connectedWorld)};
    return frames;
}

void Joint::ConfigureKitJoint()
{
    if (!m_KitJoint || (m_KitJoint->getConstraintFlags() & kKitConstraintBroken))
        return;
    const float max = std::numeric_limits<float>::max();
    m_KitJoint->setBreakForce(std::isinf(m_BreakForce) ? max : m_BreakForce,
                              std::isinf(m_BreakTorque) ? max : m_BreakTorque);
    m_KitJoint->userData = this;
}

void Joint::ReleaseKitJoint()
{
    if (!m_KitJoint)
        return;
    m_KitJoint->release();
    m_KitJoint = nullptr;
    const GameObject* gameObject = GetGameObject();
    if (Rigidbody* body = gameObject ? gameObject->QueryComponent<Rigidbody>() : nullptr)
        body->WakeUp();
    if (Rigidbody* other = GetConnectedBody())
        other->WakeUp();
}

template <class TransferFunction>
void Joint::TransferHead(TransferFunction& transfer, bool withAxis, bool anchorsToo)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    if (!anchorsToo)
        return;
    transfer.Transfer(m_Anchor, "m_Anchor");
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
}

template <class TransferFunction>
void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
}

#define VELTA_JOINT_TRANSFER_INSTANCES(Transfer)                                                   \
    template void Joint::TransferHead(Transfer&, bool, bool);                                      \
    template void Joint::TransferTail(Transfer&);
VELTA_JOINT_TRANSFER_INSTANCES(StreamWriteTransfer)
VELTA_JOINT_TRANSFER_INSTANCES(StreamReadTransfer)
VELTA_JOINT_TRANSFER_INSTANCES(TypeTreeBuildTransfer)
VELTA_JOINT_TRANSFER_INSTANCES(StreamReadSwapTransfer)
VELTA_JOINT_TRANSFER_INSTANCES(TypeTreeSafeReadTransfer)
} // namespace Velta
