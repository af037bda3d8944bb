#include "Runtime/Physics3D/WheelCollider.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Platform/PhysicsKit/KitVehicle.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/VehiclesModule.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Velta::Kit;

TypeRecord WheelCollider::s_TypeRecord;

namespace
{
constexpr float kMinimumSize = 0.00001f;
constexpr int kMaxParentWalk = 1024;
constexpr std::int32_t kScaleChanged = 8;
constexpr std::int32_t kParentChanged = 0x80;
const KitVec3 kTravelDirection{0, -1, 0};
// The stored form's flags of the centre and the enabled toggle, as their readers expect them.
constexpr TransferMetaFlags kCenterMetaFlags = 0x200000;
constexpr TransferMetaFlags kEnabledMetaFlags = 257;

KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
Vector3f FromKit(const KitVec3& v)
{
    return {v.x, v.y, v.z};
}
KitVec3 Add(const KitVec3& a, const KitVec3& b, float scale)
{
    return {a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale};
}

// The curve's value at a slip: a cubic rise to the extremum, a smooth step to the asymptote,
// then flat.
float CurveValue(float slip, const WheelFrictionCurve& curve)
{
    const float e = std::fabs(slip);
    if (e < curve.extremumSlip)
    {
        const float u = e / curve.extremumSlip;
        return curve.extremumValue * (u + u * u - u * u * u);
    }
    if (e < curve.asymptoteSlip)
    {
        const float u = (e - curve.extremumSlip) / (curve.asymptoteSlip - curve.extremumSlip);
        return curve.extremumValue +
               (curve.asymptoteValue - curve.extremumValue) * (3 * u * u - 2 * u * u * u);
    }
    return curve.asymptoteValue;
}
float SignOf(float value)
{
    return value < 0 ? -1.0f : 1.0f;
}

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<WheelCollider*>(receiver)->OnParentChanged(data.GetData<std::int32_t>());
}
void HandleLayersChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<WheelCollider*>(receiver)->OnLayersChanged();
}
} // namespace

WheelCollider::WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider(label, mode)
{
    m_Friction[0] = {0.4f, 1, 0.8f, 0.5f, 1};
    m_Friction[1] = {0.2f, 1, 0.5f, 0.75f, 1};
}

WheelCollider::~WheelCollider()
{
    ReleaseShape();
}

void WheelCollider::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(
        s_TypeRecord, kOnTransformChanged, &HandleTransformChanged, &MessageParameterTypes::Int);
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnLayersChanged,
                                                &HandleLayersChanged, nullptr);
}

void WheelCollider::ResetToDefaults()
{
    m_Center = Vector3f();
    m_Radius = 0.5f;
    m_SuspensionSpring = {35000, 4500, 0.5f};
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0;
    m_Mass = 20;
    m_WheelDampingRate = 0.25f;
    m_Friction[0] = {0.4f, 1, 0.8f, 0.5f, 1};
    m_Friction[1] = {0.2f, 1, 0.5f, 0.75f, 1};
}

void WheelCollider::ResetAfterAdd()
{
    SetCenter(Vector3f());
    SetRadius(0.5f);
    SetSuspensionSpring({35000, 4500, 0.5f});
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0);
    SetMass(20);
    SetWheelDampingRate(0.25f);
    SetForwardFriction({0.4f, 1, 0.8f, 0.5f, 1});
    SetSidewaysFriction({0.2f, 1, 0.5f, 0.75f, 1});
}

void WheelCollider::CheckConsistency()
{
    Component::CheckConsistency();
    m_SuspensionSpring.targetPosition = std::clamp(m_SuspensionSpring.targetPosition, 0.0f, 1.0f);
}

void WheelCollider::ActivateAfterLoad(std::int32_t awakeMode)
{
    if (m_WheelIndex >= 0)
    {
        const Vector3f center = m_Center;
        m_Center = Vector3f(1e30f, 0, 0);
        SetCenter(center);
        SetRadius(m_Radius);
        SetSuspensionSpring(m_SuspensionSpring);
        SetSuspensionDistance(m_SuspensionDistance);
        SetForceAppPointDistance(m_ForceAppPointDistance);
        SetMass(m_Mass);
        const float damping = m_WheelDampingRate;
        m_WheelDampingRate = -1;
        SetWheelDampingRate(damping);
    }
    Collider::ActivateAfterLoad(awakeMode);
    CreateShapeIfActive();
}

