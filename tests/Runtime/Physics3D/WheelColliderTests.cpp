#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitVehicle.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/VehiclesModule.h"
#include "Runtime/Physics3D/WheelCollider.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Velta::Kit;

namespace
{
constexpr float kGravity = 9.81f;

class WheelColliderTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        InitializeVehiclesModule();
    }
    void TearDown() override
    {
        PhysicsSceneFixture::TearDown();
        CleanupVehiclesModule();
    }

    GameObject& MakeFloor()
    {
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
        Get<BoxCollider>(floor).SetSize(Vector3f(200, 1, 200));
        floor.Activate();
        return floor;
    }
    // A child of the parent (destroyed with it) carrying one wheel collider.
    WheelCollider& MakeWheel(GameObject& parent, const Vector3f& localPosition)
    {
        GameObject* wheel =
            CreateGameObjectWithHideFlags("Wheel", false, 0, "Transform", "WheelCollider", nullptr);
        TransformOf(*wheel).SetParent(&TransformOf(parent), Transform::kWorldPositionStays);
        TransformOf(*wheel).SetWorldPosition(TransformOf(parent).WorldPosition() + localPosition);
        WheelCollider& collider = Get<WheelCollider>(*wheel);
        collider.ResetToDefaults();
        collider.SetRadius(0.4f);
        m_Wheels.push_back(&collider);
        return collider;
    }
    void ActivateWheels()
    {
        for (WheelCollider* wheel : m_Wheels)
            wheel->GetGameObject()->Activate();
    }
    // A 1,500 kg chassis box 2 x 0.5 x 4 m with four wheels at its corners.
    GameObject& MakeCar(const Vector3f& position)
    {
        GameObject& car = Make("Car", position, "Rigidbody", "BoxCollider");
        Get<BoxCollider>(car).SetSize(Vector3f(2, 0.5f, 4));
        Get<Rigidbody>(car).SetMass(1500);
        for (const Vector3f& corner : {Vector3f(-0.8f, -0.2f, 1.5f), Vector3f(0.8f, -0.2f, 1.5f),
                                       Vector3f(-0.8f, -0.2f, -1.5f), Vector3f(0.8f, -0.2f, -1.5f)})
            MakeWheel(car, corner);
        car.Activate();
        ActivateWheels();
        return car;
    }
    const KitVehicleWheelsSimData& KitWheels(const WheelCollider& wheel) const
    {
        return wheel.GetAttachedRigidbody()->GetVehicle()->wheelsSimData();
    }

    std::vector<WheelCollider*> m_Wheels;
};
} // namespace

TEST_F(WheelColliderTest, CarSettlesOnItsSpringsAndDrivesForwardOnMotorTorque)
{
    GameObject& floor = MakeFloor();
    GameObject& car = MakeCar(Vector3f(0, 0.8f, 0));
    Rigidbody& body = Get<Rigidbody>(car);
    ASSERT_NE(body.GetVehicle(), nullptr);
    EXPECT_EQ(body.GetVehicle()->getNbWheels(), 4u);
    EXPECT_EQ(GetVehiclesModule()->GetVehicleCount(), 1u);

    Steps(250);
    const float expected = 1500 * kGravity / (4 * 35000.0f);
    for (WheelCollider* wheel : m_Wheels)
    {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, &Get<BoxCollider>(floor));
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(wheel->GetSuspensionCompression(), expected, 0.02f * expected);
        EXPECT_GT(hit.force, 0.0f);
    }
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 0.01f);
    const float restZ = TransformOf(car).WorldPosition().z;

    for (WheelCollider* wheel : m_Wheels)
        wheel->SetMotorTorque(300);
    Steps(100);
    EXPECT_GT(TransformOf(car).WorldPosition().z - restZ, 1.0f);
    EXPECT_GT(body.GetVelocity().z, 1.0f);
    EXPECT_LT(std::fabs(body.GetVelocity().x), 0.05f * body.GetVelocity().z);
    for (WheelCollider* wheel : m_Wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_GT(wheel->GetRpm(), 0.0f);
    }

    // Braking brings it to a stop.
    for (WheelCollider* wheel : m_Wheels)
    {
        wheel->SetMotorTorque(0);
        wheel->SetBrakeTorque(1500);
    }
    Steps(200);
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 0.05f);
}

