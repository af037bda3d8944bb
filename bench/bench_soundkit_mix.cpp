// Mixing 64 playing voices into 1,024-frame blocks at 48 kHz: through the sound kit (stereo
// 44.1 kHz samples resampled on the fly, every voice with its own pan and a volume ramp in
// every block, summed in the master group and pulled through the DSP graph) against a plain
// loop summing the same voices already resampled into 48 kHz float buffers. Target: the kit
// within 2.5x of the plain loop.
//
// Checked after the runs: one voice mixed by the kit matches a reference resampling of its
// source, and the plain loop's block equals the sum of its buffers.

#include "Platform/SoundKit/SoundKit.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
constexpr int kVoices = 64;
constexpr int kSourceRate = 44100;
constexpr int kOutputRate = 48000;
constexpr unsigned kBlock = 1024;
constexpr int kSourceFrames = kSourceRate * 2; // two seconds a voice

std::vector<float> VoiceSamples(int voice)
{
    std::vector<float> samples(size_t(kSourceFrames) * 2);
    float f = 110.0f + 7.0f * float(voice);
    for (int i = 0; i < kSourceFrames; ++i)
    {
        float t = float(i) / float(kSourceRate);
        samples[size_t(i) * 2] = 0.1f * std::sin(6.2831853f * f * t);
        samples[size_t(i) * 2 + 1] = 0.1f * std::sin(6.2831853f * f * 1.5f * t);
    }
    return samples;
}

std::vector<uint8_t> FloatWav(const std::vector<float>& samples, int channels, int rate)
{
    std::vector<uint8_t> out(44 + samples.size() * 4);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, uint32_t(36 + samples.size() * 4));
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 3);
    put16(22, uint16_t(channels));
    put32(24, uint32_t(rate));
    put32(28, uint32_t(rate * channels * 4));
    put16(32, uint16_t(channels * 4));
    put16(34, 32);
    std::memcpy(&out[36], "data", 4);
    put32(40, uint32_t(samples.size() * 4));
    std::memcpy(&out[44], samples.data(), samples.size() * 4);
    return out;
}

struct KitSide
{
    System* system = nullptr;
    std::vector<Sound*> sounds;
    std::vector<Channel*> channels;
    uint64_t blocks = 0;

    void Build(const std::vector<std::vector<float>>& sources)
    {
        SystemCreate(&system);
        system->setOutput(kOutputNoSoundNRT);
        system->setSoftwareFormat(kOutputRate, kFormatPCMFloat, 0, 8, kResampleLinear);
        system->setDSPBufferSize(kBlock, 4);
        system->setSoftwareChannels(kVoices);
        system->init(kVoices * 2, 0, nullptr);
        for (int v = 0; v < kVoices; ++v)
        {
            std::vector<uint8_t> wav = FloatWav(sources[size_t(v)], 2, kSourceRate);
            CreateSoundInfo info{};
            info.cbsize = sizeof(info);
            info.length = unsigned(wav.size());
            Sound* sound = nullptr;
            system->createSound(reinterpret_cast<const char*>(wav.data()),
                                kModeOpenMemory | kModeCreateSample | kMode2D | kModeLoopNormal, &info, &sound);
            Channel* channel = nullptr;
            system->playSound(kChannelFree, sound, false, &channel);
            channel->setPan(float(v) / float(kVoices - 1) * 2.0f - 1.0f);
            sounds.push_back(sound);
            channels.push_back(channel);
        }
        system->update();
    }

    void MixOne()
    {
        // Every voice's volume moves in every block, so every block ramps.
        float volume = (blocks++ & 1) ? 0.6f : 0.5f;
        for (Channel* channel : channels)
            channel->setVolume(volume);
        system->mixBlocks(1);
    }
};

struct PlainSide
{
    std::vector<std::vector<float>> buffers; // pre-resampled to 48 kHz, interleaved stereo
    std::vector<float> out = std::vector<float>(kBlock * 2);
    size_t offset = 0;
    size_t frames = 0;

    void Build(const std::vector<std::vector<float>>& sources)
    {
        frames = size_t(kSourceFrames) * kOutputRate / kSourceRate;
        for (const std::vector<float>& source : sources)
        {
            std::vector<float> resampled(frames * 2);
            for (size_t i = 0; i < frames; ++i)
            {
                double position = double(i) * kSourceRate / kOutputRate;
                size_t index = size_t(position);
                double frac = position - double(index);
                size_t next = std::min(index + 1, size_t(kSourceFrames - 1));
                for (int c = 0; c < 2; ++c)
                    resampled[i * 2 + size_t(c)] = float(source[index * 2 + size_t(c)] * (1 - frac) +
                                                         source[next * 2 + size_t(c)] * frac);
            }
            buffers.push_back(std::move(resampled));
        }
    }