void WheelCollider::Deactivate(std::int32_t kind)
{
    Collider::Deactivate(kind);
    ReleaseShape();
}

void WheelCollider::WillDestroy()
{
    ReleaseShape();
    Collider::WillDestroy();
}

void WheelCollider::SetEnabled(bool enabled)
{
    if (m_WheelEnabled == enabled)
        return;
    m_WheelEnabled = enabled;
    if (enabled)
        CreateShapeIfActive();
    else
        ReleaseShape();
}

Rigidbody* WheelCollider::FindAttachedBody(const Rigidbody* excluded) const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    for (int depth = 0; transform && depth < kMaxParentWalk;
         ++depth, transform = transform->GetParent())
        if (GameObject* owner = transform->GetGameObject())
            if (Rigidbody* body = owner->QueryComponent<Rigidbody>())
                if (body != excluded)
                    return body;
    return nullptr;
}

KitVehicleNoDrive* WheelCollider::LiveVehicle() const
{
    if (m_WheelIndex < 0 || !m_AttachedBody || !m_AttachedBody->GetActor())
        return nullptr;
    return m_AttachedBody->GetVehicle();
}

float WheelCollider::ScaleY() const
{
    const GameObject* gameObject = GetGameObject();
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform ? std::fabs(transform->LossyWorldScale().y) : 1.0f;
}

void WheelCollider::RecreateShape()
{
    GameObject* gameObject = GetGameObject();
    Rigidbody* body = FindAttachedBody();
    if (!m_WheelEnabled || !gameObject || !gameObject->IsActiveInHierarchy() || !body ||
        !body->GetActor())
        return ReleaseShape();
    CreateShape();
}

int WheelCollider::CreateShapeIfActive()
{
    const GameObject* gameObject = GetGameObject();
    if (m_WheelIndex < 0 && m_WheelEnabled && gameObject && gameObject->IsActiveInHierarchy())
        CreateShape();
    return m_WheelIndex;
}

void WheelCollider::CreateShape()
{
    if (m_WheelIndex >= 0)
        ReleaseShape();
    Rigidbody* body = FindAttachedBody();
    if (!body)
    {
        VELTA_LOG_ENTRY("WheelCollider requires an attached Rigidbody to function.",
                        kLogFlagWarning, GetInstanceID());
        return;
    }
    body->EnsureActor();
    // Making the actor recreates the hierarchy's colliders, this wheel among them.
    if (m_WheelIndex >= 0)
        return;
    if (!body->GetActor())
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or "
                          "rigidbodies in your scene?",
                          GetInstanceID());
        return;
    }
    if (!GetVehiclesModule() || !GetPhysicsModuleState().physics)
        return;
    m_AttachedBody = body;
    if (KitVehicleNoDrive* vehicle = body->GetVehicle())
    {
        const KitVehicleWheelsSimData& wheels = vehicle->wheelsSimData();
        for (unsigned i = 0; i < wheels.getNbWheels(); ++i)
            if (wheels.getIsWheelDisabled(i))
            {
                m_WheelIndex = std::int32_t(i);
                SetupWheel(i);
                GetVehiclesModule()->MarkDirty(body->GetVehicleIndex());
                return;
            }
    }
    AddWheel();
}

