#pragma once

#include "Platform/PhysicsKit/KitFilterData.h"
#include "Platform/PhysicsKit/KitMath.h"

#include <memory>
#include <vector>

namespace Velta::Kit
{
class KitPhysics;
class KitQueryFilterCallback;
class KitRigidActor;
class KitRigidDynamic;
class KitScene;
class KitShape;
class KitVehicleAction;

inline constexpr unsigned kKitMaxWheelsPerVehicle = 20;

struct KitVehicleWheelData
{
    float radius = 0;
    float width = 0;
    float mass = 20;
    float moi = 1;
    float dampingRate = 0.25f;
    float maxBrakeTorque = 1500;
    float maxHandBrakeTorque = 0;
    float maxSteer = 0;
    float toeAngle = 0;
};

struct KitVehicleSuspensionData
{
    float springStrength = 0;
    float springDamperRate = 0;
    float maxCompression = 0.3f;
    float maxDroop = 0.1f;
    float sprungMass = 0;
    float camberAtRest = 0;
    float camberAtMaxCompression = 0;
    float camberAtMaxDroop = 0;
};

// The kit's default tyre description; the engine's tyre force callback does not read it.
struct KitVehicleTireData
{
    float latStiffX = 2;
    float latStiffY = 17.90493f;
    float longitudinalStiffnessPerUnitGravity = 1000;
    float camberStiffnessPerUnitGravity = 5.7295775f;
    float frictionVsSlipGraph[3][2] = {{0, 1}, {0.1f, 1}, {1, 1}};
    unsigned type = 0;
};

// What one wheel's suspension ray found and the forces the last update applied.
struct KitWheelQueryResult
{
    bool isInAir = true;
    KitShape* tireContactShape = nullptr;
    KitRigidActor* tireContactActor = nullptr;
    int tireSurfaceType = -1;
    KitVec3 tireContactPoint;
    KitVec3 tireContactNormal;
    KitVec3 tireLongitudinalDir;
    KitVec3 tireLateralDir;
    float suspJounce = 0;
    float suspSpringForce = 0;
    float longitudinalSlip = 0;
    float lateralSlip = 0;
    float longitudinalForce = 0;
    float lateralForce = 0;
    KitTransform localPose;
};

struct KitVehicleWheelQueryResult
{
    KitWheelQueryResult* wheelQueryResults = nullptr;
    unsigned nbWheelQueryResults = 0;
};

struct KitTireForceInput
{
    float friction = 1;
    float longitudinalSlip = 0;
    float lateralSlip = 0;
    float camber = 0;
    float wheelOmega = 0;
    float wheelRadius = 0;
    float restTireLoad = 0;
    float tireLoad = 0;
    float gravity = 0;
};

struct KitTireForceOutput
{
    float wheelTorque = 0;
    float longitudinalForce = 0;
    float lateralForce = 0;
    float aligningMoment = 0;
};

using KitTireForceFunction = void (*)(const void* shaderData, const KitTireForceInput& input,
                                      KitTireForceOutput& output);

// Per-wheel descriptions of a vehicle; wheels are disabled until enabled.
class KitVehicleWheelsSimData
{
public:
    explicit KitVehicleWheelsSimData(unsigned nbWheels);
    unsigned getNbWheels() const { return static_cast<unsigned>(m_Wheels.size()); }
    // Copies one wheel's descriptions (not its state) from another set.
    void copy(const KitVehicleWheelsSimData& source, unsigned sourceWheel, unsigned targetWheel);
    void setChassisMass(float mass) { m_ChassisMass = mass; }

