// The physics queries of script code against the engine's own, each pair doing the same work
// in the same run (CPU time):
// - Physics.Raycast from script code into a scene of 1,000 box colliders, against the ray test
//   of the physics manager's query interface: "ratio_vs_manager_ray" (target at most 1.3);
// - Physics2D.RaycastNonAlloc filling 100 hits from 100 boxes on the ray, against the 2D
//   query writing the same hits into a native array: "ratio_vs_native_batch" (target at most
//   1.5).
// Each side checks what it found: the same collider and distance, and 100 hits.
#include "Platform/Quenix/Array.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Physics.h"
#include "ScriptApi/VeltaEngine/Physics2D.h"
#include "ScriptApi/VeltaEngine/RaycastHit.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kGrid = 10;        // 10 x 10 x 10 boxes
constexpr int kHitsOnRay = 100;  // 2D boxes along the ray
const Vector3f kRayOrigin(4.5f, 50.0f, 4.5f);
const Vector3f kRayDirection(0, -1, 0);

struct World
{
    PhysicsManager* physics = nullptr;
    Physics2DSettings* settings2D = nullptr;
    Collider* topOfColumn = nullptr;
    ContactFilter2D filter;
    VeltaEngine::ContactFilter2D scriptFilter;
    Quenix::Array<VeltaEngine::RaycastHit2D> scriptHits;
    std::vector<RaycastHit2D> nativeHits = std::vector<RaycastHit2D>(kHitsOnRay);
    bool started = false;

    World()
    {
        ScriptedEngineStart start;
        start.registerEngineClasses = [] {
            RegisterPhysicsClasses();
            RegisterPhysics2DClasses();
        };
        if (StartScriptedEngine(start) == nullptr)
            return;
        Build3D();
        Build2D();
        started = true;
    }

    // Boxes of 0.5 on a grid of spacing 1; the ray goes down the column at (4, 4).
    void Build3D()
    {
        physics = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, physics);
        physics->ActivateAfterLoad(0);
        for (int x = 0; x < kGrid; ++x)
            for (int y = 0; y < kGrid; ++y)
                for (int z = 0; z < kGrid; ++z)
                {
                    GameObject* box = CreateGameObjectWithHideFlags("Box", false, 0, "Transform", "BoxCollider", nullptr);
                    static_cast<Transform*>(box->QueryTransform())
                        ->SetWorldPosition(Vector3f(float(x) + 0.5f, float(y) * 3.0f, float(z) + 0.5f));
                    box->QueryComponent<BoxCollider>()->SetSize(Vector3f(0.5f, 0.5f, 0.5f));
                    box->Activate();
                    if (x == 4 && z == 4 && y == kGrid - 1)
                        topOfColumn = box->QueryComponent<BoxCollider>();
                }
    }

    // Unit boxes two apart along the x axis.
    void Build2D()
    {
        InitializePhysics2DModuleInterface();
        settings2D = static_cast<Physics2DSettings*>(
            ProduceObject(Physics2DSettings::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        settings2D->ResetToDefaults();
        SetManagerInSlot(kPhysics2DSettingsSlot, settings2D);
        settings2D->ActivateAfterLoad(0);
        for (int i = 0; i < kHitsOnRay; ++i)
        {
            GameObject* box = CreateGameObjectWithHideFlags("Box2D", false, 0, "Transform", "BoxCollider2D", nullptr);
            static_cast<Transform*>(box->QueryTransform())->SetWorldPosition(Vector3f(2.0f * float(i) + 3.0f, 0, 0));
            box->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(1, 1));
            box->Activate();
        }
        scriptFilter = VeltaEngine::ContactFilter2D::CreateLegacyFilter(-1, -VeltaEngine::Physics2D::kNoLimit,
                                                                        VeltaEngine::Physics2D::kNoLimit);
        std::memcpy(&filter, &scriptFilter, sizeof filter);
        scriptHits = Quenix::Array<VeltaEngine::RaycastHit2D>::New(kHitsOnRay);
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_ScriptRaycast(benchmark::State& state)
{
    const VeltaEngine::Vector3 origin(kRayOrigin.x, kRayOrigin.y, kRayOrigin.z);
    const VeltaEngine::Vector3 direction(kRayDirection.x, kRayDirection.y, kRayDirection.z);
    VeltaEngine::RaycastHit hit;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(VeltaEngine::Physics::Raycast(origin, direction, hit));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptRaycast)->Unit(benchmark::kNanosecond);

void BM_ManagerRaycast(benchmark::State& state)
{
    IRaycast* raycast = GetIRaycastInterface();
    RaycastHit hit;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(raycast->RaycastClosest(kRayOrigin, kRayDirection, INFINITY, 0xFFFFFFFBu,
                                                         kQueryTriggerUseGlobal, hit));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ManagerRaycast)->Unit(benchmark::kNanosecond);

void BM_ScriptRaycastNonAlloc(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(VeltaEngine::Physics2D::RaycastNonAlloc(
            VeltaEngine::Vector2(0, 0), VeltaEngine::Vector2(1, 0), world.scriptFilter, world.scriptHits));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptRaycastNonAlloc)->Unit(benchmark::kNanosecond);

void BM_NativeBatchRaycast(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(1, 0), INFINITY, world.filter,
                                                           nullptr, false, world.nativeHits.data(), kHitsOnRay));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NativeBatchRaycast)->Unit(benchmark::kNanosecond);

bool BothRaysFindTheTopOfTheColumn(World& world)
{
    VeltaEngine::RaycastHit scriptHit;
    RaycastHit nativeHit;
    const bool script = VeltaEngine::Physics::Raycast(VeltaEngine::Vector3(kRayOrigin.x, kRayOrigin.y, kRayOrigin.z),
                                                      VeltaEngine::Vector3(0, -1, 0), scriptHit);
    const bool native = GetIRaycastInterface()->RaycastClosest(kRayOrigin, kRayDirection, INFINITY, 0xFFFFFFFBu,
                                                              kQueryTriggerUseGlobal, nativeHit);
    return script && native &&
           scriptHit.get_colliderReference().Get() == GetOrCreateManagedWrapper(world.topOfColumn) &&
           std::fabs(scriptHit.get_distance() - nativeHit.distance) < 1e-4f;
}

bool BothBatchesHoldEveryHit(World& world)
{
    const std::int32_t script = VeltaEngine::Physics2D::RaycastNonAlloc(
        VeltaEngine::Vector2(0, 0), VeltaEngine::Vector2(1, 0), world.scriptFilter, world.scriptHits);
    const std::size_t native = Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(1, 0), INFINITY, world.filter,
                                                         nullptr, false, world.nativeHits.data(), kHitsOnRay);
    return script == kHitsOnRay && native == std::size_t(kHitsOnRay) &&
           world.scriptHits[kHitsOnRay - 1].get_collider().Get() != nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (!GetWorld().started)
    {
        std::fprintf(stderr, "the script runtime or the physics worlds did not start\n");
        return 1;
    }
    RatioReporter reporter(RatioTime::Cpu);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    reporter.CheckResult("both rays find the top box of the column", BothRaysFindTheTopOfTheColumn(GetWorld()));
    reporter.CheckResult("both batches hold the 100 hits", BothBatchesHoldEveryHit(GetWorld()));
    reporter.CheckAtMost("ratio_vs_manager_ray", reporter.Ratio("BM_ScriptRaycast", "BM_ManagerRaycast"), 1.3);
    reporter.CheckAtMost("ratio_vs_native_batch",
                         reporter.Ratio("BM_ScriptRaycastNonAlloc", "BM_NativeBatchRaycast"), 1.5);
    return reporter.ExitCode();
}