void WheelCollider::AddWheel()
{
    Rigidbody& body = *m_AttachedBody;
    VehiclesModule& module = *GetVehiclesModule();
    KitVehicleNoDrive* old = body.GetVehicle();
    const unsigned count = old ? old->getNbWheels() : 0;
    if (count == kKitMaxWheelsPerVehicle)
    {
        ErrorStringObject(
            "Could not create wheel collider.  Maximum number of wheels per actor is 20.",
            GetInstanceID());
        m_AttachedBody = nullptr;
        return;
    }
    KitWheelQueryResult* oldResults = body.GetWheelQueryResults();
    auto* results = new KitWheelQueryResult[count + 1];
    std::copy(oldResults, oldResults + (oldResults ? count : 0), results);
    KitVehicleWheelsSimData wheels(count + 1);
    wheels.setChassisMass(body.GetMass());
    for (unsigned i = 0; i < count; ++i)
        wheels.copy(old->wheelsSimData(), i, i);
    KitVehicleNoDrive* vehicle =
        KitVehicleNoDrive::create(*GetPhysicsModuleState().physics, *body.GetActor(), wheels);
    if (!vehicle)
    {
        delete[] results;
        m_AttachedBody = nullptr;
        return;
    }
    const int oldIndex = body.GetVehicleIndex();
    const int index = module.AddVehicle(*vehicle, count + 1, results);
    body.SetVehicle(vehicle, index, results);
    for (unsigned i = 0; old && i < count; ++i)
    {
        vehicle->setDriveTorque(i, old->getDriveTorque(i));
        vehicle->setBrakeTorque(i, old->getBrakeTorque(i));
        vehicle->setSteerAngle(i, old->getSteerAngle(i));
        vehicle->setWheelRotationSpeed(i, old->getWheelRotationSpeed(i));
        vehicle->setTireForceShaderData(i, old->getTireForceShaderData(i));
    }
    vehicle->setTireForceShader(&WheelCollider::TireForce);
    m_WheelIndex = std::int32_t(count);
    SetupWheel(count);
    if (old)
    {
        module.RemoveVehicle(*old, oldIndex);
        old->release();
    }
    delete[] oldResults;
}

void WheelCollider::ApplyWheelData(KitVehicleNoDrive& vehicle) const
{
    KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    KitVehicleWheelData data = wheels.getWheelData(unsigned(m_WheelIndex));
    data.radius = std::max(std::fabs(m_Radius * ScaleY()), kMinimumSize);
    data.mass = std::max(m_Mass, kMinimumSize);
    data.moi = 0.5f * data.mass * data.radius * data.radius;
    wheels.setWheelData(unsigned(m_WheelIndex), data);
}

void WheelCollider::ApplySuspensionTravel(KitVehicleNoDrive& vehicle) const
{
    KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    KitVehicleSuspensionData data = wheels.getSuspensionData(unsigned(m_WheelIndex));
    const float d = std::max(std::fabs(m_SuspensionDistance * ScaleY()), kMinimumSize);
    const float t = m_SuspensionSpring.targetPosition;
    data.springStrength = m_SuspensionSpring.spring;
    data.springDamperRate = m_SuspensionSpring.damper;
    data.maxCompression = d * (1 - t);
    data.maxDroop = d * t;
    wheels.setSuspensionData(unsigned(m_WheelIndex), data);
}

void WheelCollider::SetupWheel(unsigned index)
{
    KitVehicleNoDrive& vehicle = *m_AttachedBody->GetVehicle();
    KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    wheels.enableWheel(index);
    wheels.setSubStepCount(5, 5, 1);
    KitVehicleSuspensionData suspension;
    suspension.sprungMass = m_AttachedBody->GetMass();
    wheels.setSuspensionData(index, suspension);
    ApplySuspensionTravel(vehicle);
    KitVehicleWheelData wheel;
    wheel.width = 0.1f;
    wheel.dampingRate = 0.25f;
    wheel.maxBrakeTorque = 1500;
    wheels.setWheelData(index, wheel);
    ApplyWheelData(vehicle);
    wheels.setTireData(index, KitVehicleTireData());
    wheels.setSuspTravelDirection(index, kTravelDirection);
    wheels.setUserData(index, this);
    wheels.setWheelShapeMapping(index, -1);
    const auto identity = std::uint64_t(reinterpret_cast<std::uintptr_t>(this));
    wheels.setSceneQueryFilterData(
        index, {std::uint32_t(GetGameObject()->GetLayer()), std::uint32_t(identity),
                std::uint32_t(m_AttachedBody->GetVehicleIndex() + 1) << 16,
                std::uint32_t(identity >> 32)});
    ComputeSprungMasses(vehicle, m_AttachedBody->GetMass());
    vehicle.setTireForceShaderData(index, m_Friction);
}

