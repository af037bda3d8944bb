// LOD selection.
//
// 2,000 LOD groups of three levels each (sizes 0.5 to 2.5 units, placed 1 to 60 units from the
// camera) get their level chosen for one perspective camera by the LOD group manager's
// selection pass, against a plain loop that works out each group's height on screen from its
// distance and size and tests it against every level's screen-relative height. Target: the
// selection at least 1.5x faster.
//
// After the timed iterations every group's mask of the last selection (each iteration first
// spoils all masks) is compared with the plain loop's answer; a difference fails the run.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/LODGroupManager.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/LODGroup.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kGroupCount = 2000;

struct World
{
    GfxDeviceNull device;
    std::vector<GameObject*> gameObjects;
    std::vector<LODGroup*> groups;
    // What the plain loop reads per group: the world point and size the group registered.
    std::vector<Vector3f> points;
    std::vector<float> sizes;
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> masks;
    std::vector<float> fades;
    CameraLODParameters camera;
};

World* g_World = nullptr;

float ScreenHeightFactor(float fieldOfView)
{
    return 2.0f * std::tan(fieldOfView * 0.5f * float(M_PI) / 180.0f);
}

// The plain loop: the group's height on screen as a fraction of the screen height, tested
// against every level.
void PlainSelection(std::uint8_t* out)
{
    const World& world = *g_World;
    const LODGroupManager& manager = *GetLODGroupManagerPtr();
    const float factor = ScreenHeightFactor(world.camera.fieldOfView) / manager.m_LODBias;
    for (int g = 0; g < kGroupCount; ++g)
    {
        const Vector3f d = world.points[g] - world.camera.position;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float relativeHeight = world.sizes[g] / (distance * factor);
        const dynamic_array<LOD>& lods = world.groups[g]->GetLODs();
        int chosen = -1;
        for (std::size_t i = 0; i < lods.size(); ++i)
            if (chosen < 0 && int(i) >= manager.m_MaximumLOD &&
                relativeHeight > lods[i].screenRelativeHeight)
                chosen = int(i);
        out[g] = chosen < 0 ? 0 : std::uint8_t(1u << chosen);
    }
}

void BuildWorld()
{
    g_World = new World();
    SetGfxDevice(&g_World->device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterMeshClasses();
    RegisterRendererClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
    std::mt19937 random(26);
    std::uniform_real_distribution<float> distance(1.0f, 60.0f), size(0.5f, 2.5f), angle(0.0f, 6.283f);
    for (int g = 0; g < kGroupCount; ++g)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Group", true, 0, "Transform",
                                                               "LODGroup", nullptr, nullptr);
        const float r = distance(random), a = angle(random);
        const Vector3f at(r * std::cos(a), 0.0f, r * std::sin(a));
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(at);
        auto* group = gameObject->QueryComponent<LODGroup>();
        group->SetSize(size(random));
        group->SetEnabled(false);
        group->SetEnabled(true);
        g_World->gameObjects.push_back(gameObject);
        g_World->groups.push_back(group);
        g_World->points.push_back(at);
        g_World->sizes.push_back(group->GetSize());
    }
    const LODGroupManager& manager = *GetLODGroupManagerPtr();
    g_World->masks.assign(manager.GetEntryCount(), 0);
    g_World->fades.assign(manager.GetEntryCount(), 0.0f);
    g_World->expected.assign(kGroupCount, 0);
}

void DestroyWorld()
{
    for (GameObject* gameObject : g_World->gameObjects)
        DestroyGameObjectHierarchy(*gameObject);
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
    SetGfxDevice(nullptr);
    delete g_World;
}

// The manager's masks in group order (entries follow registration order).
bool SelectionMatchesPlainLoop()
{
    PlainSelection(g_World->expected.data());
    for (int g = 0; g < kGroupCount; ++g)
    {
        const std::int32_t index = g_World->groups[g]->GetGroupIndex();
        if (index <= 0 || g_World->masks[std::size_t(index)] != g_World->expected[g])
            return false;
    }
    return true;
}

void BM_LODGroupManagerSelect(benchmark::State& state)
{
    const LODGroupManager& manager = *GetLODGroupManagerPtr();
    for (auto _ : state)
    {
        std::fill(g_World->masks.begin(), g_World->masks.end(), 0xFF);
        manager.SelectLODs(g_World->camera, g_World->masks.data(), g_World->fades.data(), 0.0f);
        benchmark::DoNotOptimize(g_World->masks.data());
    }
    // The last iteration's choice (every mask was overwritten) against the plain loop's.
    if (!SelectionMatchesPlainLoop())
        state.SkipWithError("a group's chosen level differs from the plain loop's");
    state.SetItemsProcessed(state.iterations() * kGroupCount);
}

void BM_PlainScreenHeightLoop(benchmark::State& state)
{
    std::vector<std::uint8_t> out(kGroupCount, 0);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0xFF);
        PlainSelection(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroupCount);
}

BENCHMARK(BM_LODGroupManagerSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainScreenHeightLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    BuildWorld();
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
        reporter.CheckAtLeast("LOD selection of 2000 groups: speedup_vs_plain_loop",
                              reporter.Ratio("BM_PlainScreenHeightLoop", "BM_LODGroupManagerSelect"),
                              1.5);
    DestroyWorld();
    return ran ? reporter.ExitCode() : 1;
}
