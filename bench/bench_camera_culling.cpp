// Camera culling: 10,000 mesh renderers spread in front of and around a camera, tested against
// its frustum by the culling jobs (ranges of at least 256 renderers on the job system's
// workers), against the same test of every renderer's bounds in a plain loop on the calling
// thread (the six planes as they are, not regrouped for four-wide tests). Target: the jobs at least 2x faster, with four or more workers.
//
// Both sides must find the same renderers in the same order, and some but not all of them,
// else the run stops with an error.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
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
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    GameObject* camera = nullptr;
    CullingParameters parameters;
    std::vector<std::int32_t> expected;
};
World* g_World = nullptr;

void BuildWorld()
{
    g_World = new World();
    SetGfxDevice(&g_World->device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterMeshClasses();
    RegisterRendererClasses();
    RegisterCameraClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
    Mesh* mesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    g_World->mesh = mesh;
    for (int i = 0; i < kRendererCount; ++i)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(
            "Renderer", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
        // A 100 x 100 grid around the camera, a band of depths.
        transform->SetWorldPosition(
            Vector3f(float(i % 100) - 50, float(i / 100) - 50, float((i * 7) % 60) - 20));
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(mesh->GetInstanceID());
        g_World->gameObjects.push_back(gameObject);
    }
    GetRendererSceneManager().PrepareForCulling(GetRendererCullingScene());
    g_World->camera =
        CreateGameObjectWithHideFlags("Camera", true, 0, "Transform", "Camera", nullptr, nullptr);
    Camera& camera = *g_World->camera->QueryComponent<Camera>();
    camera.SetAspect(1.5f);
    camera.SetFieldOfView(60);
    camera.SetFarClipPlane(40);
    CalculateCullingParameters(camera, g_World->parameters);
    CullSceneNodesSerially(GetRendererCullingScene(), g_World->parameters, g_World->expected);
}

void DestroyWorld()
{
    DestroyGameObjectHierarchy(*g_World->camera);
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

template <void (*Cull)(const RendererCullingScene&, const CullingParameters&,
                       std::vector<std::int32_t>&)>
void RunCulling(benchmark::State& state)
{
    const RendererCullingScene& scene = GetRendererCullingScene();
    std::vector<std::int32_t> visible;
    visible.reserve(kRendererCount);
    for (auto _ : state)
    {
        visible.clear();
        Cull(scene, g_World->parameters, visible);
        benchmark::DoNotOptimize(visible.data());
    }
    if (visible != g_World->expected || visible.empty() || visible.size() == kRendererCount)
        state.SkipWithError("the culled renderers differ from the plain loop's");
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

void BM_CullRenderersInJobs(benchmark::State& state)
{
    RunCulling<&CullSceneNodes>(state);
}

// Every renderer's layer and box tested one after another against the six planes as they are.
void CullInAPlainLoop(const RendererCullingScene& scene, const CullingParameters& parameters,
                      std::vector<std::int32_t>& visible)
{
    for (std::int32_t i = 0; i < std::int32_t(scene.GetNodeCount()); ++i)
    {
        const RendererCullingScene::Node& node = scene.GetNode(i);
        if (node.renderer == nullptr ||
            !IsRendererVisibleByMask(parameters.cullingMask, node.layer, node.flags) ||
            int(node.flags >> RendererCullingScene::kCastShadowsShift) == 3)
            continue;
        const AABB& box = scene.GetBounds(i);
        if (IsWithinLayerCullDistance(parameters, node.layer, box) &&
            IsBoxInsidePlanes(parameters, box))
            visible.push_back(i);
    }
}

void BM_CullRenderersInAPlainLoop(benchmark::State& state)
{
    RunCulling<&CullInAPlainLoop>(state);
}

BENCHMARK(BM_CullRenderersInJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CullRenderersInAPlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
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
        reporter.CheckAtLeast("culling 10000 renderers: speedup_vs_plain_loop",
                              reporter.Ratio("BM_CullRenderersInAPlainLoop", "BM_CullRenderersInJobs"),
                              2.0);
    }
    DestroyWorld();
    DestroyJobQueue();
    return ran ? reporter.ExitCode() : 1;
}