    void setWheelData(unsigned i, const KitVehicleWheelData& d) { m_Wheels[i].wheel = d; }
    const KitVehicleWheelData& getWheelData(unsigned i) const { return m_Wheels[i].wheel; }
    void setSuspensionData(unsigned i, const KitVehicleSuspensionData& d)
    {
        m_Wheels[i].suspension = d;
    }
    const KitVehicleSuspensionData& getSuspensionData(unsigned i) const
    {
        return m_Wheels[i].suspension;
    }
    void setTireData(unsigned i, const KitVehicleTireData& d) { m_Wheels[i].tire = d; }
    const KitVehicleTireData& getTireData(unsigned i) const { return m_Wheels[i].tire; }
    void setSuspTravelDirection(unsigned i, const KitVec3& d) { m_Wheels[i].travel = d; }
    const KitVec3& getSuspTravelDirection(unsigned i) const { return m_Wheels[i].travel; }
    void setWheelCentreOffset(unsigned i, const KitVec3& v) { m_Wheels[i].centre = v; }
    const KitVec3& getWheelCentreOffset(unsigned i) const { return m_Wheels[i].centre; }
    void setSuspForceAppPointOffset(unsigned i, const KitVec3& v) { m_Wheels[i].suspPoint = v; }
    const KitVec3& getSuspForceAppPointOffset(unsigned i) const { return m_Wheels[i].suspPoint; }
    void setTireForceAppPointOffset(unsigned i, const KitVec3& v) { m_Wheels[i].tirePoint = v; }
    const KitVec3& getTireForceAppPointOffset(unsigned i) const { return m_Wheels[i].tirePoint; }
    void setSceneQueryFilterData(unsigned i, const KitFilterData& f) { m_Wheels[i].filter = f; }
    const KitFilterData& getSceneQueryFilterData(unsigned i) const { return m_Wheels[i].filter; }
    void setWheelShapeMapping(unsigned i, int shape) { m_Wheels[i].shapeMapping = shape; }
    void setUserData(unsigned i, void* data) { m_Wheels[i].userData = data; }
    void* getUserData(unsigned i) const { return m_Wheels[i].userData; }
    void setSubStepCount(float thresholdSpeed, unsigned below, unsigned above);
    void enableWheel(unsigned i) { m_Wheels[i].disabled = false; }
    void disableWheel(unsigned i) { m_Wheels[i].disabled = true; }
    bool getIsWheelDisabled(unsigned i) const { return m_Wheels[i].disabled; }
    unsigned subStepsAt(float speed) const;

private:
    struct Wheel
    {
        KitVehicleWheelData wheel;
        KitVehicleSuspensionData suspension;
        KitVehicleTireData tire;
        KitVec3 travel{0, -1, 0};
        KitVec3 centre, suspPoint, tirePoint;
        KitFilterData filter;
        int shapeMapping = -1;
        void* userData = nullptr;
        bool disabled = true;
    };
    std::vector<Wheel> m_Wheels;
    float m_ChassisMass = 1;
    float m_SubStepThreshold = 5;
    unsigned m_SubStepsBelow = 3;
    unsigned m_SubStepsAbove = 1;
};

// A vehicle whose wheels each take their own drive and brake torque and steer angle (no engine
// or gearbox). Its actor carries the chassis; the wheels have no shapes of their own.
class KitVehicleNoDrive
{
public:
    // Null for more than the kit's wheel limit or an actor that is not in a scene.
    static KitVehicleNoDrive* create(KitPhysics& physics, KitRigidDynamic& actor,
                                     const KitVehicleWheelsSimData& wheels);
    void release() { delete this; }

    KitVehicleWheelsSimData& wheelsSimData() { return m_Wheels; }
    const KitVehicleWheelsSimData& wheelsSimData() const { return m_Wheels; }
    KitRigidDynamic* getRigidDynamicActor() const { return m_Actor; }
    unsigned getNbWheels() const { return m_Wheels.getNbWheels(); }

    void setDriveTorque(unsigned i, float torque) { m_State[i].driveTorque = torque; }
    float getDriveTorque(unsigned i) const { return m_State[i].driveTorque; }
    void setBrakeTorque(unsigned i, float torque) { m_State[i].brakeTorque = torque; }
    float getBrakeTorque(unsigned i) const { return m_State[i].brakeTorque; }
    void setSteerAngle(unsigned i, float angle) { m_State[i].steer = angle; }
    float getSteerAngle(unsigned i) const { return m_State[i].steer; }
    float getWheelRotationSpeed(unsigned i) const { return m_State[i].omega; }
    void setWheelRotationSpeed(unsigned i, float omega) { m_State[i].omega = omega; }
    float getWheelRotationAngle(unsigned i) const { return m_State[i].angle; }
    void setTireForceShader(KitTireForceFunction function) { m_TireForce = function; }
    void setTireForceShaderData(unsigned i, const void* data) { m_State[i].shaderData = data; }
    const void* getTireForceShaderData(unsigned i) const { return m_State[i].shaderData; }

