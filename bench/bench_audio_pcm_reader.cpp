// A script-fed clip's samples read the way the sound kit reads them, one 1024-sample block at
// a time on a thread of its own (attached to the script runtime for each block, the reader
// array taken under the audio manager's lock, the script clip's PCM reader callback invoked
// and the samples copied out), against a direct C++ callback with the same body filling the
// same block on the same kind of thread: "ratio_vs_direct_callback" (script time / direct
// time, per block; target at most 2). Each run times 64 blocks on a fresh thread. Both sides
// must produce the same samples.
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipScriptFeed.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/AudioClip.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptedEngineStart.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{
constexpr int kBlockSamples = 1024;
constexpr int kBlocksPerRun = 64;

// The callback body both sides run: a saw wave stepping by 1/64.
struct Saw
{
    float phase = 0.0f;
    void Fill(float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            phase += 1.0f / 64.0f;
            if (phase >= 1.0f)
                phase -= 1.0f;
            samples[i] = phase - 0.5f;
        }
    }
};

struct World
{
    ::AudioClip* clip = nullptr;
    Quenix::Ref<VeltaEngine::AudioClip> script;
    Saw scriptSaw;
    Saw directSaw;
    std::function<void(float*, int)> direct;
    bool started = false;

    World()
    {
        ScriptedEngineStart start;
        start.registerEngineClasses = [] { RegisterAudioClasses(); };
        if (StartScriptedEngine(start) == nullptr)
            return;
        auto* audio = static_cast<AudioManager*>(
            ProduceObject(AudioManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        audio->ResetToDefaults();
        SetManagerInSlot(kAudioManagerSlot, audio);
        InitializeAudioModuleInterface();
        clip = static_cast<::AudioClip*>(
            ProduceObject(::AudioClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->InitScriptFed(48000, true);
        script = Quenix::Ref<VeltaEngine::AudioClip>(
            static_cast<VeltaEngine::AudioClip*>(GetOrCreateManagedWrapper(clip)));
        if (!script)
            return;
        script->m_PCMReaderCallback = VeltaEngine::AudioClip::PCMReaderCallback::From(
            [this](Quenix::Array<float> data) { scriptSaw.Fill(data.Data(), data.Length()); });
        direct = [this](float* samples, int count) { directSaw.Fill(samples, count); };
        started = true;
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

// Runs the blocks on a new thread and gives the seconds they took there.
template <class ReadBlock>
double TimeBlocksOnAThread(ReadBlock readBlock)
{
    double seconds = 0.0;
    std::thread soundThread([&] {
        std::vector<float> block(kBlockSamples);
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlocksPerRun; ++i)
            readBlock(block.data());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(block.data());
    });
    soundThread.join();
    return seconds;
}

void BM_ScriptReaderBlock(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
        state.SetIterationTime(TimeBlocksOnAThread(
            [&](float* block) { ReadScriptFedSamples(*world.clip, block, kBlockSamples * sizeof(float)); }));
    state.SetItemsProcessed(state.iterations() * kBlocksPerRun);
}
BENCHMARK(BM_ScriptReaderBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DirectCallbackBlock(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
        state.SetIterationTime(TimeBlocksOnAThread([&](float* block) { world.direct(block, kBlockSamples); }));
    state.SetItemsProcessed(state.iterations() * kBlocksPerRun);
}
BENCHMARK(BM_DirectCallbackBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

bool BothSidesWriteTheSameSamples(World& world)
{
    world.scriptSaw = Saw();
    world.directSaw = Saw();
    std::vector<float> viaScript(kBlockSamples, 9.0f);
    std::vector<float> viaDirect(kBlockSamples, 7.0f);
    bool read = false;
    std::thread soundThread(
        [&] { read = ReadScriptFedSamples(*world.clip, viaScript.data(), kBlockSamples * sizeof(float)); });
    soundThread.join();
    world.direct(viaDirect.data(), kBlockSamples);
    return read && viaScript == viaDirect;
}
} // namespace

int main(int argc, char** argv)
{
    if (!GetWorld().started)
    {
        std::fprintf(stderr, "the script runtime or the clip did not start\n");
        return 1;
    }
    RatioReporter reporter(RatioTime::Real);
    RatioRunOptions runOptions;
    runOptions.repetitions = 7;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, runOptions))
        return 1;
    reporter.CheckResult("both callbacks write the same samples", BothSidesWriteTheSameSamples(GetWorld()));
    reporter.CheckAtMost("ratio_vs_direct_callback",
                         reporter.Ratio("BM_ScriptReaderBlock", "BM_DirectCallbackBlock"), 2.0);
    return reporter.ExitCode();
}
