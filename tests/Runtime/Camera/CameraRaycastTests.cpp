#include "Runtime/Camera/CameraRaycast.h"

#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// What a pointer ray asks of the physics modules; each answers with the object it was given.
// The modules' own ray casts are tested with their worlds.
struct RecordedCast
{
    int calls = 0;
    Vector3f origin;
    Vector3f direction;
    float distance = 0;
    std::uint32_t mask = 0;
};

class RecordingRaycast final : public IRaycast
{
public:
    void RaycastBatch(const RayBatchPacket*, std::size_t, std::int32_t, dynamic_array<BatchRayHit>&,
                      std::uint32_t, QueryTriggerInteraction, std::size_t, bool, bool) override
    {
    }
    void QueryBatch(QueryBatchPacket*, std::size_t, Collider* const*, std::size_t) override {}
    bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, float distance,
                        std::uint32_t mask, QueryTriggerInteraction, RaycastHit&) override
    {
        cast = {cast.calls + 1, origin, direction, distance, mask};
        return answer != nullptr;
    }
    void RaycastAll(const Vector3f&, const Vector3f&, float, std::uint32_t,
                    QueryTriggerInteraction, dynamic_array<RaycastHit>&) override
    {
    }
    GameObject* GetColliderBody(const RaycastHit&) override { return answer; }

    RecordedCast cast;
    GameObject* answer = nullptr;
};

class RecordingPhysics2D final : public IPhysics2D
{
public:
    void Simulate() override {}
    void Interpolate() override {}
    bool RaycastClosest(const Ray& ray, std::uint32_t mask, RaycastHit2D&, float distance) override
    {
        cast = {cast.calls + 1, ray.m_Origin, ray.m_Direction, distance, mask};
        return answer != nullptr;
    }
    GameObject* GetHitGameObject(const RaycastHit2D&) override { return answer; }
    Quenix::Ref<ScriptingObject> CreateCollisionObject(const Collision2D&) override
    {
        return nullptr;
    }
    Vector2f GetRigidbodyVelocity(const Rigidbody2D&) override { return Vector2f(); }
    bool IsRigidbodyKinematic(const Rigidbody2D&) override { return false; }
    void CollideParticles(const ParticleBatch2D<const ParticleGroup2D>&, int,
                          std::vector<ParticleCollision2D>&, std::uint32_t, int) override
    {
    }
    int GetCollidersFromInstanceIds(const std::int32_t*, Velta::Component**, int) override
    {
        return 0;
    }
    void TestParticlesInsideColliders(const ParticleBatch2D<ParticleTriggerGroup2D>&,
                                      Velta::Component* const*, int) override
    {
    }

    RecordedCast cast;
    GameObject* answer = nullptr;
};

class CameraRaycastTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetIRaycastInterface(&m_Raycast);
        SetIPhysics2DInterface(&m_Physics2D);
    }
    void TearDown() override
    {
        SetIRaycastInterface(nullptr);
        SetIPhysics2DInterface(nullptr);
        CameraTest::TearDown();
    }

    RecordingRaycast m_Raycast;
    RecordingPhysics2D m_Physics2D;
};
} // namespace

// Both casts go along the unit ray with the camera's culling and event layers, never layer 2,
// and give the object the module reports.
TEST_F(CameraRaycastTest, PointerRaysUseTheUnitRayAndTheCamerasLayers)
{
    Camera& camera = Get<Camera>(Make("Camera", Vector3f(0, 0, 0), "Camera"));
    camera.SetCullingMask(0x0000FF0Fu);
    camera.SetEventMask(0x00FF0F07u);
    GameObject& target = Make("Target", Vector3f(0, 0, 5));
    m_Raycast.answer = &target;
    m_Physics2D.answer = &target;
    const Ray ray(Vector3f(1, 2, 3), Vector3f(0, 0, 4));

    EXPECT_EQ(CameraRaycastTry(camera, ray, 50), &target);
    EXPECT_EQ(CameraRaycastTry2D(camera, ray, 50), &target);
    for (const RecordedCast* cast : {&m_Raycast.cast, &m_Physics2D.cast})
    {
        EXPECT_EQ(cast->calls, 1);
        EXPECT_EQ(cast->origin, Vector3f(1, 2, 3));
        EXPECT_EQ(cast->direction, Vector3f(0, 0, 1));
        EXPECT_EQ(cast->distance, 50.0f);
        EXPECT_EQ(cast->mask, 0x00000F03u);
    }
    m_Raycast.answer = nullptr;
    m_Physics2D.answer = nullptr;
    EXPECT_EQ(CameraRaycastTry(camera, ray, 50), nullptr) << "nothing hit";
    EXPECT_EQ(CameraRaycastTry2D(camera, ray, 50), nullptr) << "nothing hit";
}

// Rays too short to cast, and casts without the module, find nothing and ask nothing.
TEST_F(CameraRaycastTest, ShortRaysAndMissingModulesFindNothing)
{
    Camera& camera = Get<Camera>(Make("Camera", Vector3f(0, 0, 0), "Camera"));
    GameObject& target = Make("Target", Vector3f(0, 0, 5));
    m_Raycast.answer = &target;
    m_Physics2D.answer = &target;
    const struct
    {
        const char* what;
        Vector3f direction;
        float distance;
    } refused[] = {
        {"zero distance", Vector3f(0, 0, 1), 0.0f},
        {"distance below epsilon", Vector3f(0, 0, 1), 1e-8f},
        {"negative distance", Vector3f(0, 0, 1), -5.0f},
        {"direction too short", Vector3f(0, 1e-6f, 0), 10.0f},
        {"NaN direction", Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0), 10.0f},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.what);
        const Ray ray(Vector3f(0, 0, 0), c.direction);
        EXPECT_EQ(CameraRaycastTry(camera, ray, c.distance), nullptr);
        EXPECT_EQ(CameraRaycastTry2D(camera, ray, c.distance), nullptr);
    }
    EXPECT_EQ(m_Raycast.cast.calls, 0);
    EXPECT_EQ(m_Physics2D.cast.calls, 0);

    SetIRaycastInterface(nullptr);
    SetIPhysics2DInterface(nullptr);
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    EXPECT_EQ(CameraRaycastTry(camera, ray, 10), nullptr);
    EXPECT_EQ(CameraRaycastTry2D(camera, ray, 10), nullptr);
}
