// What the rendering script classes cost over the engine calls they reach, each subject against
// a baseline doing the same work on the engine object directly, in the same run:
// - a 65,000-vertex mesh's positions and triangles set and read back from script code, against
//   copying the same arrays into and out of the engine mesh (target: at most 2);
// - Material.SetFloat and SetColor by property id, against the material's own property-sheet set
//   (at most 1.5), and by name, which looks the id up on each call (at most 3);
// - Camera.WorldToScreenPoint for 10,000 points, against the engine camera's projection (at most 2);
// - Texture2D.SetPixels32 and Apply of a 1024 x 1024 texture, against the engine texture's own
//   write and upload of the same pixels (at most 1.3).
// Each side checks what it produced, and the checks after the runs read the engine objects back.
#include "Platform/Quenix/Describe.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/Shader.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;

constexpr std::int32_t kVertices = 65000;
constexpr std::int32_t kTriangleIndices = 3 * (kVertices - 2);
constexpr std::int32_t kPoints = 10000;
constexpr std::int32_t kTextureSide = 1024;
constexpr std::int32_t kTexels = kTextureSide * kTextureSide;

class SizedScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 800; }
    int GetHeight() const override { return 400; }
};

class NoFrameRenderManager final : public RenderManager
{
public:
    void RenderOffscreenCameras() override {}
    void RenderOnscreenCameras(int) override {}
    void NotifyCamerasNotRendered() override {}
    void UpdateForScreenSize() override {}
};

// The engine and script objects every benchmark works on, made once before the runs.
struct World
{
    GfxDeviceNull device;
    SizedScreen screen;
    NoFrameRenderManager renderManager;
    bool running = false;

    Ref<VeltaEngine::Mesh> scriptMesh;
    Mesh* directMesh = nullptr;
    Quenix::Array<VeltaEngine::Vector3> positions;
    Quenix::Array<std::int32_t> triangles;

    Ref<VeltaEngine::Material> scriptMaterial;
    Material* directMaterial = nullptr;
    std::int32_t glowId = 0;
    std::int32_t tintId = 0;

    Ref<VeltaEngine::Camera> scriptCamera;
    Camera* directCamera = nullptr;
    std::vector<VeltaEngine::Vector3> points;

    Ref<VeltaEngine::Texture2D> scriptTexture;
    Texture2D* directTexture = nullptr;
    Quenix::Array<VeltaEngine::Color32> texels;
};

World* g_World = nullptr;

bool StartWorld(World& world)
{
    SetGfxDevice(&world.device);
    SetScreenManager(&world.screen);
    SetRenderManager(&world.renderManager);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 16384;
    caps.npotSupport = 2;

    ScriptedEngineStart start;
    start.registerEngineClasses = [] {
        RegisterShaderClasses();
        RegisterMeshClasses();
        RegisterCameraClass();
        RegisterRendererClasses();
        RegisterTextureClasses();
    };
    if (StartScriptedEngine(start) == nullptr)
        return false;
    Texture::InitializeClass();
    return true;
}

void BuildObjects(World& world)
{
    world.positions = Quenix::Array<VeltaEngine::Vector3>::New(kVertices);
    for (std::int32_t i = 0; i < kVertices; ++i)
        world.positions[i] = VeltaEngine::Vector3(float(i % 256), float(i / 256), float(i & 7));
    world.triangles = Quenix::Array<std::int32_t>::New(kTriangleIndices);
    for (std::int32_t i = 0; i < kVertices - 2; ++i)
    {
        world.triangles[3 * i] = i;
        world.triangles[3 * i + 1] = i + 1;
        world.triangles[3 * i + 2] = i + 2;
    }
    world.scriptMesh = VeltaEngine::Mesh::Create();
    world.directMesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));

    auto* shader = static_cast<Shader*>(
        ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    Ref<VeltaEngine::Shader> scriptShader(
        static_cast<VeltaEngine::Shader*>(GetOrCreateManagedWrapper(shader)));
    world.scriptMaterial = VeltaEngine::Material::CreateWithShader(scriptShader);
    world.directMaterial = static_cast<Material*>(ManagedObjectNativePointer(world.scriptMaterial.Get()));
    world.glowId = VeltaEngine::Shader::PropertyToID("_BenchGlow"_qs);
    world.tintId = VeltaEngine::Shader::PropertyToID("_BenchTint"_qs);

    GameObject* cameraObject = CreateGameObjectWithHideFlags("Bench camera", true, 0, "Transform", "Camera", nullptr);
    world.directCamera = cameraObject->QueryComponent<Camera>();
    world.scriptCamera = Ref<VeltaEngine::Camera>(
        static_cast<VeltaEngine::Camera*>(GetOrCreateManagedWrapper(world.directCamera)));
    for (std::int32_t i = 0; i < kPoints; ++i)
        world.points.emplace_back(float(i % 100) * 0.1f - 5.0f, float(i / 100) * 0.05f - 2.5f, 10.0f);

    world.scriptTexture = VeltaEngine::Texture2D::Create(kTextureSide, kTextureSide);
    world.directTexture = static_cast<Texture2D*>(ManagedObjectNativePointer(world.scriptTexture.Get()));
    world.texels = Quenix::Array<VeltaEngine::Color32>::New(kTexels);
    for (std::int32_t i = 0; i < kTexels; ++i)
        world.texels[i] = VeltaEngine::Color32(std::uint8_t(i), std::uint8_t(i >> 8), 7, 255);
}

