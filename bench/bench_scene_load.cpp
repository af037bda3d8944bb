// A threaded scene load of a file of 40,000 assets. The loading thread reads them while the
// main thread adopts them a budget of milliseconds per frame; the largest frame of the load
// must stay within the loading queue's budget plus one object's integration.
//   BM_ThreadedSceneLoad - the whole load, frame by frame through the loading queue, the frames
//                          paced at 60 a second as the display link paces the player's (the
//                          loading thread reads ahead while the main thread waits for its next
//                          frame, so the integration budget binds); records the largest frame
//                          and counts the frames whose integration reached the budget;
//   BM_BlockingFileLoad  - the baseline: the same file read and activated on the main thread
//                          in one go, which is also how long one frame would take without the
//                          loading thread.
// Prints "largest_frame_ms" (the main thread's processor time in its largest frame, with that
// frame's wall-clock time beside it), "budget_plus_one_object_ms", "frame_share_vs_budget"
// (largest frame / (budget + one object); target at most 1), "frames_at_budget" (frames whose
// integration took at least the budget: the figure means something only when the budget
// binds, so at least one must) and "ratio_vs_blocking" (largest frame / the blocking load).
// Both loads are checked: every asset is there, activated, with its values.

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Scenes/LoadSceneOperation.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "bench/support/RatioReporter.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kObjectCount = 40000;
constexpr int kPayloadValues = 64;
constexpr int kIterations = 5;

using Clock = std::chrono::steady_clock;

// A mesh-like asset: a name and a block of values that its activation sums up.
class BenchMesh : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    BenchMesh(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override
    {
        NamedObject::ActivateAfterLoad(awakeMode);
        float sum = 0.0f;
        for (float value : m_Values)
            sum += value;
        m_Sum = sum;
    }

#define BENCH_MESH_TRANSFER(Kind, TransferType)                                                    \
    void Kind(TransferType& transfer) override                                                     \
    {                                                                                              \
        NamedObject::Kind(transfer);                                                               \
        transfer.Transfer(m_Values, "m_Values");                                                   \
    }
    BENCH_MESH_TRANSFER(TransferWrite, StreamWriteTransfer)
    BENCH_MESH_TRANSFER(TransferRead, StreamReadTransfer)
    BENCH_MESH_TRANSFER(TransferRemapReferences, ReferenceRemapTransfer)
    BENCH_MESH_TRANSFER(TransferBuildTypeTree, TypeTreeBuildTransfer)
    BENCH_MESH_TRANSFER(TransferReadSwapped, StreamReadSwapTransfer)
    BENCH_MESH_TRANSFER(TransferSafeRead, TypeTreeSafeReadTransfer)
#undef BENCH_MESH_TRANSFER

    std::vector<float> m_Values;
    float m_Sum = 0.0f;

protected:
    ~BenchMesh() override = default;
};

TypeRecord BenchMesh::s_TypeRecord;

std::string s_Folder;
std::string s_LevelFile;
double s_LargestFrameCpuSeconds = 0.0;
double s_LargestFrameWallSeconds = 0.0;
int s_FramesAtBudget = 0;
// The largest frame's place in its load, and that load's frame count.
int s_LargestFrameIndex = 0;
int s_FramesOfLargestLoad = 0;
constexpr std::chrono::nanoseconds kFrameInterval(16666667);

double IntegrationBudgetSeconds()
{
    return PreloadManager::IntegrationBudgetForPriority(PreloadManager::kLoadingThreadPriority) /
           1000.0;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The main thread's own processor time: a frame's wall time on this shared machine also
// counts the time the thread was not scheduled.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void StartEngine()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    GetTypeRegistry()->Register(DescribeClass(BenchMesh::s_TypeRecord, &NamedObject::s_TypeRecord,
                                              &ProduceInstanceOf<BenchMesh>, "Mesh", 43));
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
    FileSystemRegistry::Create();
    CreatePersistentManager();
    CreateRuntimeSceneManager();
    GetRuntimeSceneManager()->CreateEmptyActiveScene();
}

void StopEngine()
{
    PreloadManager::StopPreloading();
    DestroyPreloadManager();
    DestroyRuntimeSceneManager();
    DestroyPersistentManager();
    FileSystemRegistry::Destroy();
    CleanupObjectModel();
}

// Every asset of the file is loaded and was activated: mesh i sums its values to 64 i.
bool AllMeshesLoaded()
{
    std::vector<Object*> meshes;
    CollectObjectsOfTypeRecord(BenchMesh::s_TypeRecord, meshes, false);
    double total = 0.0;
    for (Object* mesh : meshes)
        total += static_cast<BenchMesh*>(mesh)->m_Sum;
    const double indexTotal = 0.5 * kObjectCount * (kObjectCount - 1.0);
    return meshes.size() == kObjectCount && total == kPayloadValues * indexTotal;
}

void DeleteLoadedMeshes()
{
    std::vector<Object*> meshes;
    CollectObjectsOfTypeRecord(BenchMesh::s_TypeRecord, meshes, false);
    for (Object* mesh : meshes)
        DeleteObjectAndFree(mesh);
}

