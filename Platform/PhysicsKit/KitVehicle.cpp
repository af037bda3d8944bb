#include "Platform/PhysicsKit/KitVehicle.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Velta::Kit
{
namespace
{
// Below this speed slips are measured against it, so a standing tyre has a finite slip.
constexpr float kSlipSpeedFloor = 1.0f;

btVector3 ToBullet(const KitVec3& v)
{
    return {v.x, v.y, v.z};
}
KitVec3 FromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
float ClampTowards(float value, float limit)
{
    return std::clamp(value, std::min(0.0f, limit), std::max(0.0f, limit));
}

} // namespace

// One per batch query: runs the scheduled rays and updates inside the scene's step, before
// Bullet integrates the bodies (Bullet's actions run after integration, so their impulses
// would show in the velocities a step late).
class KitVehicleAction
{
public:
    explicit KitVehicleAction(KitBatchQuery& query) : m_Query(query) {}
    void schedule(const KitVec3& gravity, KitVehicleNoDrive* const* vehicles, unsigned count,
                  KitVehicleWheelQueryResult* results)
    {
        m_Gravity = gravity;
        m_Vehicles.assign(vehicles, vehicles + count);
        m_Results.assign(results, results + count);
    }
    static void PreTick(btDynamicsWorld* world, btScalar dt)
    {
        static_cast<KitVehicleAction*>(world->getWorldUserInfo())->run(dt);
    }
    void run(btScalar dt)
    {
        for (std::size_t v = 0; v < m_Vehicles.size(); ++v)
            Raycasts(*m_Vehicles[v], m_Results[v]);
        for (std::size_t v = 0; v < m_Vehicles.size(); ++v)
            if (m_Vehicles[v]->getRigidDynamicActor()->bulletBody()->isActive())
                m_Vehicles[v]->integrate(dt, m_Gravity, m_Results[v].wheelQueryResults);
        m_Vehicles.clear();
        m_Results.clear();
    }

private:
    void Raycasts(const KitVehicleNoDrive& vehicle, const KitVehicleWheelQueryResult& results)
    {
        const KitVehicleWheelsSimData& wheels = vehicle.wheelsSimData();
        const unsigned count = std::min(results.nbWheelQueryResults, wheels.getNbWheels());
        for (unsigned i = 0; i < count; ++i)
        {
            KitWheelQueryResult& result = results.wheelQueryResults[i];
            KitVec3 origin, direction;
            float length = 0;
            KitRaycastHit hit;
            if (wheels.getIsWheelDisabled(i) || !vehicle.wheelRay(i, origin, direction, length) ||
                !m_Query.getScene().raycast(origin, direction, length, hit,
                                            wheels.getSceneQueryFilterData(i),
                                            m_Query.getPreFilter()))
            {
                result.isInAir = true;
                result.tireContactShape = nullptr;
                result.tireContactActor = nullptr;
                result.tireSurfaceType = -1;
                continue;
            }
            const float radius = wheels.getWheelData(i).radius;
            const float maxCompression = wheels.getSuspensionData(i).maxCompression;
            result.isInAir = false;
            result.tireContactShape = hit.shape;
            result.tireContactActor = hit.actor;
            result.tireSurfaceType = 0;
            result.tireContactPoint = hit.position;
            result.tireContactNormal = hit.normal;
            result.suspJounce = std::min(maxCompression, maxCompression - (hit.distance - radius));
        }
    }

    KitBatchQuery& m_Query;
    KitVec3 m_Gravity;
    std::vector<KitVehicleNoDrive*> m_Vehicles;
    std::vector<KitVehicleWheelQueryResult> m_Results;
};

KitVehicleWheelsSimData::KitVehicleWheelsSimData(unsigned nbWheels) : m_Wheels(nbWheels) {}

void KitVehicleWheelsSimData::copy(const KitVehicleWheelsSimData& source, unsigned sourceWheel,
                                   unsigned targetWheel)
{
    m_Wheels[targetWheel] = source.m_Wheels[sourceWheel];
}

void KitVehicleWheelsSimData::setSubStepCount(float thresholdSpeed, unsigned below, unsigned above)
{
    m_SubStepThreshold = thresholdSpeed;
    m_SubStepsBelow = std::max(1u, below);
    m_SubStepsAbove = std::max(1u, above);
}

unsigned KitVehicleWheelsSimData::subStepsAt(float speed) const
{
    return std::fabs(speed) < m_SubStepThreshold ? m_SubStepsBelow : m_SubStepsAbove;
}

KitVehicleNoDrive::KitVehicleNoDrive(KitRigidDynamic& actor, const KitVehicleWheelsSimData& wheels)
    : m_Actor(&actor), m_Wheels(wheels), m_State(wheels.getNbWheels())
{
}

KitVehicleNoDrive* KitVehicleNoDrive::create(KitPhysics&, KitRigidDynamic& actor,
                                             const KitVehicleWheelsSimData& wheels)
{
    if (wheels.getNbWheels() == 0 || wheels.getNbWheels() > kKitMaxWheelsPerVehicle)
        return nullptr;
    return new KitVehicleNoDrive(actor, wheels);
}

bool KitVehicleNoDrive::wheelRay(unsigned i, KitVec3& origin, KitVec3& direction,
                                 float& length) const
{
    const btTransform& pose = m_Actor->bulletBody()->getWorldTransform();
    const KitVehicleSuspensionData& suspension = m_Wheels.getSuspensionData(i);
    const btVector3 travel = ToBullet(m_Wheels.getSuspTravelDirection(i));
    if (travel.length2() < 1e-12f)
        return false;
    const btVector3 top = ToBullet(m_Wheels.getWheelCentreOffset(i)) -
                          travel.normalized() * suspension.maxCompression;
    origin = FromBullet(pose * top);
    direction = FromBullet((pose.getBasis() * travel).normalized());
    length = suspension.maxCompression + suspension.maxDroop + m_Wheels.getWheelData(i).radius;
    return length > 0 && KitIsFinite(origin) && KitIsFinite(direction);
}

void KitVehicleNoDrive::integrate(float dt, const KitVec3& gravity, KitWheelQueryResult* results)
{
    if (dt <= 0)
        return;
    const btRigidBody& body = *m_Actor->bulletBody();
    const float forwardSpeed =
        body.getLinearVelocity().dot(body.getWorldTransform().getBasis().getColumn(2));
    const unsigned subSteps = m_Wheels.subStepsAt(forwardSpeed);
    // The springs act once per step, from the jounce the rays found and its speed since the
    // last step; the tyres and wheels then integrate in sub-steps.
    for (unsigned i = 0; i < m_Wheels.getNbWheels(); ++i)
    {
        const WheelState& state = m_State[i];
        const KitVehicleSuspensionData& suspension = m_Wheels.getSuspensionData(i);
        KitWheelQueryResult& result = results[i];
        const float jounceSpeed = state.hadJounce ? (result.suspJounce - state.jounce) / dt : 0.0f;
        result.suspSpringForce =
            result.isInAir ? 0.0f
                           : std::max(0.0f, suspension.springStrength * result.suspJounce +
                                                suspension.springDamperRate * jounceSpeed);
    }
    for (unsigned step = 0; step < subSteps; ++step)
        for (unsigned i = 0; i < m_Wheels.getNbWheels(); ++i)
            if (!m_Wheels.getIsWheelDisabled(i))
                integrateWheel(i, dt / float(subSteps), gravity, results[i]);
    for (unsigned i = 0; i < m_Wheels.getNbWheels(); ++i)
    {
        WheelState& state = m_State[i];
        state.hadJounce = !results[i].isInAir;
        state.jounce =
            results[i].isInAir ? -m_Wheels.getSuspensionData(i).maxDroop : results[i].suspJounce;
        const btVector3 travel = ToBullet(m_Wheels.getSuspTravelDirection(i));
        const btQuaternion rotation = btQuaternion(btVector3(0, 1, 0), state.steer) *
                                      btQuaternion(btVector3(1, 0, 0), state.angle);
        results[i].localPose = {
            {rotation.x(), rotation.y(), rotation.z(), rotation.w()},
            FromBullet(ToBullet(m_Wheels.getWheelCentreOffset(i)) - travel * state.jounce)};
    }
}

void KitVehicleNoDrive::integrateWheel(unsigned i, float dt, const KitVec3& gravity,
                                       KitWheelQueryResult& result)
{
    btRigidBody& body = *m_Actor->bulletBody();
    WheelState& state = m_State[i];
    const KitVehicleWheelData& wheel = m_Wheels.getWheelData(i);
    const KitVehicleSuspensionData& suspension = m_Wheels.getSuspensionData(i);
    const float inertia = std::max(wheel.moi, 1e-5f);
    float tireTorque = 0;
    if (!result.isInAir)
    {
        const btTransform& pose = body.getWorldTransform();
        const btMatrix3x3& basis = pose.getBasis();
        const btVector3 com = pose.getOrigin();
        const btVector3 up = -(basis * ToBullet(m_Wheels.getSuspTravelDirection(i))).normalized();
        const btVector3 suspPoint = basis * ToBullet(m_Wheels.getSuspForceAppPointOffset(i));
        body.applyImpulse(up * (result.suspSpringForce * dt), suspPoint);

        const btVector3 normal = ToBullet(result.tireContactNormal);
        const btVector3 forward =
            basis * btVector3(std::sin(state.steer), 0, std::cos(state.steer));
        btVector3 longitudinal = forward - normal * forward.dot(normal);
        if (longitudinal.length2() < 1e-12f)
            return;
        longitudinal.normalize();
        const btVector3 lateral = normal.cross(longitudinal).normalized();
        const btVector3 contact = ToBullet(result.tireContactPoint);
        const btVector3 velocity = body.getVelocityInLocalPoint(contact - com);
        const float vLong = velocity.dot(longitudinal);
        const float vLat = velocity.dot(lateral);
        const float rimSpeed = state.omega * wheel.radius;
        const float slipSpeed = std::max({std::fabs(vLong), std::fabs(rimSpeed), kSlipSpeedFloor});

        KitTireForceInput input;
        input.longitudinalSlip = (rimSpeed - vLong) / slipSpeed;
        input.lateralSlip = std::atan2(vLat, std::max(std::fabs(vLong), kSlipSpeedFloor));
        input.wheelOmega = state.omega;
        input.wheelRadius = wheel.radius;
        input.restTireLoad =
            suspension.sprungMass *
            std::sqrt(gravity.x * gravity.x + gravity.y * gravity.y + gravity.z * gravity.z);
        input.tireLoad = std::max(0.0f, result.suspSpringForce * std::max(0.0f, normal.dot(up)));
        KitTireForceOutput output;
        if (m_TireForce)
            m_TireForce(state.shaderData, input, output);
        // Explicit tyre forces would overshoot a stiff curve: no step's force does more than
        // stop the contact patch sliding.
        const float massShare = std::max(suspension.sprungMass, 1e-5f);
        const float longLimit =
            (rimSpeed - vLong) / (dt * (wheel.radius * wheel.radius / inertia + 1.0f / massShare));
        const float longForce = ClampTowards(output.longitudinalForce, longLimit);
        const float latForce = ClampTowards(output.lateralForce, -vLat * massShare / dt);
        tireTorque = output.longitudinalForce != 0
                         ? output.wheelTorque * (longForce / output.longitudinalForce)
                         : output.wheelTorque;
        body.applyImpulse((longitudinal * longForce + lateral * latForce) * dt,
                          basis * ToBullet(m_Wheels.getTireForceAppPointOffset(i)));
        result.longitudinalSlip = input.longitudinalSlip;
        result.lateralSlip = input.lateralSlip;
        result.longitudinalForce = longForce;
        result.lateralForce = latForce;
        result.tireLongitudinalDir = FromBullet(longitudinal);
        result.tireLateralDir = FromBullet(lateral);
    }
    state.omega +=
        (state.driveTorque + tireTorque - wheel.dampingRate * state.omega) * dt / inertia;
    const float brake = std::fabs(state.brakeTorque) * dt / inertia;
    state.omega =
        std::fabs(state.omega) <= brake ? 0.0f : state.omega - std::copysign(brake, state.omega);
    state.angle = std::fmod(state.angle + state.omega * dt, 6.28318531f);
}

KitBatchQuery::KitBatchQuery(KitScene& scene, unsigned raycastCapacity,
                             KitQueryFilterCallback* preFilter)
    : m_Scene(scene), m_Capacity(raycastCapacity), m_PreFilter(preFilter)
{
    m_Action = std::make_unique<KitVehicleAction>(*this);
    scene.bulletWorld().world.setInternalTickCallback(&KitVehicleAction::PreTick, m_Action.get(),
                                                      true);
}

KitBatchQuery::~KitBatchQuery()
{
    m_Scene.bulletWorld().world.setInternalTickCallback(nullptr, nullptr, true);
}

KitVehicleDrivableSurfaceToTireFrictionPairs::KitVehicleDrivableSurfaceToTireFrictionPairs(
    unsigned tireTypes, unsigned surfaceTypes)
    : m_TireTypes(tireTypes), m_Friction(std::size_t(tireTypes) * surfaceTypes, 1.0f)
{
}

void KitVehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction(unsigned surface,
                                                                       unsigned tire,
                                                                       float friction)
{
    const std::size_t index = std::size_t(surface) * m_TireTypes + tire;
    if (index < m_Friction.size() && KitIsFinite(friction))
        m_Friction[index] = friction;
}

float KitVehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(unsigned surface,
                                                                        unsigned tire) const
{
    const std::size_t index = std::size_t(surface) * m_TireTypes + tire;
    return index < m_Friction.size() ? m_Friction[index] : 0.0f;
}

void KitVehicleScheduleStep(KitBatchQuery& query, const KitVec3& gravity,
                            const KitVehicleDrivableSurfaceToTireFrictionPairs&,
                            KitVehicleNoDrive* const* vehicles, unsigned count,
                            KitVehicleWheelQueryResult* results)
{
    query.m_Action->schedule(gravity, vehicles, count, results);
}

bool KitVehicleComputeSprungMasses(unsigned count, const KitVec3* wheelPositions,
                                   const KitVec3& centreOfMass, float mass, unsigned gravityAxis,
                                   float* sprungMasses)
{
    if (count == 0 || gravityAxis > 2 || !KitIsFinite(mass))
        return false;
    const unsigned axisA = gravityAxis == 0 ? 1 : 0;
    const unsigned axisB = gravityAxis == 2 ? 1 : 2;
    auto component = [](const KitVec3& v, unsigned axis)
    { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    // The least-norm masses m with sum m = mass and sum m p = 0 in the plane: m = A^T (A A^T)^-1 b.
    std::vector<double> a(count), b(count);
    for (unsigned i = 0; i < count; ++i)
    {
        a[i] = component(wheelPositions[i], axisA) - component(centreOfMass, axisA);
        b[i] = component(wheelPositions[i], axisB) - component(centreOfMass, axisB);
    }
    double n = count, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        sa += a[i];
        sb += b[i];
        saa += a[i] * a[i];
        sbb += b[i] * b[i];
        sab += a[i] * b[i];
    }
    const double g[3][3] = {{n, sa, sb}, {sa, saa, sab}, {sb, sab, sbb}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    double l0 = 0, l1 = 0, l2 = 0;
    const double scale = std::max(1.0, saa + sbb);
    if (std::fabs(det) > 1e-9 * n * scale * scale)
    {
        // The first column of the inverse, times the mass.
        l0 = (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det * mass;
        l1 = -(g[1][0] * g[2][2] - g[1][2] * g[2][0]) / det * mass;
        l2 = (g[1][0] * g[2][1] - g[1][1] * g[2][0]) / det * mass;
    }
    else
    {
        // Wheels on one line (or one point): balance along the line only.
        const double line = saa >= sbb ? 1 : 2;
        const double s1 = line == 1 ? sa : sb, s11 = line == 1 ? saa : sbb;
        const double det2 = n * s11 - s1 * s1;
        if (std::fabs(det2) > 1e-9 * n * scale)
        {
            l0 = s11 / det2 * mass;
            (line == 1 ? l1 : l2) = -s1 / det2 * mass;
        }
        else
            l0 = mass / n;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        sprungMasses[i] = static_cast<float>(l0 + l1 * a[i] + l2 * b[i]);
        if (!std::isfinite(sprungMasses[i]))
            return false;
    }
    return true;
}
} // namespace Velta::Kit