// The vehicles slot holds the module from its start to its clean-up, and a second start or
// clean-up changes nothing; while it is empty a car body gets no vehicle and the manager steps
// on. Once the module is back, a new car drives through it.
TEST_F(WheelColliderTest, TheVehiclesSlotIsFilledFromStartToCleanUp)
{
    MakeFloor();
    ASSERT_NE(GetIVehiclesInterface(), nullptr);
    EXPECT_EQ(GetIVehiclesInterface(), GetVehiclesModule());
    IVehicles* started = GetIVehiclesInterface();
    InitializeVehiclesModule();
    EXPECT_EQ(GetIVehiclesInterface(), started);
    CleanupVehiclesModule();
    CleanupVehiclesModule();
    EXPECT_EQ(GetIVehiclesInterface(), nullptr);

    GameObject& withoutModule = MakeCar(Vector3f(0, 0.8f, 0));
    EXPECT_EQ(Get<Rigidbody>(withoutModule).GetVehicle(), nullptr);
    Steps(5);

    InitializeVehiclesModule();
    ASSERT_NE(GetIVehiclesInterface(), nullptr);
    m_Wheels.clear();
    GameObject& car = MakeCar(Vector3f(10, 0.8f, 0));
    ASSERT_NE(Get<Rigidbody>(car).GetVehicle(), nullptr);
    for (WheelCollider* wheel : m_Wheels)
        wheel->SetMotorTorque(400);
    const float start = TransformOf(car).WorldPosition().z;
    Steps(150);
    EXPECT_GT(std::fabs(TransformOf(car).WorldPosition().z - start), 0.2f) << "the car rolls";
}

TEST_F(WheelColliderTest, WheelWithoutRigidbodyWarnsAndHasNoWheel)
{
    GameObject& lonely = Make("Lonely", Vector3f(0, 1, 0), "WheelCollider");
    ScopedLogCapture capture;
    lonely.Activate();
    EXPECT_TRUE(capture.Contains("WheelCollider requires an attached Rigidbody to function."));
    EXPECT_EQ(Get<WheelCollider>(lonely).GetWheelIndex(), -1);
    EXPECT_EQ(Get<WheelCollider>(lonely).GetAttachedRigidbody(), nullptr);
}

TEST_F(WheelColliderTest, DisabledWheelSlotIsReusedWithoutRebuildingTheVehicle)
{
    GameObject& car = MakeCar(Vector3f(0, 2, 0));
    KitVehicleNoDrive* vehicle = Get<Rigidbody>(car).GetVehicle();
    WheelCollider& second = *m_Wheels[1];
    second.SetEnabled(false);
    EXPECT_EQ(second.GetWheelIndex(), -1);
    EXPECT_TRUE(vehicle->wheelsSimData().getIsWheelDisabled(1));
    second.SetEnabled(true);
    EXPECT_EQ(second.GetWheelIndex(), 1);
    EXPECT_EQ(Get<Rigidbody>(car).GetVehicle(), vehicle);
    EXPECT_TRUE(GetVehiclesModule()->IsDirty(0));

    // The last wheel gone, the vehicle goes too.
    for (WheelCollider* wheel : m_Wheels)
        wheel->SetEnabled(false);
    EXPECT_EQ(Get<Rigidbody>(car).GetVehicle(), nullptr);
    EXPECT_EQ(GetVehiclesModule()->GetVehicleCount(), 0u);
}

TEST_F(WheelColliderTest, SettersClampAndReachTheKit)
{
    GameObject& car = MakeCar(Vector3f(0, 2, 0));
    WheelCollider& wheel = *m_Wheels[0];
    wheel.SetRadius(-1);
    EXPECT_EQ(wheel.GetRadius(), 0.0f);
    EXPECT_FLOAT_EQ(KitWheels(wheel).getWheelData(0).radius, 0.00001f);

    wheel.SetSuspensionSpring({35000, 4500, 1.5f});
    EXPECT_EQ(wheel.GetSuspensionSpring().targetPosition, 1.0f);
    EXPECT_FLOAT_EQ(KitWheels(wheel).getSuspensionData(0).maxDroop, 0.3f);
    EXPECT_FLOAT_EQ(KitWheels(wheel).getSuspensionData(0).maxCompression, 0.0f);

    wheel.SetSuspensionDistance(-2);
    EXPECT_EQ(wheel.GetSuspensionDistance(), 0.0f);
    wheel.SetMass(-5);
    EXPECT_FLOAT_EQ(wheel.GetMass(), 0.00001f);
    wheel.SetWheelDampingRate(0);
    EXPECT_FLOAT_EQ(KitWheels(wheel).getWheelData(0).dampingRate, 0.001f);

    // Scaling the wheel's object by 2 in y doubles the kit's radius and travel.
    WheelCollider& other = *m_Wheels[1];
    TransformOf(*other.GetGameObject()).SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_FLOAT_EQ(KitWheels(other).getWheelData(1).radius, 0.8f);
    EXPECT_FLOAT_EQ(KitWheels(other).getSuspensionData(1).maxCompression, 0.3f);
    EXPECT_FLOAT_EQ(KitWheels(other).getSuspensionData(1).maxDroop, 0.3f);
    (void)car;
}

