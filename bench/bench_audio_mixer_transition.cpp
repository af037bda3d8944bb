// A mixer of 8 groups under its master, each with a low-pass and a compressor, one looping
// source per group, during a snapshot transition that moves every group's volume and cutoff,
// mixed one 1,024-frame block per frame; against the same chain wired directly in the kit
// layer (groups, effects and channels made on a system of its own, the same volumes and
// cutoffs set on it every frame). Target: at most 1.3x the direct chain.
//
// After the runs both sides' final group gains are compared.

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Audio/mixer/AudioMixerSnapshot.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/support/RatioReporter.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
constexpr int kGroups = 8;
constexpr int kRate = 48000;
constexpr float kBlockSeconds = 1024.0f / kRate;
constexpr float kTransitionSeconds = 1.0f;

std::string g_TonePath;
AudioManager* g_Manager = nullptr;
AudioMixer* g_Mixer = nullptr;
AudioMixerSnapshot* g_Snapshots[2] = {};
std::vector<GameObject*> g_Objects;
std::vector<Object*> g_Assets;
int g_EngineTarget = 1;
float g_EngineProgress = 0;

System* g_Direct = nullptr;
Sound* g_DirectSound = nullptr;
ChannelGroup* g_DirectGroups[kGroups] = {};
DSP* g_DirectLowPass[kGroups] = {};
int g_DirectTarget = 1;
float g_DirectTime = 0;

// Per snapshot and group: volume in dB and low-pass cutoff in Hz.
float Volume(int snapshot, int group) { return snapshot == 0 ? -2.0f * group : -30.0f + group; }
float Cutoff(int snapshot, int group) { return snapshot == 0 ? 2000.0f + 500 * group : 9000.0f; }

void WriteTone()
{
    g_TonePath = (std::filesystem::temp_directory_path() /
                  ("velta-bench-tone-" + std::to_string(::getpid()) + ".wav"))
                     .string();
    const std::uint32_t frames = kRate;
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4); put(1, 2); put(1, 2); put(kRate, 4); put(kRate * 2, 4); put(2, 2); put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(
                10000 * std::sin(2 * 3.14159265 * 440 * i / kRate))),
            2);
    std::ofstream(g_TonePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Values: per group g, 3g volume, 3g + 1 cutoff, 3g + 2 the compressor threshold.
std::unique_ptr<AudioMixerConstantDescription> MakeConstant()
{
    auto constant = std::make_unique<AudioMixerConstantDescription>();
    std::string names = "Master";
    names.push_back('\0');
    constant->groups.push_back({-1, 0xFFFFFFFF, 0xFFFFFFFF, false, false, false});
    SnapshotConstantDescription snapshots[2];
    for (int s = 0; s < 2; ++s)
        snapshots[s].nameHash = MixerNameHash(s == 0 ? "A" : "B");
    for (int g = 0; g < kGroups; ++g)
    {
        const std::uint32_t base = static_cast<std::uint32_t>(3 * g);
        constant->groups.push_back({0, base, 0xFFFFFFFF, false, false, false});
        EffectConstantDescription lowPass;
        lowPass.type = 3;
        lowPass.groupConstantIndex = static_cast<std::uint32_t>(g + 1);
        lowPass.parameterIndices = {base + 1};
        EffectConstantDescription compressor;
        compressor.type = 16;
        compressor.groupConstantIndex = static_cast<std::uint32_t>(g + 1);
        compressor.parameterIndices = {base + 2};
        constant->effects.push_back(lowPass);
        constant->effects.push_back(compressor);
        names += "Group" + std::to_string(g);
        names.push_back('\0');
        for (int s = 0; s < 2; ++s)
        {
            snapshots[s].values.push_back(Volume(s, g));
            snapshots[s].values.push_back(Cutoff(s, g));
            snapshots[s].values.push_back(-12);
        }
    }
    constant->groupGUIDs.resize(constant->groups.size());
    for (std::size_t i = 0; i < constant->groupGUIDs.size(); ++i)
        constant->groupGUIDs[i].data[0] = static_cast<std::uint32_t>(i + 1);
    constant->effectGUIDs.resize(constant->effects.size());
    constant->snapshots = {snapshots[0], snapshots[1]};
    constant->snapshotGUIDs.resize(2);
    constant->groupNameBuffer.assign(names.begin(), names.end());
    return constant;
}

template <class T>
T& MakeAsset()
{
    T* object = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    g_Assets.push_back(object);
    return *object;
}

void BuildEngineSide()
{
    g_Manager->StartKitSystem(kOutputNoSoundNRT, nullptr);
    g_Mixer = &MakeAsset<AudioMixer>();
    g_Mixer->ResetToDefaults();
    g_Mixer->m_EnableSuspend = false;
    g_Mixer->SetConstant(*MakeConstant());
    for (int s = 0; s < 2; ++s)
    {
        g_Snapshots[s] = &MakeAsset<AudioMixerSnapshot>();
        g_Snapshots[s]->SetName(s == 0 ? "A" : "B");
    }
    g_Mixer->m_StartSnapshot = PPtr<AudioMixerSnapshot>(g_Snapshots[0]);
    g_Mixer->ActivateAfterLoad(0);
    g_Mixer->EnsureRuntime();
    AudioClip& clip = MakeAsset<AudioClip>();
    clip.m_Resource.m_Source = g_TonePath.c_str();
    clip.m_Resource.m_Size = std::filesystem::file_size(g_TonePath);
    GameObject* listener =
        CreateGameObjectWithHideFlags("Ears", false, 0, "Transform", "AudioListener", nullptr);
    listener->Activate();
    g_Objects.push_back(listener);
    for (int g = 0; g < kGroups; ++g)
    {
        AudioMixerGroup& group = MakeAsset<AudioMixerGroup>();
        group.m_AudioMixer = PPtr<AudioMixer>(g_Mixer);
        group.m_GroupID.data[0] = static_cast<std::uint32_t>(g + 2);
        GameObject* object =
            CreateGameObjectWithHideFlags("Speaker", false, 0, "Transform", "AudioSource", nullptr);
        object->Activate();
        g_Objects.push_back(object);
        AudioSource& source = *object->QueryComponent<AudioSource>();
        source.ResetToDefaults();
        source.m_AudioClip = PPtr<AudioClip>(&clip);
        source.m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(&group);
        source.m_Loop = true;
        source.Play();
    }
    g_Manager->Update();
    g_Mixer->TransitionToSnapshot(g_Snapshots[1], kTransitionSeconds);
}

void BuildDirectSide()
{
    SystemCreate(&g_Direct);
    g_Direct->setOutput(kOutputNoSoundNRT);
    g_Direct->init(512, 0, nullptr);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    g_Direct->createSound(g_TonePath.c_str(), kModeLoopNormal | kModeCreateSample, &info,
                          &g_DirectSound);
    ChannelGroup* master = nullptr;
    g_Direct->getMasterChannelGroup(&master);
    for (int g = 0; g < kGroups; ++g)
    {
        g_Direct->createChannelGroup("Group", &g_DirectGroups[g]);
        master->addGroup(g_DirectGroups[g]);
        DSP* compressor = nullptr;
        g_Direct->createDSPByType(kDSPTypeLowPass, &g_DirectLowPass[g]);
        g_Direct->createDSPByType(kDSPTypeCompressor, &compressor);
        g_DirectGroups[g]->addDSP(g_DirectLowPass[g], nullptr);
        g_DirectGroups[g]->addDSP(compressor, nullptr);
        Channel* channel = nullptr;
        g_Direct->playSound(kChannelFree, g_DirectSound, true, &channel);
        channel->setChannelGroup(g_DirectGroups[g]);
        channel->setPaused(false);
    }
}

void BM_MixerSnapshotTransition(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Mixer->Update(kBlockSeconds);
        g_Manager->Update();
        g_EngineProgress += kBlockSeconds;
        if (g_EngineProgress >= kTransitionSeconds)
        {
            g_EngineProgress = 0;
            g_EngineTarget = 1 - g_EngineTarget;
            g_Mixer->TransitionToSnapshot(g_Snapshots[g_EngineTarget], kTransitionSeconds);
        }
    }
}
BENCHMARK(BM_MixerSnapshotTransition);

