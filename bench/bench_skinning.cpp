// Skinning and skinned bounds.
//
// CPU skinning: one deform record of a 10,000-vertex mesh with four bone weights per vertex,
// normals and tangents (40 bytes per vertex) over 32 bones, run by SkinDeformJob::Run, against
// a plain scalar loop doing the same blend and transforms. Target: at least 2x faster.
//
// Skinned bounds: 500 skinned renderers that update their bounds from their bones every frame
// (16 bones in a chain each), brought up to date by the skinned renderer manager in job groups,
// against the same update on the calling thread alone. Target: the jobs at least 2x faster,
// with four or more workers.
//
// The engine side's results are compared with the reference outside the timing: every
// deformed vertex of a run after the timed ones with the scalar loop's (per iteration would
// put the timer's pauses into the short skinning runs), every renderer's world box with the
// box computed at set-up; a difference stops the run with an error.

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/BoneInfluence.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRendererManager.h"
#include "Runtime/Meshes/SkinDeformJob.h"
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
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int kVertexCount = 10000;
constexpr int kBoneCount = 32;
constexpr int kFloatsPerVertex = 10;
constexpr int kRendererCount = 500;
constexpr int kChainBones = 16;
constexpr int kMeshVertices = 64;
constexpr int kMinimumWorkers = 4;

// --- CPU skinning ----------------------------------------------------------------------------

struct SkinData
{
    std::vector<float> source;
    std::vector<float> engineOut;
    std::vector<float> referenceOut;
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones;
};
SkinData* g_Skin = nullptr;

void BuildSkinData()
{
    g_Skin = new SkinData();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> bone(0, kBoneCount - 1);
    for (int v = 0; v < kVertexCount; ++v)
    {
        const float vertex[kFloatsPerVertex] = {unit(random), unit(random), unit(random), 0, 1, 0,
                                                1, 0, 0, -1};
        g_Skin->source.insert(g_Skin->source.end(), vertex, vertex + kFloatsPerVertex);
        BoneInfluence influence;
        const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
        for (int k = 0; k < 4; ++k)
        {
            influence.weight[k] = w[k];
            influence.boneIndex[k] = bone(random);
        }
        g_Skin->influences.push_back(influence);
    }
    for (int b = 0; b < kBoneCount; ++b)
    {
        const float angle = 0.1f * float(b);
        Matrix4x4f m;
        m.SetTRS(Vector3f(unit(random), unit(random), unit(random)),
                 Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)), Vector3f(1.0f, 1.1f, 0.9f));
        g_Skin->bones.push_back(m);
    }
    g_Skin->engineOut.assign(g_Skin->source.size(), 0.0f);
    g_Skin->referenceOut.assign(g_Skin->source.size(), 0.0f);
}

// The plain loop: blend the four matrices element by element, then transform.
void ReferenceSkin(const float* source, float* out)
{
    const BoneInfluence* influences = g_Skin->influences.data();
    const Matrix4x4f* bones = g_Skin->bones.data();
    for (int v = 0; v < kVertexCount; ++v)
    {
        float m[16] = {};
        for (int k = 0; k < 4; ++k)
        {
            const float* bone = bones[influences[v].boneIndex[k]].m_Data;
            for (int e = 0; e < 16; ++e)
                m[e] += bone[e] * influences[v].weight[k];
        }
        const float* in = source + v * kFloatsPerVertex;
        float* o = out + v * kFloatsPerVertex;
        for (int r = 0; r < 3; ++r)
        {
            o[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
            o[3 + r] = m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5];
            o[6 + r] = m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8];
        }
        o[9] = in[9];
    }
}

SkinDeformJob* MakeDeformJob()
{
    SkinDeformJob* job = SkinDeformJob::Create(kBoneCount, 0, false);
    std::copy(g_Skin->bones.begin(), g_Skin->bones.end(), job->boneMatrices);
    job->bonesPerVertex = 4;
    job->influences = g_Skin->influences.data();
    job->source = reinterpret_cast<const std::uint8_t*>(g_Skin->source.data());
    job->destination = reinterpret_cast<std::uint8_t*>(g_Skin->engineOut.data());
    job->sourceStride = job->destinationStride = kFloatsPerVertex * sizeof(float);
    job->hasNormals = job->hasTangents = 1;
    job->normalOffset = 12;
    job->tangentOffset = 24;
    job->vertexCount = kVertexCount;
    return job;
}

