// Eight nested channel groups, each with a low-pass and a compressor at the head of its chain,
// carrying four playing voices from the innermost group to the master group, against the
// same sixteen units added directly to one group's chain. The difference is the cost of the
// groups themselves (their mixer units, volume passes and graph walk). Target: the nested
// groups within 1.3x of the direct chain.
//
// Checked after the runs: both graphs give the same output block.

#include "Platform/SoundKit/SoundKit.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
constexpr unsigned kBlock = 1024;
constexpr int kGroups = 8;
constexpr int kVoices = 4;

std::vector<float>* g_Captured = nullptr;
Result Capture(DSPState*, float* in, float* out, unsigned int length, int channels, int)
{
    if (g_Captured)
        g_Captured->assign(in, in + size_t(length) * size_t(channels));
    std::memcpy(out, in, sizeof(float) * length * size_t(channels));
    return kOk;
}

std::vector<uint8_t> NoiseWav()
{
    const int frames = 48000;
    std::vector<float> samples(size_t(frames) * 2);
    uint32_t seed = 12345;
    for (float& s : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        s = (float(seed >> 8) / 16777216.0f - 0.5f) * 0.8f;
    }
    std::vector<uint8_t> out(44 + samples.size() * 4);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, uint32_t(36 + samples.size() * 4));
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 3);
    put16(22, 2);
    put32(24, 48000);
    put32(28, 48000 * 8);
    put16(32, 8);
    put16(34, 32);
    std::memcpy(&out[36], "data", 4);
    put32(40, uint32_t(samples.size() * 4));
    std::memcpy(&out[44], samples.data(), samples.size() * 4);
    return out;
}

struct Graph
{
    System* system = nullptr;
    std::vector<float> last;

    void Build(bool nested, const std::vector<uint8_t>& wav)
    {
        SystemCreate(&system);
        system->setOutput(kOutputNoSoundNRT);
        system->setDSPBufferSize(kBlock, 4);
        system->init(32, 0, nullptr);
        ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        DSPDescription description{};
        description.read = Capture;
        DSP* capture = nullptr;
        system->createDSP(&description, &capture);
        master->addDSP(capture, nullptr);
        // The innermost group's units come first in the signal's path, in both graphs.
        std::vector<ChannelGroup*> groups;
        ChannelGroup* single = nullptr;
        if (nested)
        {
            ChannelGroup* parent = master;
            for (int g = 0; g < kGroups; ++g)
            {
                ChannelGroup* group = nullptr;
                system->createChannelGroup("nested", &group);
                parent->addGroup(group);
                groups.push_back(group);
                parent = group;
            }
        }
        else
            system->createChannelGroup("direct", &single);
        for (int g = 0; g < kGroups; ++g)
        {
            DSP* lowpass = nullptr;
            DSP* compressor = nullptr;
            system->createDSPByType(kDSPTypeLowPass, &lowpass);
            system->createDSPByType(kDSPTypeCompressor, &compressor);
            lowpass->setParameter(0, 2000.0f + 1000.0f * float(g));
            compressor->setParameter(0, -12.0f);
            ChannelGroup* target = nested ? groups[size_t(kGroups - 1 - g)] : single;
            target->addDSP(lowpass, nullptr);
            target->addDSP(compressor, nullptr);
        }
        CreateSoundInfo info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(wav.size());
        Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(wav.data()),
                            kModeOpenMemory | kMode2D | kModeLoopNormal, &info, &sound);
        for (int v = 0; v < kVoices; ++v)
        {
            Channel* channel = nullptr;
            system->playSound(kChannelFree, sound, false, &channel);
            channel->setChannelGroup(nested ? groups.back() : single);
            channel->setVolume(0.25f);
        }
    }

    void MixOne() { system->mixBlocks(1); }
};

Graph* g_Nested = nullptr;
Graph* g_Direct = nullptr;

void BM_NestedGroupsWithFilters(benchmark::State& state)
{
    for (auto _ : state)
        g_Nested->MixOne();
}

void BM_SameUnitsInOneGroup(benchmark::State& state)
{
    for (auto _ : state)
        g_Direct->MixOne();
}

BENCHMARK(BM_NestedGroupsWithFilters)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SameUnitsInOneGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    std::vector<uint8_t> wav = NoiseWav();
    g_Nested = new Graph;
    g_Nested->Build(true, wav);
    g_Direct = new Graph;
    g_Direct->Build(false, wav);
    RatioReporter reporter;
    // The machine may be busy: medians of interleaved repetitions are compared.
    RatioRunOptions options;
    options.repetitions = 9;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        // Fresh graphs from the same start give the same block.
        Graph nested, direct;
        nested.Build(true, wav);
        direct.Build(false, wav);
        std::vector<float> a, b;
        g_Captured = &a;
        nested.MixOne();
        nested.MixOne();
        g_Captured = &b;
        direct.MixOne();
        direct.MixOne();
        g_Captured = nullptr;
        bool same = a.size() == 2 * kBlock && a == b;
        double energy = 0;
        for (float s : a)
            energy += double(s) * s;
        reporter.CheckResult("nested groups and the direct chain give the same block", same && energy > 0);
        reporter.CheckAtMost("group chain: ratio_vs_direct_chain (nested time / direct time)",
                             reporter.Ratio("BM_NestedGroupsWithFilters", "BM_SameUnitsInOneGroup"), 1.3);
        nested.system->release();
        direct.system->release();
    }
    g_Nested->system->release();
    g_Direct->system->release();
    delete g_Nested;
    delete g_Direct;
    return ran ? reporter.ExitCode() : 1;
}