void WriteLevelFile()
{
    s_Folder = (std::filesystem::temp_directory_path() /
                ("velta-bench-scene-load-" + std::to_string(::getpid())))
                   .string();
    std::filesystem::create_directories(s_Folder);
    s_LevelFile = s_Folder + "/level0";

    PersistentManager& manager = GetPersistentManager();
    SerializedFileWriter writer(manager.InsertFileIndex(s_LevelFile.c_str()));
    for (int i = 0; i < kObjectCount; ++i)
    {
        const std::int32_t id = manager.InstanceIdOfFileObject(s_LevelFile.c_str(), i + 1);
        auto* mesh = static_cast<BenchMesh*>(
            ProduceObject(BenchMesh::s_TypeRecord, id, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName(("Mesh" + std::to_string(i)).c_str());
        mesh->m_Values.assign(kPayloadValues, static_cast<float>(i));
        writer.AddObject(*mesh);
    }
    writer.WriteToFile(s_LevelFile.c_str());
    DeleteLoadedMeshes();
    // A fresh manager, so that every load reads the file.
    DestroyPersistentManager();
    CreatePersistentManager();
}

void BM_ThreadedSceneLoad(benchmark::State& state)
{
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();
    PreloadManager& queue = PreloadManagerInstance();
    for (auto _ : state)
    {
        VeltaScene* scene = nullptr;
        const Clock::time_point start = Clock::now();
        LoadSceneOperation* operation =
            scenes.CreateSceneAndLoad("Assets/Bench.velta", s_LevelFile.c_str(), "",
                                      SceneIdentifier(), -1, kSceneLoadAdditive, false, &scene);
        Clock::time_point nextFrame = Clock::now();
        int frames = 0;
        bool largestInThisLoad = false;
        while (!operation->IsDone())
        {
            ++frames;
            std::this_thread::sleep_until(nextFrame);
            nextFrame += kFrameInterval;
            const Clock::time_point frame = Clock::now();
            const double cpuStart = ThreadCpuSeconds();
            queue.ProcessQueue();
            const double wall = SecondsSince(frame);
            const double cpu = ThreadCpuSeconds() - cpuStart;
            if (cpu > s_LargestFrameCpuSeconds)
            {
                s_LargestFrameCpuSeconds = cpu;
                s_LargestFrameIndex = frames;
                largestInThisLoad = true;
            }
            s_LargestFrameWallSeconds = std::max(s_LargestFrameWallSeconds, wall);
            if (wall >= IntegrationBudgetSeconds())
                ++s_FramesAtBudget;
        }
        state.SetIterationTime(SecondsSince(start));
        operation->Release();
        if (largestInThisLoad)
            s_FramesOfLargestLoad = frames;

        state.PauseTiming();
        if (!AllMeshesLoaded())
            state.SkipWithError("the threaded load did not load every asset");
        scenes.UnloadScene(scene);
        DeleteLoadedMeshes();
        state.ResumeTiming();
    }
    state.counters["largest_frame_cpu_ms"] = s_LargestFrameCpuSeconds * 1000.0;
    state.counters["largest_frame_wall_ms"] = s_LargestFrameWallSeconds * 1000.0;
    state.counters["frames_at_budget"] = s_FramesAtBudget;
}
BENCHMARK(BM_ThreadedSceneLoad)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

void BM_BlockingFileLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        GetPersistentManager().LoadFileCompletely(s_LevelFile);
        state.SetIterationTime(SecondsSince(start));

        state.PauseTiming();
        if (!AllMeshesLoaded())
            state.SkipWithError("the blocking load did not load every asset");
        DeleteLoadedMeshes();
        GetPersistentManager().UnloadFile(s_LevelFile, true);
        GetPersistentManager().ForgetFileInstanceIds(s_LevelFile);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlockingFileLoad)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    WriteLevelFile();
    RatioReporter reporter;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter);
    const double blocking = reporter.TimeOf("BM_BlockingFileLoad");
    if (ran && blocking > 0.0 && s_LargestFrameCpuSeconds > 0.0)
    {
        const double oneObject = blocking / kObjectCount;
        const double budget = IntegrationBudgetSeconds();
        std::printf("largest_frame_ms: %.3f (wall clock %.3f)\n", s_LargestFrameCpuSeconds * 1000.0,
                    s_LargestFrameWallSeconds * 1000.0);
        std::printf("largest frame: frame %d of %d of its load\n", s_LargestFrameIndex,
                    s_FramesOfLargestLoad);
        std::printf("budget_plus_one_object_ms: %.3f\n", (budget + oneObject) * 1000.0);
        std::printf("frames_at_budget: %d\n", s_FramesAtBudget);
        reporter.Require("the integration budget binds (a frame reached it)", s_FramesAtBudget > 0);
        reporter.CheckAtMost("frame_share_vs_budget (largest frame / (budget + one object))",
                             s_LargestFrameCpuSeconds / (budget + oneObject), 1.0);
        std::printf("ratio_vs_blocking: %.3f\n", s_LargestFrameCpuSeconds / blocking);
    }
    StopEngine();
    std::filesystem::remove_all(s_Folder);
    return ran ? reporter.ExitCode() : 1;
}
