// The raycast interface's batch query over 1,024 sphere lanes in packets of four against 1,024
// separate Bullet convex sweeps of the same spheres, on the same world: a floor and 400 static
// boxes and spheres in a 40 m square, lanes of particle-sized spheres moving 0.5 m each.
// Target: the batch at least 2x faster.
//
// After the runs both sides' answers are compared: the same lanes hit, at the same places.

#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/BatchQueryPackets.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "bench/support/RatioReporter.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr int kColliders = 400;
constexpr int kLanes = 1024;
constexpr float kRadius = 0.1f;

std::vector<GameObject*> g_Objects;
std::vector<RayBatchPacket> g_Packets(kLanes / 4);
// Per lane: whether it hit and where the sphere's centre stopped.
std::vector<int> g_EngineHit(kLanes), g_BulletHit(kLanes);
std::vector<Vector3f> g_EngineCentre(kLanes), g_BulletCentre(kLanes);

GameObject& Place(const char* component, const Vector3f& position)
{
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Obstacle", false, 0, "Transform", component, nullptr);
    static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
    g_Objects.push_back(gameObject);
    return *gameObject;
}

void BuildWorld()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-20, 20), height(0.2f, 6), size(0.3f, 1.5f);
    GameObject& floor = Place("BoxCollider", Vector3f(0, -0.5f, 0));
    floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(40, 1, 40));
    floor.Activate();
    for (int i = 0; i < kColliders; ++i)
    {
        const Vector3f at(across(random), height(random), across(random));
        GameObject& obstacle = Place(i % 2 ? "SphereCollider" : "BoxCollider", at);
        if (i % 2)
            obstacle.QueryComponent<SphereCollider>()->SetRadius(size(random) * 0.5f);
        else
            obstacle.QueryComponent<BoxCollider>()->SetSize(
                Vector3f(size(random), size(random), size(random)));
        obstacle.Activate();
    }
    // Particles of one emitter: a 6 m cloud, each moving 0.5 m in a random direction.
    std::uniform_real_distribution<float> cloud(-3, 3), turn(-1, 1);
    for (int i = 0; i < kLanes; ++i)
    {
        RayBatchPacket& packet = g_Packets[i / 4];
        const int lane = i % 4;
        Vector3f d(turn(random), turn(random) - 0.5f, turn(random));
        d = d / Magnitude(d) * 0.5f;
        const Vector3f start(cloud(random), 3 + cloud(random) * 0.5f, cloud(random));
        packet.rayIds[lane] = i;
        packet.startX[lane] = start.x;
        packet.startY[lane] = start.y;
        packet.startZ[lane] = start.z;
        packet.endX[lane] = start.x + d.x;
        packet.endY[lane] = start.y + d.y;
        packet.endZ[lane] = start.z + d.z;
        packet.radius[lane] = kRadius;
    }
}

void BM_RaycastInterfaceBatch(benchmark::State& state)
{
    IRaycast& raycast = *GetIRaycastInterface();
    dynamic_array<BatchRayHit> results;
    for (auto _ : state)
    {
        results.Clear();
        raycast.RaycastBatch(g_Packets.data(), g_Packets.size(), kLanes, results, ~0u,
                             kQueryTriggerIgnore, 256, true, false);
        benchmark::DoNotOptimize(results.data());
    }
    std::fill(g_EngineHit.begin(), g_EngineHit.end(), 0);
    for (const BatchRayHit& hit : results)
    {
        g_EngineHit[hit.rayId] = 1;
        // The resolved position is the contact point pushed out by the radius: the centre.
        g_EngineCentre[hit.rayId] = hit.resolvedPosition;
    }
}

void BM_BulletSeparateSweeps(benchmark::State& state)
{
    btDiscreteDynamicsWorld& world = GetPhysicsModuleState().scene->bulletWorld().world;
    const btSphereShape sphere(kRadius);
    for (auto _ : state)
    {
        for (int i = 0; i < kLanes; ++i)
        {
            const RayBatchPacket& packet = g_Packets[i / 4];
            const int lane = i % 4;
            const btVector3 from(packet.startX[lane], packet.startY[lane], packet.startZ[lane]);
            const btVector3 to(packet.endX[lane], packet.endY[lane], packet.endZ[lane]);
            btCollisionWorld::ClosestConvexResultCallback callback(from, to);
            world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), callback);
            // A sweep starting inside a shape is reported at fraction 0; the batch drops those.
            g_BulletHit[i] = callback.hasHit() && callback.m_closestHitFraction > 0;
            const btVector3 centre = from.lerp(to, callback.m_closestHitFraction);
            g_BulletCentre[i] = Vector3f(centre.x(), centre.y(), centre.z());
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RaycastInterfaceBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BulletSeparateSweeps)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterPhysicsClasses();
    StartRegisteredClasses();
    auto* manager = static_cast<PhysicsManager*>(
        ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->ActivateAfterLoad(0);
    BuildWorld();

    // The medians of interleaved repetitions, so that a busy machine weighs on subject and
    // baseline alike.
    RatioReporter reporter;
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        int hits = 0, agree = 0;
        for (int i = 0; i < kLanes; ++i)
        {
            hits += g_EngineHit[i];
            const bool same = g_EngineHit[i] == g_BulletHit[i] &&
                              (!g_EngineHit[i] ||
                               Magnitude(g_EngineCentre[i] - g_BulletCentre[i]) < 0.02f);
            agree += same;
        }
        std::printf("lanes hitting: %d of %d, agreeing with Bullet: %d\n", hits, kLanes, agree);
        // Lanes that graze a surface may differ by Bullet's margins; nearly all must agree.
        reporter.CheckResult("both sides find the same lane hits",
                             hits > kLanes / 40 && agree >= kLanes - kLanes / 100);
        reporter.CheckAtLeast(
            "batch query: speedup_vs_separate_sweeps (separate time / batch time)",
            reporter.Ratio("BM_BulletSeparateSweeps", "BM_RaycastInterfaceBatch"), 2.0);
    }
    for (GameObject* gameObject : g_Objects)
        DestroyGameObjectHierarchy(*gameObject);
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    DeleteObjectAndFree(manager);
    CleanupObjectModel();
    return ran ? reporter.ExitCode() : 1;
}