TEST_F(WheelColliderTest, TwentyFirstWheelIsRefused)
{
    GameObject& car = Make("Bus", Vector3f(0, 2, 0), "Rigidbody", "BoxCollider");
    for (int i = 0; i < 21; ++i)
        MakeWheel(car, Vector3f(0, -0.2f, float(i) * 0.1f));
    car.Activate();
    ScopedLogCapture capture;
    ActivateWheels();
    EXPECT_TRUE(capture.Contains(
        "Could not create wheel collider.  Maximum number of wheels per actor is 20."));
    EXPECT_EQ(Get<Rigidbody>(car).GetVehicle()->getNbWheels(), 20u);
    EXPECT_EQ(m_Wheels[20]->GetWheelIndex(), -1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_Wheels[i]->GetWheelIndex(), i);
}

TEST(WheelTireForce, FollowsTheFrictionCurves)
{
    WheelFrictionCurve curves[2] = {{0.4f, 1, 0.8f, 0.5f, 2}, {0.2f, 1, 0.5f, 0.75f, 1}};
    struct Case
    {
        float longitudinalSlip, lateralSlip, longitudinal, lateral;
    };
    const float load = 1000;
    const Case cases[] = {
        {0, 0, 0, 0},
        // At the extremum slip: the extremum value times the load and the stiffness.
        {0.4f, 0, 1 * load * 2, 0},
        {-0.4f, 0, -1 * load * 2, 0},
        // Past the asymptote: the asymptote value.
        {3, 0, 0.5f * load * 2, 0},
        // Sideways opposes the slip.
        {0, 0.2f, 0, -load},
        {0, -5, 0, 0.75f * load},
        // Halfway up the rise: y0 (u + u^2 - u^3) with u = 0.5.
        {0.2f, 0, 0.625f * load * 2, 0},
    };
    for (const Case& c : cases)
    {
        KitTireForceInput input;
        input.longitudinalSlip = c.longitudinalSlip;
        input.lateralSlip = c.lateralSlip;
        input.tireLoad = load;
        input.wheelRadius = 0.5f;
        KitTireForceOutput output;
        WheelCollider::TireForce(curves, input, output);
        EXPECT_NEAR(output.longitudinalForce, c.longitudinal, 1e-2f) << c.longitudinalSlip;
        EXPECT_NEAR(output.lateralForce, c.lateral, 1e-2f) << c.lateralSlip;
        EXPECT_NEAR(output.wheelTorque, -output.longitudinalForce * 0.5f, 1e-2f);
    }
    // Both at their extremum: the friction ellipse scales them by 1 / sqrt(2).
    KitTireForceInput both;
    both.longitudinalSlip = 0.4f;
    both.lateralSlip = -0.2f;
    both.tireLoad = load;
    KitTireForceOutput output;
    WheelCollider::TireForce(curves, both, output);
    EXPECT_NEAR(output.longitudinalForce, 2 * load / std::sqrt(2.0f), 1e-2f);
    EXPECT_NEAR(output.lateralForce, load / std::sqrt(2.0f), 1e-2f);
    // A zero extremum value gives no force.
    curves[0].extremumValue = 0;
    WheelCollider::TireForce(curves, both, output);
    EXPECT_EQ(output.longitudinalForce, 0.0f);
    EXPECT_EQ(output.lateralForce, 0.0f);
}

TEST(WheelSprungMasses, BalanceTheChassis)
{
    // Front axle 1 m ahead, rear axle 2 m behind: the front carries two thirds.
    const KitVec3 wheels[] = {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -2}, {1, 0, -2}};
    float masses[4] = {};
    ASSERT_TRUE(KitVehicleComputeSprungMasses(4, wheels, {}, 1200, 1, masses));
    EXPECT_NEAR(masses[0], 400, 1e-2f);
    EXPECT_NEAR(masses[1], 400, 1e-2f);
    EXPECT_NEAR(masses[2], 200, 1e-2f);
    EXPECT_NEAR(masses[3], 200, 1e-2f);
    // Two wheels on one line and one wheel alone.
    const KitVec3 pair[] = {{0, 0, 1}, {0, 0, -3}};
    ASSERT_TRUE(KitVehicleComputeSprungMasses(2, pair, {}, 400, 1, masses));
    EXPECT_NEAR(masses[0], 300, 1e-2f);
    EXPECT_NEAR(masses[1], 100, 1e-2f);
    ASSERT_TRUE(KitVehicleComputeSprungMasses(1, pair, {}, 400, 1, masses));
    EXPECT_NEAR(masses[0], 400, 1e-2f);
}

