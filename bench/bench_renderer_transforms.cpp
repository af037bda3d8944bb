// Renderer transform updates: 10,000 mesh renderers, each on its own root game object, whose
// transforms all changed, brought up to date by the renderer scene manager's per-type jobs
// (PrepareForCulling, which collects the changed transforms and runs the mesh renderer's update
// job over them in batches on the job system's workers), against the same update job run over
// the same renderers on the calling thread alone. Target: the jobs at least 2x faster, with
// four or more workers.
//
// Between iterations (outside the timing) every renderer's transform is marked changed and its
// world data is spoiled; after each iteration every renderer's world box must be the one its
// position and the mesh give, else the run stops with an error.

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr int kRendererCount = 10000;
constexpr int kMinimumWorkers = 4;

struct World
{
    GfxDeviceNull device;
    Mesh* mesh = nullptr;
    std::vector<GameObject*> gameObjects;
    std::vector<MeshRenderer*> renderers;
    std::vector<TransformAccess> items;
};
World* g_World = nullptr;

Vector3f PositionOf(int i)
{
    return Vector3f(float(i % 100), float(i / 100), float(i % 7));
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
    Mesh* mesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 1.0f, 1.5f)));
    g_World->mesh = mesh;
    for (int i = 0; i < kRendererCount; ++i)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(
            "Renderer", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
        transform->SetWorldPosition(PositionOf(i));
        transform->SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(mesh->GetInstanceID());
        g_World->gameObjects.push_back(gameObject);
        g_World->renderers.push_back(gameObject->QueryComponent<MeshRenderer>());
        g_World->items.push_back({transform->GetHierarchy(), transform->GetNodeIndex()});
    }
    GetRendererSceneManager().PrepareForCulling(GetRendererCullingScene());
}

void DestroyWorld()
{
    for (GameObject* gameObject : g_World->gameObjects)
        DestroyGameObjectHierarchy(*gameObject);
    DeleteObjectAndFree(g_World->mesh);
    GetMessageHandlerRegistry().Clear();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
    CleanupMeshVertexFormatManager();
    SetGfxDevice(nullptr);
    delete g_World;
    g_World = nullptr;
}

// Every renderer changed, and its world data spoiled so that a skipped update shows.
void MarkAllChanged()
{
    for (MeshRenderer* renderer : g_World->renderers)
    {
        renderer->GetRendererDataForUpdate().transform.worldBounds = AABB::zero;
        renderer->MarkTransformDirty();
    }
}

bool AllBoundsRight()
{
    for (int i = 0; i < kRendererCount; ++i)
    {
        const AABB& box = g_World->renderers[std::size_t(i)]->GetRendererData().transform.worldBounds;
        const Vector3f position = PositionOf(i);
        if (std::fabs(box.m_Center.x - position.x) > 1e-4f ||
            std::fabs(box.m_Center.y - position.y) > 1e-4f ||
            std::fabs(box.m_Extent.y - 2.0f) > 1e-4f)
            return false;
    }
    return true;
}

void BM_RendererTransformUpdatesInJobs(benchmark::State& state)
{
    RendererCullingScene& scene = GetRendererCullingScene();
    for (auto _ : state)
    {
        state.PauseTiming();
        MarkAllChanged();
        state.ResumeTiming();
        GetRendererSceneManager().PrepareForCulling(scene);
        state.PauseTiming();
        if (!AllBoundsRight())
            state.SkipWithError("a renderer's world box was not brought up to date");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

void BM_RendererTransformUpdatesOnOneThread(benchmark::State& state)
{
    RendererCullingScene& scene = GetRendererCullingScene();
    for (auto _ : state)
    {
        state.PauseTiming();
        MarkAllChanged();
        state.ResumeTiming();
        RendererUpdateData* data =
            RendererSceneManager::CreateDefaultUpdateData(scene, kMemTempAlloc);
        data->frame = GetRendererSceneManager().GetCurrentFrame();
        MeshRenderer::UpdateTransformsJob(*data, g_World->items.data(), kRendererCount);
        RendererSceneManager::FreeUpdateData(data, kMemTempAlloc);
        state.PauseTiming();
        if (!AllBoundsRight())
            state.SkipWithError("a renderer's world box was not brought up to date");
        // The changed marks this side leaves are cleared by the dispatch, outside the timing.
        GetRendererSceneManager().PrepareForCulling(scene);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

BENCHMARK(BM_RendererTransformUpdatesInJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RendererTransformUpdatesOnOneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    const int workers = std::max(kMinimumWorkers, int(std::thread::hardware_concurrency()) - 1);
    CreateJobQueue("Velta Job System", "Worker Thread", workers);
    BuildWorld();
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        reporter.Require("four or more job workers", workers >= kMinimumWorkers);
        reporter.CheckAtLeast("renderer transform updates of 10000 renderers: speedup_vs_one_thread",
                              reporter.Ratio("BM_RendererTransformUpdatesOnOneThread",
                                             "BM_RendererTransformUpdatesInJobs"),
                              2.0);
    }
    DestroyWorld();
    DestroyJobQueue();
    return ran ? reporter.ExitCode() : 1;
}