void WheelCollider::UpdateWheelGeometry(KitVehicleNoDrive& vehicle) const
{
    const auto* transform = static_cast<const Transform*>(GetGameObject()->QueryTransform());
    if (!transform)
        return;
    const KitTransform pose = vehicle.getRigidDynamicActor()->getGlobalPose();
    const Quaternionf bodyRotation(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
    const Vector3f offset = RotateVectorByQuat(
        Inverse(bodyRotation), transform->TransformPointToWorld(m_Center) - FromKit(pose.p));
    const unsigned i = unsigned(m_WheelIndex);
    KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    const float r = wheels.getWheelData(i).radius;
    const float f = m_ForceAppPointDistance * ScaleY();
    const KitVec3 centre =
        Add(ToKit(offset), kTravelDirection, wheels.getSuspensionData(i).maxCompression);
    const KitVec3 application = Add(centre, kTravelDirection, r - f);
    wheels.setWheelCentreOffset(i, centre);
    wheels.setSuspForceAppPointOffset(i, application);
    wheels.setTireForceAppPointOffset(i, application);
}

void WheelCollider::ComputeSprungMasses(KitVehicleNoDrive& vehicle, float bodyMass)
{
    KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
    std::vector<unsigned> enabled;
    std::vector<KitVec3> positions;
    for (unsigned i = 0; i < wheels.getNbWheels(); ++i)
    {
        if (wheels.getIsWheelDisabled(i) || !wheels.getUserData(i))
            continue;
        static_cast<WheelCollider*>(wheels.getUserData(i))->UpdateWheelGeometry(vehicle);
        enabled.push_back(i);
        positions.push_back(wheels.getWheelCentreOffset(i));
    }
    if (enabled.empty())
        return;
    std::vector<float> masses(enabled.size());
    const bool found = KitVehicleComputeSprungMasses(unsigned(enabled.size()), positions.data(), {},
                                                     bodyMass, 1, masses.data());
    if (!found || std::any_of(masses.begin(), masses.end(), [](float m) { return m < 0; }))
        std::fill(masses.begin(), masses.end(), bodyMass / float(enabled.size()));
    for (std::size_t k = 0; k < enabled.size(); ++k)
    {
        KitVehicleSuspensionData data = wheels.getSuspensionData(enabled[k]);
        data.sprungMass = std::max(masses[k], kMinimumSize);
        wheels.setSuspensionData(enabled[k], data);
    }
}

void WheelCollider::TireForce(const void* curves, const KitTireForceInput& input,
                              KitTireForceOutput& output)
{
    output = {};
    if (!curves)
        return;
    const auto* friction = static_cast<const WheelFrictionCurve*>(curves);
    const WheelFrictionCurve& forward = friction[0];
    const WheelFrictionCurve& sideways = friction[1];
    const float fl = SignOf(input.longitudinalSlip) * CurveValue(input.longitudinalSlip, forward);
    const float fs = -SignOf(input.lateralSlip) * CurveValue(input.lateralSlip, sideways);
    // A curve whose extremum is 0 gives no force: the ellipse would divide by it.
    if (forward.extremumValue == 0 || sideways.extremumValue == 0)
        return;
    const float a = fl / forward.extremumValue;
    const float b = fs / sideways.extremumValue;
    const float q = a * a + b * b;
    const float ellipse = q > 1 ? 1.0f / std::sqrt(q) : 1.0f;
    output.longitudinalForce = fl * input.tireLoad * ellipse * forward.stiffness;
    output.lateralForce = fs * input.tireLoad * ellipse * sideways.stiffness;
    output.wheelTorque = -(output.longitudinalForce * input.wheelRadius);
    output.aligningMoment = 0;
}

void WheelCollider::ReleaseShape()
{
    KitVehicleNoDrive* vehicle = m_AttachedBody ? m_AttachedBody->GetVehicle() : nullptr;
    if (m_WheelIndex >= 0 && vehicle && unsigned(m_WheelIndex) < vehicle->getNbWheels())
    {
        KitVehicleWheelsSimData& wheels = vehicle->wheelsSimData();
        const unsigned i = unsigned(m_WheelIndex);
        wheels.setUserData(i, nullptr);
        wheels.disableWheel(i);
        wheels.setSceneQueryFilterData(i, {});
        bool anyEnabled = false;
        for (unsigned w = 0; w < wheels.getNbWheels(); ++w)
            anyEnabled = anyEnabled || !wheels.getIsWheelDisabled(w);
        if (!anyEnabled)
        {
            if (VehiclesModule* module = GetVehiclesModule())
                module->RemoveVehicle(*vehicle, m_AttachedBody->GetVehicleIndex());
            delete[] m_AttachedBody->GetWheelQueryResults();
            vehicle->release();
            m_AttachedBody->SetVehicle(nullptr, -1, nullptr);
        }
    }
    m_WheelIndex = -1;
    m_AttachedBody = nullptr;
}

bool WheelCollider::ReleaseVehicleOfBody()
{
    Rigidbody* body = m_AttachedBody;
    KitVehicleNoDrive* vehicle = body ? body->GetVehicle() : nullptr;
    if (!vehicle)
        return false;
    KitVehicleWheelsSimData& wheels = vehicle->wheelsSimData();
    for (unsigned i = 0; i < wheels.getNbWheels() && body->GetVehicle() == vehicle; ++i)
        if (void* link = wheels.getUserData(i))
            static_cast<WheelCollider*>(link)->ReleaseShape();
    return true;
}

void WheelCollider::OnVehicleIndexMoved(int index)
{
    if (m_AttachedBody)
        m_AttachedBody->SetVehicleIndex(index);
}

void WheelCollider::OnParentChanged(std::int32_t flags)
{
    if (flags & kParentChanged)
    {
        if (m_AttachedBody != FindAttachedBody())
        {
            const GameObject* gameObject = GetGameObject();
            if (gameObject && gameObject->IsActiveInHierarchy() && m_WheelEnabled)
                CreateShape();
            else
                ReleaseShape();
            return;
        }
    }
    KitVehicleNoDrive* vehicle = LiveVehicle();
    if (!vehicle)
        return;
    // The step's own pose write-back moves the wheel with its body: nothing changes.
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    if (manager && !manager->GetTransformMessagesEnabled() && !(flags & kScaleChanged))
        return;
    if (flags & kScaleChanged)
    {
        ApplyWheelData(*vehicle);
        ApplySuspensionTravel(*vehicle);
    }
    ComputeSprungMasses(*vehicle, m_AttachedBody->GetMass());
    WakeBody();
}

void WheelCollider::OnLayersChanged()
{
    KitVehicleNoDrive* vehicle = LiveVehicle();
    if (!vehicle)
        return;
    KitVehicleWheelsSimData& wheels = vehicle->wheelsSimData();
    KitFilterData data = wheels.getSceneQueryFilterData(unsigned(m_WheelIndex));
    data.word0 = std::uint32_t(GetGameObject()->GetLayer());
    wheels.setSceneQueryFilterData(unsigned(m_WheelIndex), data);
}

void WheelCollider::WakeBody() const
{
    if (m_AttachedBody)
        m_AttachedBody->WakeUp();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (LiveVehicle())
        OnParentChanged(3);
}

void WheelCollider::SetRadius(float radius)
{
    if (!std::isfinite(radius) || radius < 0)
        radius = 0;
    m_Radius = radius;
    if (KitVehicleNoDrive* vehicle = LiveVehicle())
    {
        ApplyWheelData(*vehicle);
        UpdateWheelGeometry(*vehicle);
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const Velta::JointSpring& spring)
{
    m_SuspensionSpring = spring;
    const float t = spring.targetPosition;
    m_SuspensionSpring.targetPosition = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    if (KitVehicleNoDrive* vehicle = LiveVehicle())
    {
        ApplySuspensionTravel(*vehicle);
        ComputeSprungMasses(*vehicle, m_AttachedBody->GetMass());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = std::isfinite(distance) && distance > 0 ? distance : 0.0f;
    if (KitVehicleNoDrive* vehicle = LiveVehicle())
    {
        ApplySuspensionTravel(*vehicle);
        ComputeSprungMasses(*vehicle, m_AttachedBody->GetMass());
        WakeBody();
    }
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    m_ForceAppPointDistance = distance;
    if (KitVehicleNoDrive* vehicle = LiveVehicle())
    {
        UpdateWheelGeometry(*vehicle);
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    m_Mass = std::max(mass, kMinimumSize);
    if (KitVehicleNoDrive* vehicle = LiveVehicle())
    {
        ApplyWheelData(*vehicle);
        WakeBody();
    }
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    m_WheelDampingRate = std::max(rate, 0.001f);
    if (KitVehicleNoDrive* vehicle = LiveVehicle())
    {
        KitVehicleWheelsSimData& wheels = vehicle->wheelsSimData();
        KitVehicleWheelData data = wheels.getWheelData(unsigned(m_WheelIndex));
        data.dampingRate = m_WheelDampingRate;
        wheels.setWheelData(unsigned(m_WheelIndex), data);
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_Friction[0] = curve;
    if (LiveVehicle())
        WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_Friction[1] = curve;
    if (LiveVehicle())
        WakeBody();
}

float WheelCollider::GetMotorTorque() const
{
    const KitVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle ? vehicle->getDriveTorque(unsigned(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetMotorTorque(float torque)
{
    if (KitVehicleNoDrive* vehicle = LiveVehicle(); vehicle && std::isfinite(torque))
    {
        vehicle->setDriveTorque(unsigned(m_WheelIndex), torque);
        WakeBody();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const KitVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle ? vehicle->getBrakeTorque(unsigned(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (KitVehicleNoDrive* vehicle = LiveVehicle(); vehicle && std::isfinite(torque))
    {
        vehicle->setBrakeTorque(unsigned(m_WheelIndex), torque);
        WakeBody();
    }
}

float WheelCollider::GetSteerAngle() const
{
    const KitVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle ? vehicle->getSteerAngle(unsigned(m_WheelIndex)) * 57.29578f : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (KitVehicleNoDrive* vehicle = LiveVehicle(); vehicle && std::isfinite(degrees))
    {
        vehicle->setSteerAngle(unsigned(m_WheelIndex), degrees / 57.29578f);
        WakeBody();
    }
}

const KitWheelQueryResult* WheelCollider::QueryResult() const
{
    const KitVehicleNoDrive* vehicle = LiveVehicle();
    KitWheelQueryResult* results =
        m_AttachedBody ? m_AttachedBody->GetWheelQueryResults() : nullptr;
    if (!vehicle || !results || unsigned(m_WheelIndex) >= vehicle->getNbWheels())
        return nullptr;
    return &results[m_WheelIndex];
}

bool WheelCollider::IsGrounded() const
{
    const KitWheelQueryResult* result = QueryResult();
    return result && !result->isInAir;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const KitWheelQueryResult* result = QueryResult();
    if (!result || result->isInAir)
        return false;
    hit.point = FromKit(result->tireContactPoint);
    hit.normal = FromKit(result->tireContactNormal);
    hit.forwardDir = FromKit(result->tireLongitudinalDir);
    hit.sidewaysDir = FromKit(result->tireLateralDir);
    hit.force = result->suspSpringForce;
    hit.forwardSlip = result->longitudinalSlip;
    hit.sidewaysSlip = result->lateralSlip;
    hit.collider = result->tireContactShape
                       ? static_cast<Collider*>(result->tireContactShape->userData)
                       : nullptr;
    return true;
}

float WheelCollider::GetRpm() const
{
    const KitVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle ? vehicle->getWheelRotationSpeed(unsigned(m_WheelIndex)) * 9.549297f : 0.0f;
}

float WheelCollider::GetSuspensionCompression() const
{
    const KitWheelQueryResult* result = QueryResult();
    return result && !result->isInAir ? result->suspJounce : 0.0f;
}

template <class TransferFunction>
void WheelCollider::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Center, "m_Center", kCenterMetaFlags);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate");
    transfer.Transfer(m_Friction[0], "m_ForwardFriction");
    transfer.Transfer(m_Friction[1], "m_SidewaysFriction");
    transfer.Transfer(m_WheelEnabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}

void WheelCollider::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}
void WheelCollider::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}
void WheelCollider::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferRemapReferences(transfer);
}
void WheelCollider::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void WheelCollider::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Component::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void WheelCollider::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Component::TransferSafeRead(transfer);
    TransferFields(transfer);
}