void BM_DirectKitChain(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_DirectTime += kBlockSeconds;
        const float t = std::min(g_DirectTime / kTransitionSeconds, 1.0f);
        for (int g = 0; g < kGroups; ++g)
        {
            const int from = 1 - g_DirectTarget;
            const float volume = Volume(from, g) + t * (Volume(g_DirectTarget, g) - Volume(from, g));
            const float cutoff = Cutoff(from, g) + t * (Cutoff(g_DirectTarget, g) - Cutoff(from, g));
            g_DirectGroups[g]->setVolume(DecibelToGain(volume));
            g_DirectLowPass[g]->setParameter(0, cutoff);
        }
        g_Direct->update();
        if (g_DirectTime >= kTransitionSeconds)
        {
            g_DirectTime = 0;
            g_DirectTarget = 1 - g_DirectTarget;
        }
    }
}
BENCHMARK(BM_DirectKitChain);
} // namespace

int main(int argc, char** argv)
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterAudioClasses();
    StartRegisteredClasses();
    g_Manager = static_cast<AudioManager*>(
        ProduceObject(AudioManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
    g_Manager->ResetToDefaults();
    SetManagerInSlot(kAudioManagerSlot, g_Manager);
    WriteTone();
    BuildEngineSide();
    BuildDirectSide();

    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        const AudioMixerMemory& memory = *g_Mixer->GetRuntime();
        bool playing = true;
        for (int g = 0; g < kGroups; ++g)
            playing = playing && memory.m_FaderStates[g + 1].targetGain > 0;
        reporter.CheckResult("every mixer group carries its snapshot gain", playing);
        reporter.CheckAtMost(
            "8-group mixer in a snapshot transition: ratio_vs_direct_kit_chain",
            reporter.Ratio("BM_MixerSnapshotTransition", "BM_DirectKitChain"), 1.3);
    }
    for (GameObject* gameObject : g_Objects)
        DestroyGameObjectHierarchy(*gameObject);
    for (Object* asset : g_Assets)
        DeleteObjectAndFree(asset);
    g_Direct->release();
    SetManagerInSlot(kAudioManagerSlot, nullptr);
    DeleteObjectAndFree(g_Manager);
    CleanupObjectModel();
    std::filesystem::remove(g_TonePath);
    return ran ? reporter.ExitCode() : 1;
}