TEST_F(WheelColliderTest, ModuleKeepsTotalsAndMovesTheLastVehicleIntoARemovedSlot)
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    KitRigidDynamic actor(KitTransform{});
    VehiclesModule& module = *GetVehiclesModule();
    std::vector<KitVehicleNoDrive*> vehicles;
    std::vector<KitWheelQueryResult> results(10);
    int totals[3] = {};
    const unsigned counts[3] = {4, 4, 2};
    for (int i = 0; i < 3; ++i)
    {
        vehicles.push_back(
            KitVehicleNoDrive::create(*state.physics, actor, KitVehicleWheelsSimData(counts[i])));
        EXPECT_EQ(module.AddVehicle(*vehicles.back(), counts[i], results.data()), i);
        totals[i] = module.GetTotalWheels();
    }
    EXPECT_EQ(totals[0], 4);
    EXPECT_EQ(totals[1], 8);
    EXPECT_EQ(totals[2], 12);
    module.Update(0.02f);
    EXPECT_FALSE(module.IsDirty(0));

    module.RemoveVehicle(*vehicles[0], 0);
    EXPECT_EQ(module.GetVehicleCount(), 2u);
    EXPECT_EQ(module.GetVehicle(0), vehicles[2]);
    EXPECT_TRUE(module.IsDirty(0));
    EXPECT_FALSE(module.IsDirty(2));
    module.RemoveVehicle(*vehicles[2], 0);
    module.RemoveVehicle(*vehicles[1], 0);
    EXPECT_FALSE(module.HasVehicles() && module.GetVehicleCount() != 0);
    for (KitVehicleNoDrive* vehicle : vehicles)
        vehicle->release();
}

TEST_F(WheelColliderTest, StoredFieldsFollowTheComponentInOrder)
{
    GameObject& lonely = Make("Lonely", Vector3f(0, 1, 0), "WheelCollider");
    WheelCollider& wheel = Get<WheelCollider>(lonely);
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &wheel, wheel.GetTypeRecord()->size);
    transfer.BeginNode("Base", wheel.GetClassName(), &wheel, 0);
    wheel.TransferBuildTypeTree(transfer);
    transfer.EndNode();
    std::vector<std::string> fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
        fields.push_back(std::string(field.Name()) + ":" + field.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_GameObject:PPtr<GameObject>", "m_Center:Vector3f", "m_Radius:float",
                          "m_SuspensionSpring:JointSpring", "m_SuspensionDistance:float",
                          "m_ForceAppPointDistance:float", "m_Mass:float",
                          "m_WheelDampingRate:float", "m_ForwardFriction:WheelFrictionCurve",
                          "m_SidewaysFriction:WheelFrictionCurve", "m_Enabled:bool"}));
    const TypeTreeIterator center = tree.Root().FirstChild().Next();
    EXPECT_NE(center.Node().m_MetaFlag & 0x200000u, 0u);
    EXPECT_STREQ(center.FindChildByPath("x").Type(), "float");
    EXPECT_STREQ(tree.Root()
                     .FirstChild()
                     .Next()
                     .Next()
                     .Next()
                     .Next()
                     .Next()
                     .Next()
                     .Next()
                     .Next()
                     .FirstChild()
                     .Name(),
                 "m_ExtremumSlip");
}

TEST_F(WheelColliderTest, RaycastCapacityGrowsPastTheFirst128Wheels)
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    KitRigidDynamic actor(KitTransform{});
    VehiclesModule& module = *GetVehiclesModule();
    module.Update(0);
    EXPECT_EQ(module.GetRaycastCapacity(), 128u);
    std::vector<KitVehicleNoDrive*> vehicles;
    std::vector<KitWheelQueryResult> results(20);
    while (module.GetTotalWheels() <= 128)
    {
        vehicles.push_back(
            KitVehicleNoDrive::create(*state.physics, actor, KitVehicleWheelsSimData(20)));
        module.AddVehicle(*vehicles.back(), 20, results.data());
    }
    EXPECT_EQ(module.GetTotalWheels(), 140);
    EXPECT_EQ(module.GetRaycastCapacity(), 128u);
    module.Update(0);
    EXPECT_EQ(module.GetRaycastCapacity(), 172u);
    while (!vehicles.empty())
    {
        module.RemoveVehicle(*vehicles.back(), int(vehicles.size()) - 1);
        vehicles.back()->release();
        vehicles.pop_back();
    }
    EXPECT_EQ(module.GetTotalWheels(), 0);
}