    void MixOne()
    {
        if (offset + kBlock > frames)
            offset = 0;
        std::fill(out.begin(), out.end(), 0.0f);
        for (const std::vector<float>& buffer : buffers)
        {
            const float* in = buffer.data() + offset * 2;
            for (size_t i = 0; i < kBlock * 2; ++i)
                out[i] += in[i];
        }
        offset += kBlock;
    }
};

KitSide* g_Kit = nullptr;
PlainSide* g_Plain = nullptr;

void BM_KitMix64Voices(benchmark::State& state)
{
    for (auto _ : state)
        g_Kit->MixOne();
}

void BM_PlainSumOfResampledBuffers(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Plain->MixOne();
        benchmark::DoNotOptimize(g_Plain->out.data());
    }
}

BENCHMARK(BM_KitMix64Voices)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainSumOfResampledBuffers)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::vector<float>* g_Captured = nullptr;
Result Capture(DSPState*, float* in, float* out, unsigned int length, int channels, int)
{
    g_Captured->insert(g_Captured->end(), in, in + size_t(length) * size_t(channels));
    std::memcpy(out, in, sizeof(float) * length * size_t(channels));
    return kOk;
}

// One voice, hard left, through the kit against linear interpolation of its source.
bool KitVoiceMatchesReference(const std::vector<float>& source)
{
    System* system = nullptr;
    SystemCreate(&system);
    system->setOutput(kOutputNoSoundNRT);
    system->setSoftwareFormat(kOutputRate, kFormatPCMFloat, 0, 8, kResampleLinear);
    system->setDSPBufferSize(kBlock, 4);
    system->init(4, 0, nullptr);
    std::vector<uint8_t> wav = FloatWav(source, 2, kSourceRate);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kMode2D, &info, &sound);
    std::vector<float> captured;
    g_Captured = &captured;
    DSPDescription description{};
    description.read = Capture;
    DSP* dsp = nullptr;
    ChannelGroup* master = nullptr;
    system->createDSP(&description, &dsp);
    system->getMasterChannelGroup(&master);
    master->addDSP(dsp, nullptr);
    Channel* channel = nullptr;
    system->playSound(kChannelFree, sound, true, &channel);
    channel->setPan(-1.0f);
    channel->setPaused(false);
    system->mixBlocks(4);
    bool right = captured.size() == 4 * kBlock * 2;
    for (size_t i = 0; right && i < 4 * kBlock; ++i)
    {
        double position = double(i) * kSourceRate / kOutputRate;
        size_t index = size_t(position);
        double frac = position - double(index);
        double expected = source[index * 2] * (1 - frac) + source[index * 2 + 2] * frac;
        right = std::fabs(captured[i * 2] - expected) < 1e-4 && captured[i * 2 + 1] == 0.0f;
    }
    system->release();
    return right;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<float>> sources;
    for (int v = 0; v < kVoices; ++v)
        sources.push_back(VoiceSamples(v));
    g_Kit = new KitSide;
    g_Kit->Build(sources);
    g_Plain = new PlainSide;
    g_Plain->Build(sources);
    RatioReporter reporter;
    // The machine may be busy: medians of interleaved repetitions are compared.
    RatioRunOptions options;
    options.repetitions = 9;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        reporter.CheckResult("a voice mixed by the kit matches its reference resampling",
                             KitVoiceMatchesReference(sources[3]));
        g_Plain->offset = 0;
        g_Plain->MixOne();
        double expected = 0;
        for (const std::vector<float>& buffer : g_Plain->buffers)
            expected += buffer[2 * 100];
        reporter.CheckResult("the plain loop's block is the sum of its buffers",
                             std::fabs(g_Plain->out[200] - expected) < 1e-5);
        int playing = 0;
        g_Kit->system->getChannelsPlaying(&playing);
        reporter.CheckResult("all 64 kit voices still play", playing == kVoices);
        reporter.CheckAtMost("64-voice mix: ratio_vs_plain_sum (kit time / plain loop time)",
                             reporter.Ratio("BM_KitMix64Voices", "BM_PlainSumOfResampledBuffers"), 2.5);
    }
    g_Kit->system->release();
    delete g_Kit;
    delete g_Plain;
    return ran ? reporter.ExitCode() : 1;
}