// --- meshes ---------------------------------------------------------------------------------

void BM_ScriptMeshVerticesAndTriangles(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        world.scriptMesh->set_vertexPositions(world.positions);
        world.scriptMesh->set_triangles(world.triangles);
        const Quenix::Array<VeltaEngine::Vector3> positions = world.scriptMesh->get_vertexPositions();
        const Quenix::Array<std::int32_t> triangles = world.scriptMesh->get_triangles();
        if (positions.Length() != kVertices || triangles.Length() != kTriangleIndices ||
            positions[kVertices - 1].y != world.positions[kVertices - 1].y ||
            triangles[kTriangleIndices - 1] != kVertices - 1)
            state.SkipWithError("the script mesh read back other arrays");
        benchmark::DoNotOptimize(positions.Get());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_DirectMeshVerticesAndTriangles(benchmark::State& state)
{
    World& world = *g_World;
    Mesh& mesh = *world.directMesh;
    const auto* positions = reinterpret_cast<const float*>(&world.positions[0]);
    const auto* indices = reinterpret_cast<const std::uint32_t*>(&world.triangles[0]);
    for (auto _ : state)
    {
        mesh.SetVertices(positions, kVertices);
        mesh.SetSubMeshCount(1, true);
        mesh.SetTriangles(indices, kTriangleIndices, 0, kPrimitiveTriangles, true);
        std::vector<VeltaEngine::Vector3> readPositions(kVertices);
        VertexData destination;
        destination.WrapSingleChannel(readPositions.data(), kVertices, kVertexChannelPosition,
                                      VertexChannelFormat{kVertexFormatFloat, 3});
        VertexData::CopyChannels(kVertices, 1u << kVertexChannelPosition, mesh.GetVertexData(), destination);
        dynamic_array<std::int32_t> readTriangles;
        mesh.GetAllTriangles(readTriangles);
        if (readTriangles.size() != std::size_t(kTriangleIndices) ||
            readPositions[kVertices - 1].y != world.positions[kVertices - 1].y ||
            readTriangles[kTriangleIndices - 1] != kVertices - 1)
            state.SkipWithError("the engine mesh read back other arrays");
        benchmark::DoNotOptimize(readPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// --- materials ------------------------------------------------------------------------------

constexpr int kSetsPerIteration = 100;

void BM_ScriptMaterialSetById(benchmark::State& state)
{
    World& world = *g_World;
    VeltaEngine::Material& material = *world.scriptMaterial;
    for (auto _ : state)
        for (int i = 0; i < kSetsPerIteration; ++i)
        {
            material.SetFloat(world.glowId, float(i));
            material.SetColor(world.tintId, VeltaEngine::Color(float(i), 0.5f, 0.25f, 1.0f));
        }
    if (world.directMaterial->GetFloat(world.glowId) != float(kSetsPerIteration - 1))
        state.SkipWithError("the script sets did not reach the material");
    state.SetItemsProcessed(state.iterations() * kSetsPerIteration * 2);
}

void BM_ScriptMaterialSetByName(benchmark::State& state)
{
    World& world = *g_World;
    VeltaEngine::Material& material = *world.scriptMaterial;
    const Quenix::String glow = "_BenchGlow"_qs;
    const Quenix::String tint = "_BenchTint"_qs;
    for (auto _ : state)
        for (int i = 0; i < kSetsPerIteration; ++i)
        {
            material.SetFloat(glow, float(i));
            material.SetColor(tint, VeltaEngine::Color(float(i), 0.5f, 0.25f, 1.0f));
        }
    if (world.directMaterial->GetColor(world.tintId).x != float(kSetsPerIteration - 1))
        state.SkipWithError("the script sets by name did not reach the material");
    state.SetItemsProcessed(state.iterations() * kSetsPerIteration * 2);
}

void BM_DirectMaterialSet(benchmark::State& state)
{
    World& world = *g_World;
    Material& material = *world.directMaterial;
    for (auto _ : state)
        for (int i = 0; i < kSetsPerIteration; ++i)
        {
            material.SetFloat(world.glowId, float(i));
            material.SetColor(world.tintId, Vector4f(float(i), 0.5f, 0.25f, 1.0f));
        }
    if (material.GetFloat(world.glowId) != float(kSetsPerIteration - 1))
        state.SkipWithError("the engine sets did not reach the material");
    state.SetItemsProcessed(state.iterations() * kSetsPerIteration * 2);
}

// --- cameras --------------------------------------------------------------------------------

float ExpectedScreenSum()
{
    float sum = 0.0f;
    for (const VeltaEngine::Vector3& point : g_World->points)
    {
        const Vector3f screen = g_World->directCamera->WorldToScreenPoint(Vector3f(point.x, point.y, point.z));
        sum += screen.x + screen.y;
    }
    return sum;
}

void BM_ScriptWorldToScreenPoint(benchmark::State& state)
{
    World& world = *g_World;
    const float expected = ExpectedScreenSum();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const VeltaEngine::Vector3& point : world.points)
        {
            const VeltaEngine::Vector3 screen = world.scriptCamera->WorldToScreenPoint(point);
            sum += screen.x + screen.y;
        }
        if (sum != expected)
            state.SkipWithError("the script camera projected other points");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_DirectWorldToScreenPoint(benchmark::State& state)
{
    World& world = *g_World;
    const float expected = ExpectedScreenSum();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const VeltaEngine::Vector3& point : world.points)
        {
            const Vector3f screen = world.directCamera->WorldToScreenPoint(Vector3f(point.x, point.y, point.z));
            sum += screen.x + screen.y;
        }
        if (sum != expected)
            state.SkipWithError("the engine camera projected other points");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// --- textures -------------------------------------------------------------------------------

void BM_ScriptSetPixels32AndApply(benchmark::State& state)
{
    World& world = *g_World;
    for (auto _ : state)
    {
        world.scriptTexture->SetPixels32(world.texels);
        world.scriptTexture->Apply();
    }
    state.SetItemsProcessed(state.iterations() * kTexels);
}

void BM_DirectSetPixels32AndApply(benchmark::State& state)
{
    World& world = *g_World;
    Texture2D& texture = *world.directTexture;
    const auto* texels = reinterpret_cast<const ColorRGBA32*>(&world.texels[0]);
    for (auto _ : state)
    {
        texture.SetPixels32(0, texels, kTexels);
        texture.Apply(true, false);
    }
    state.SetItemsProcessed(state.iterations() * kTexels);
}

BENCHMARK(BM_ScriptMeshVerticesAndTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectMeshVerticesAndTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptMaterialSetById);
BENCHMARK(BM_ScriptMaterialSetByName);
BENCHMARK(BM_DirectMaterialSet);
BENCHMARK(BM_ScriptWorldToScreenPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectWorldToScreenPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptSetPixels32AndApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSetPixels32AndApply)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Left to the end of the process: the device and managers stay in their slots.
    World& world = *new World;
    g_World = &world;
    RatioReporter reporter(RatioTime::Cpu);
    reporter.Require("the script runtime started", StartWorld(world));
    if (reporter.ExitCode() != 0)
        return reporter.ExitCode();
    BuildObjects(world);
    if (!RunBenchmarksWithRatios(argc, argv, reporter, {.interleave = true, .repetitions = 7}))
        return 1;

    // The engine objects hold what the last runs wrote.
    if (reporter.TimeOf("BM_ScriptMeshVerticesAndTriangles") > 0)
        reporter.CheckResult("the script mesh has all its vertices",
                             world.scriptMesh->get_vertexCount() == kVertices);
    if (reporter.TimeOf("BM_DirectMeshVerticesAndTriangles") > 0)
        reporter.CheckResult("the engine mesh has all its vertices",
                             world.directMesh->GetVertexCount() == std::uint32_t(kVertices));
    if (reporter.TimeOf("BM_ScriptSetPixels32AndApply") > 0 || reporter.TimeOf("BM_DirectSetPixels32AndApply") > 0)
    {
        std::vector<ColorRGBA32> texels(kTexels);
        const bool read = world.directTexture->GetPixels32(0, texels.data(), kTexels);
        reporter.CheckResult("the texture holds the written texels",
                             read && texels[kTexels - 1].r == std::uint8_t(kTexels - 1) &&
                                 texels[kTexels - 1].g == std::uint8_t((kTexels - 1) >> 8));
    }

    reporter.CheckAtMost("Mesh vertices and triangles: ratio_vs_direct_mesh_copy",
                         reporter.Ratio("BM_ScriptMeshVerticesAndTriangles", "BM_DirectMeshVerticesAndTriangles"),
                         2.0);
    reporter.CheckAtMost("Material.SetFloat/SetColor by id: ratio_vs_property_sheet_set",
                         reporter.Ratio("BM_ScriptMaterialSetById", "BM_DirectMaterialSet"), 1.5);
    reporter.CheckAtMost("Material.SetFloat/SetColor by name: ratio_vs_property_sheet_set",
                         reporter.Ratio("BM_ScriptMaterialSetByName", "BM_DirectMaterialSet"), 3.0);
    reporter.CheckAtMost("Camera.WorldToScreenPoint: ratio_vs_engine_projection",
                         reporter.Ratio("BM_ScriptWorldToScreenPoint", "BM_DirectWorldToScreenPoint"), 2.0);
    reporter.CheckAtMost("Texture2D.SetPixels32 and Apply: ratio_vs_engine_upload",
                         reporter.Ratio("BM_ScriptSetPixels32AndApply", "BM_DirectSetPixels32AndApply"), 1.3);
    return reporter.ExitCode();
}
