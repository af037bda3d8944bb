// The raycast interface's closest-hit ray against Bullet's own closest-hit ray test on the
// same world: 1,000 static boxes and spheres scattered in a 100 m cube, 1,024 rays from above
// aimed at random points below. Target: the interface within 1.3x of Bullet.
//
// Both sides' hits are compared after the runs: the same rays hit at the same distances.

#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace Velta::Kit;

namespace
{
constexpr int kColliders = 1000;
constexpr int kRays = 1024;

struct Ray3
{
    Vector3f origin;
    Vector3f direction;
};

std::vector<Ray3> g_Rays;
std::vector<KitRigidActor*> g_Actors;
std::vector<KitShape*> g_Shapes;
std::vector<float> g_EngineDistances(kRays), g_BulletDistances(kRays);

void BuildWorld()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-50, 50), size(0.3f, 2.0f);
    KitScene& scene = *GetPhysicsModuleState().scene;
    KitMaterial& material = *GetPhysicsModuleState().kitDefaultMaterial;
    for (int i = 0; i < kColliders; ++i)
    {
        const KitGeometry geometry =
            (i % 2) ? KitGeometry::Sphere(size(random))
                    : KitGeometry::Box({size(random), size(random), size(random)});
        auto* shape = new KitShape(geometry, material, kKitShapeSimulation | kKitShapeSceneQuery);
        auto* actor =
            new KitRigidStatic({{}, {position(random), position(random), position(random)}});
        actor->attachShape(*shape);
        scene.addActor(*actor);
        g_Shapes.push_back(shape);
        g_Actors.push_back(actor);
    }
    for (int i = 0; i < kRays; ++i)
    {
        const Vector3f origin(position(random), 60, position(random));
        Vector3f target(position(random), -60, position(random));
        Vector3f d(target.x - origin.x, target.y - origin.y, target.z - origin.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        g_Rays.push_back({origin, Vector3f(d.x / length, d.y / length, d.z / length)});
    }
}

void BM_RaycastInterfaceClosest(benchmark::State& state)
{
    IRaycast& raycast = *GetIRaycastInterface();
    for (auto _ : state)
    {
        for (int i = 0; i < kRays; ++i)
        {
            RaycastHit hit;
            const bool found = raycast.RaycastClosest(g_Rays[i].origin, g_Rays[i].direction, 200,
                                                      ~0u, kQueryTriggerUseGlobal, hit);
            g_EngineDistances[i] = found ? hit.distance : -1;
        }
        benchmark::ClobberMemory();
    }
}

void BM_BulletClosestRayTest(benchmark::State& state)
{
    btDiscreteDynamicsWorld& world = GetPhysicsModuleState().scene->bulletWorld().world;
    for (auto _ : state)
    {
        for (int i = 0; i < kRays; ++i)
        {
            const btVector3 from(g_Rays[i].origin.x, g_Rays[i].origin.y, g_Rays[i].origin.z);
            // The same unit direction as the interface makes of the ray's.
            const Vector3f& d = g_Rays[i].direction;
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const btVector3 to = from + btVector3(d.x / length, d.y / length, d.z / length) * 200;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world.rayTest(from, to, callback);
            g_BulletDistances[i] = callback.hasHit() ? callback.m_closestHitFraction * 200 : -1;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RaycastInterfaceClosest)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BulletClosestRayTest)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    InitializePhysicsClass();
    BuildWorld();
    // The medians of interleaved repetitions, so that a busy machine weighs on subject and
    // baseline alike.
    RatioReporter reporter;
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
    if (ran)
    {
        int hits = 0;
        bool same = true;
        for (int i = 0; i < kRays; ++i)
        {
            hits += g_EngineDistances[i] >= 0;
            same = same && std::fabs(g_EngineDistances[i] - g_BulletDistances[i]) < 1e-2f;
        }
        std::printf("rays hitting: %d of %d\n", hits, kRays);
        reporter.CheckResult("both sides find the same closest hits", same && hits > kRays / 10);
        reporter.CheckAtMost(
            "closest ray: ratio_vs_bullet (interface time / Bullet time)",
            reporter.Ratio("BM_RaycastInterfaceClosest", "BM_BulletClosestRayTest"), 1.3);
    }
    for (KitRigidActor* actor : g_Actors)
        actor->release();
    for (KitShape* shape : g_Shapes)
        delete shape;
    CleanupPhysicsClass();
    return ran ? reporter.ExitCode() : 1;
}
