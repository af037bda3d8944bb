// Sliced and tiled geometry for 1,000 sprites: every sprite's build schedules its generation
// job on the engine's job queue and all are completed, against the same builds with no job
// system, where each job runs at once on the calling thread (target: at least 2 times
// faster). Both sides must produce the same vertex and index bytes for every sprite (else
// exit 1).

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/SlicedSpriteGeometry.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSpriteCount = 1000;
bool s_AnyCheckFailed = false;
std::vector<std::uint64_t> s_Checksums[2];

// 1,000 meshes over four nine-slice sprites: three in four tiled at sizes that need 2,000 to
// 12,000 vertices, the others sliced.
struct SpriteWorld
{
    GfxDeviceNull device;
    std::vector<Sprite*> sprites;
    std::vector<SharedMeshData*> meshes;
    std::vector<JobFence> fences;

    SpriteWorld()
    {
        SetGfxDevice(&device);
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterMeshClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        for (int i = 0; i < 4; ++i)
        {
            auto* sprite = static_cast<Sprite*>(
                ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
            const float border = 4.0f + float(i) * 2.0f;
            sprite->Initialize(nullptr, Rectf{0, 0, 32, 32}, Vector2f(0.5f, 0.5f), 0, 0,
                               Vector4f(border, border, border, border), false, 32, -1, nullptr);
            sprites.push_back(sprite);
        }
        for (int i = 0; i < kSpriteCount; ++i)
            meshes.push_back(SharedMeshData::Create(kMemSprites));
        fences.resize(kSpriteCount);
    }
    ~SpriteWorld()
    {
        for (SharedMeshData* mesh : meshes)
            mesh->Release();
        for (Sprite* sprite : sprites)
            DeleteObjectAndFree(sprite);
        CleanupObjectModel();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    void BuildAll()
    {
        for (int i = 0; i < kSpriteCount; ++i)
        {
            const bool tiled = i % 4 != 3;
            const Vector2f size(14.0f + float(i % 7) * 3.0f, 12.0f + float(i % 5) * 3.0f);
            meshes[i]->Retain();
            BuildSlicedSprite(fences[i], meshes[i], size,
                              tiled ? kSpriteDrawModeTiled : kSpriteDrawModeSliced, i % 8 == 0,
                              *sprites[i % 4], 0.5f);
        }
        for (JobFence& fence : fences)
            CompleteJobFence(fence);
    }

    std::vector<std::uint64_t> Checksums() const
    {
        std::vector<std::uint64_t> sums;
        for (const SharedMeshData* mesh : meshes)
        {
            std::uint64_t sum = mesh->m_VertexData.GetVertexCount();
            const std::uint8_t* bytes = mesh->m_VertexData.GetData();
            for (std::uint64_t b = 0; b < mesh->m_VertexData.GetDataSize(); ++b)
                sum = sum * 1099511628211ull + bytes[b];
            for (std::uint8_t b : mesh->m_IndexBuffer)
                sum = sum * 1099511628211ull + b;
            sums.push_back(sum);
        }
        return sums;
    }
};

void Run(benchmark::State& state, int side)
{
    SpriteWorld world;
    world.BuildAll();
    for (auto _ : state)
    {
        world.BuildAll();
        benchmark::ClobberMemory();
    }
    std::uint64_t vertices = 0;
    for (const SharedMeshData* mesh : world.meshes)
        vertices += mesh->m_VertexData.GetVertexCount();
    if (vertices < std::uint64_t(kSpriteCount) * 500)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the sprites did not get their tiles");
    }
    s_Checksums[side] = world.Checksums();
    state.counters["vertices"] = double(vertices);
}

void BM_SliceGeometryJobs(benchmark::State& state)
{
    CreateJobSystem();
    Run(state, 0);
    DestroyJobSystem();
}

void BM_SliceGeometryOneThread(benchmark::State& state)
{
    Run(state, 1);
}

BENCHMARK(BM_SliceGeometryJobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SliceGeometryOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    if (s_AnyCheckFailed || s_Checksums[0] != s_Checksums[1])
    {
        std::fprintf(stderr, "the jobs and the single thread built different geometry\n");
        return 1;
    }
    reporter.CheckAtLeast("Sliced and tiled geometry of 1000 sprites: speed-up of jobs over one thread",
                          reporter.Ratio("BM_SliceGeometryOneThread", "BM_SliceGeometryJobs"), 2.0);
    return reporter.ExitCode();
}