    // For the batch: the wheel's ray in world space, and one integration of the wheels and the
    // chassis forces over dt.
    bool wheelRay(unsigned i, KitVec3& origin, KitVec3& direction, float& length) const;
    void integrate(float dt, const KitVec3& gravity, KitWheelQueryResult* results);

private:
    KitVehicleNoDrive(KitRigidDynamic& actor, const KitVehicleWheelsSimData& wheels);
    struct WheelState
    {
        float driveTorque = 0, brakeTorque = 0, steer = 0;
        float omega = 0, angle = 0, jounce = 0;
        bool hadJounce = false;
        const void* shaderData = nullptr;
    };
    void integrateWheel(unsigned i, float dt, const KitVec3& gravity, KitWheelQueryResult& result);

    KitRigidDynamic* m_Actor;
    KitVehicleWheelsSimData m_Wheels;
    std::vector<WheelState> m_State;
    KitTireForceFunction m_TireForce = nullptr;
};

class KitVehicleDrivableSurfaceToTireFrictionPairs;

// The suspension rays of many wheels in one pass over the scene, with a pre-filter.
class KitBatchQuery
{
public:
    KitBatchQuery(KitScene& scene, unsigned raycastCapacity, KitQueryFilterCallback* preFilter);
    ~KitBatchQuery();
    KitBatchQuery(const KitBatchQuery&) = delete;
    KitBatchQuery& operator=(const KitBatchQuery&) = delete;
    unsigned getRaycastCapacity() const { return m_Capacity; }
    KitScene& getScene() const { return m_Scene; }
    KitQueryFilterCallback* getPreFilter() const { return m_PreFilter; }
    void release() { delete this; }

private:
    friend void KitVehicleScheduleStep(KitBatchQuery&, const KitVec3&,
                                       const KitVehicleDrivableSurfaceToTireFrictionPairs&,
                                       KitVehicleNoDrive* const*, unsigned,
                                       KitVehicleWheelQueryResult*);
    KitScene& m_Scene;
    unsigned m_Capacity;
    KitQueryFilterCallback* m_PreFilter;
    std::unique_ptr<KitVehicleAction> m_Action;
};

// The kit's tyre-friction table (tyre type x surface type); the values are kept for the kit.
class KitVehicleDrivableSurfaceToTireFrictionPairs
{
public:
    KitVehicleDrivableSurfaceToTireFrictionPairs(unsigned tireTypes, unsigned surfaceTypes);
    void setTypePairFriction(unsigned surface, unsigned tire, float friction);
    float getTypePairFriction(unsigned surface, unsigned tire) const;
    void release() { delete this; }

private:
    unsigned m_TireTypes;
    std::vector<float> m_Friction;
};

// Schedules the suspension rays and the vehicle update of every vehicle for the scene's next
// step, where they run as one action inside the step: all rays first, then the updates. The
// arrays must live until that step ends.
void KitVehicleScheduleStep(KitBatchQuery& query, const KitVec3& gravity,
                            const KitVehicleDrivableSurfaceToTireFrictionPairs& friction,
                            KitVehicleNoDrive* const* vehicles, unsigned count,
                            KitVehicleWheelQueryResult* results);

// Sprung masses that hold the chassis level: they sum to the mass and balance about the centre
// of mass in the plane normal to the gravity axis (0, 1 or 2). False when they cannot be found.
bool KitVehicleComputeSprungMasses(unsigned count, const KitVec3* wheelPositions,
                                   const KitVec3& centreOfMass, float mass, unsigned gravityAxis,
                                   float* sprungMasses);
} // namespace Velta::Kit