bool EngineMatchesReference()
{
    ReferenceSkin(g_Skin->source.data(), g_Skin->referenceOut.data());
    for (std::size_t i = 0; i < g_Skin->engineOut.size(); ++i)
        if (std::fabs(g_Skin->engineOut[i] - g_Skin->referenceOut[i]) > 1e-4f)
            return false;
    return true;
}

void BM_SkinDeformJob(benchmark::State& state)
{
    SkinDeformJob* job = MakeDeformJob();
    for (auto _ : state)
    {
        job->Run();
        benchmark::DoNotOptimize(g_Skin->engineOut.data());
    }
    // After the timed iterations: a run into a cleared output against the reference.
    std::fill(g_Skin->engineOut.begin(), g_Skin->engineOut.end(), 0.0f);
    job->Run();
    if (!EngineMatchesReference())
        state.SkipWithError("the deformed vertices differ from the reference loop's");
    job->Release();
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}

void BM_ScalarSkinReference(benchmark::State& state)
{
    for (auto _ : state)
    {
        ReferenceSkin(g_Skin->source.data(), g_Skin->referenceOut.data());
        benchmark::DoNotOptimize(g_Skin->referenceOut.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}

// --- Skinned bounds --------------------------------------------------------------------------

struct BoundsWorld
{
    GfxDeviceNull device;
    Mesh* mesh = nullptr;
    std::vector<GameObject*> roots;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<AABB> expected;
};
BoundsWorld* g_World = nullptr;

Mesh* MakeChainMesh()
{
    Mesh* mesh = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<float> positions;
    std::vector<BoneInfluence> weights;
    for (int v = 0; v < kMeshVertices; ++v)
    {
        positions.insert(positions.end(), {float(v % kChainBones), float(v % 3) * 0.1f, 0.2f});
        BoneInfluence influence;
        influence.weight[0] = 1.0f;
        influence.boneIndex[0] = v % kChainBones;
        weights.push_back(influence);
    }
    mesh->SetVertices(positions.data(), kMeshVertices);
    std::vector<std::uint32_t> triangles;
    for (int v = 0; v + 2 < kMeshVertices; ++v)
        triangles.insert(triangles.end(), {std::uint32_t(v), std::uint32_t(v + 1), std::uint32_t(v + 2)});
    mesh->SetTriangles(triangles.data(), std::uint32_t(triangles.size()), 0, kPrimitiveTriangles, true);
    std::vector<Matrix4x4f> poses(kChainBones);
    for (int b = 0; b < kChainBones; ++b)
        poses[b].SetTranslate(Vector3f(-float(b), 0.0f, 0.0f));
    mesh->SetBindPoses(poses.data(), kChainBones);
    mesh->SetBoneWeights(weights.data(), kMeshVertices);
    return mesh;
}

void BuildBoundsWorld()
{
    g_World = new BoundsWorld();
    SetGfxDevice(&g_World->device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterMeshClasses();
    RegisterRendererClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
    g_World->mesh = MakeChainMesh();
    for (int r = 0; r < kRendererCount; ++r)
    {
        GameObject* root = CreateGameObjectWithHideFlags("Skinned", true, 0, "Transform",
                                                         "SkinnedMeshRenderer", nullptr, nullptr);
        auto* rootTransform = static_cast<Transform*>(root->QueryTransform());
        rootTransform->SetWorldPosition(Vector3f(float(r % 25) * 20.0f, float(r / 25) * 5.0f, 0.0f));
        std::vector<std::int32_t> bones;
        Transform* parent = rootTransform;
        for (int b = 0; b < kChainBones; ++b)
        {
            GameObject* bone = CreateGameObjectWithHideFlags("Bone", true, 0, "Transform", nullptr,
                                                             nullptr, nullptr);
            auto* transform = static_cast<Transform*>(bone->QueryTransform());
            transform->SetParent(parent, Transform::kLocalValuesStay);
            transform->SetLocalPosition(Vector3f(b == 0 ? 0.0f : 1.0f, 0.0f, 0.0f));
            const float angle = 0.02f * float(b + r % 5);
            transform->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(angle), std::cos(angle)));
            bones.push_back(transform->GetInstanceID());
            parent = transform;
        }
        auto* renderer = root->QueryComponent<SkinnedMeshRenderer>();
        renderer->SetMesh(g_World->mesh);
        renderer->SetBones(bones.data(), bones.size());
        renderer->SetUpdateWhenOffscreen(true);
        g_World->roots.push_back(root);
        g_World->renderers.push_back(renderer);
    }
    // The first bounds come from the main thread; they are the reference.
    GetRendererSceneManager().PrepareForCulling(GetRendererCullingScene());
    for (SkinnedMeshRenderer* renderer : g_World->renderers)
    {
        renderer->UpdateTransformInfo();
        g_World->expected.push_back(renderer->GetRendererData().transform.worldBounds);
    }
    GetRendererSceneManager().PrepareForCulling(GetRendererCullingScene());
}

void DestroyBoundsWorld()
{
    for (GameObject* root : g_World->roots)
        DestroyGameObjectHierarchy(*root);
    DeleteObjectAndFree(g_World->mesh);
    GetMessageHandlerRegistry().Clear();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
    CleanupMeshVertexFormatManager();
    SetGfxDevice(nullptr);
    delete g_World;
    g_World = nullptr;
}

void SpoilBounds()
{
    for (SkinnedMeshRenderer* renderer : g_World->renderers)
        renderer->GetRendererDataForUpdate().transform.worldBounds = AABB::zero;
}

bool AllBoundsRight()
{
    for (std::size_t i = 0; i < g_World->renderers.size(); ++i)
    {
        const AABB& box = g_World->renderers[i]->GetRendererData().transform.worldBounds;
        const AABB& expected = g_World->expected[i];
        for (int k = 0; k < 3; ++k)
            if (std::fabs(box.m_Center[k] - expected.m_Center[k]) > 1e-3f ||
                std::fabs(box.m_Extent[k] - expected.m_Extent[k]) > 1e-3f)
                return false;
    }
    return true;
}

void RunBounds(benchmark::State& state, bool jobs)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    for (auto _ : state)
    {
        state.PauseTiming();
        SpoilBounds();
        state.ResumeTiming();
        manager.UpdateBounds(g_World->renderers.data(), g_World->renderers.size(), 0, nullptr, jobs);
        state.PauseTiming();
        if (!AllBoundsRight())
            state.SkipWithError("a renderer's bones-driven box is wrong");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

void BM_SkinnedBoundsInJobs(benchmark::State& state)
{
    RunBounds(state, true);
}

void BM_SkinnedBoundsOnOneThread(benchmark::State& state)
{
    RunBounds(state, false);
}

BENCHMARK(BM_SkinDeformJob)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ScalarSkinReference)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SkinnedBoundsInJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SkinnedBoundsOnOneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    const int workers = std::max(kMinimumWorkers, int(std::thread::hardware_concurrency()) - 1);
    CreateJobQueue("Velta Job System", "Worker Thread", workers);
    BuildSkinData();
    BuildBoundsWorld();
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        reporter.CheckAtLeast("CPU skinning of 10000 vertices: speedup_vs_scalar_loop",
                              reporter.Ratio("BM_ScalarSkinReference", "BM_SkinDeformJob"), 2.0);
        reporter.Require("four or more job workers", workers >= kMinimumWorkers);
        reporter.CheckAtLeast("skinned bounds of 500 renderers: speedup_vs_one_thread",
                              reporter.Ratio("BM_SkinnedBoundsOnOneThread", "BM_SkinnedBoundsInJobs"),
                              2.0);
    }
    DestroyBoundsWorld();
    delete g_Skin;
    DestroyJobQueue();
    return ran ? reporter.ExitCode() : 1;
}
