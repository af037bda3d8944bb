#include "Runtime/Audio/AudioManager.h"

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/EffectDefinitionEntry.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceRolloff.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/NativePlugins.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cstring>
#include <string>

TypeRecord AudioManager::s_TypeRecord;

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

using namespace Velta::SoundKit;

namespace
{
int g_RequestedOutput = -1;
std::string& RequestedOutputFile()
{
    static std::string file;
    return file;
}
} // namespace

void SetAudioOutputRequest(int outputType, const char* outputFile)
{
    g_RequestedOutput = outputType;
    RequestedOutputFile() = outputFile ? outputFile : "";
}

void AudioManager::ActivateAfterLoad(std::int32_t awakeMode)
{
    GlobalGameManager::ActivateAfterLoad(awakeMode);
    if (m_DisableAudio)
        return;
    if (!m_KitSystem)
    {
        if (g_RequestedOutput < 0)
            return;
        const std::string& file = RequestedOutputFile();
        m_ListenerPaused = false;
        if (!StartKitSystem(g_RequestedOutput, file.empty() ? nullptr : file.c_str()))
            return;
    }
    else
    {
        ActiveSettings wanted = CurrentSettings();
        // The sources read the virtualisation setting live: a change of it alone needs no restart.
        wanted.virtualizeEffects = m_ActiveSettings.virtualizeEffects;
        if (wanted != m_ActiveSettings)
        {
            RestartKitSystem();
            if (!m_KitSystem)
                return;
        }
        m_ActiveSettings.virtualizeEffects = m_VirtualizeEffects;
    }
    PushVolumeAnd3DSettings();
}

AudioManager::ActiveSettings AudioManager::CurrentSettings() const
{
    return {m_SampleRate,        m_DSPBufferSize,   m_DefaultSpeakerMode,
            m_VirtualVoiceCount, m_RealVoiceCount, m_VirtualizeEffects};
}

// The sources compute their own doppler; the kit's stays off.
void AudioManager::PushVolumeAnd3DSettings()
{
    if (m_FXUseVolume && m_NoFXUseVolume)
    {
        AUDIO_KIT_CHECK(m_FXUseVolume->setVolume(m_Volume));
        AUDIO_KIT_CHECK(m_NoFXUseVolume->setVolume(m_Volume));
    }
    AUDIO_KIT_CHECK(m_KitSystem->set3DSettings(0, 1, m_RolloffScale));
}

void AudioManager::ReleaseBeforeDestroy()
{
    ShutdownKitSystem();
    m_Listeners.Clear();
    m_Mixers.Clear();
    m_PlayingSources.Clear();
    m_ScheduledSources.Clear();
    m_LoadedClips.Clear();
    m_ReverbZones.Clear();
    m_CustomFilters.Clear();
    m_ScriptBuffers.reset();
    ReleaseEffectDefinitions();
    GlobalGameManager::ReleaseBeforeDestroy();
}

AudioManager::~AudioManager() = default;

void AudioManager::AddCustomFilter(AudioCustomFilter& filter)
{
    m_CustomFilters.Add(filter.m_RegistryNode);
}

AudioCustomFilter* AudioManager::FindCustomFilter(const DSP& dsp)
{
    AudioCustomFilter* found = nullptr;
    m_CustomFilters.ForEach([&](AudioCustomFilter& filter) {
        if (filter.GetDSP() == &dsp)
            found = &filter;
    });
    return found;
}

AudioScriptBuffers& AudioManager::GetScriptBuffers()
{
    if (m_ScriptBuffers == nullptr)
        m_ScriptBuffers = std::make_unique<AudioScriptBuffers>();
    return *m_ScriptBuffers;
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.Add(listener.m_RegistryNode);
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    m_Mixers.Add(mixer.m_RegistryNode);
}

namespace
{
// Keeps the engine's DSP clock: every block that reaches the master group advances it.
std::int32_t MasterDSPProcess(AudioEffectState*, float* input, float* output, std::uint32_t frames,
                              std::int32_t channels, std::int32_t)
{
    GetAudioHostClock().dspClock += frames;
    if (input != output)
        std::memmove(output, input, std::size_t(frames) * std::size_t(channels) * sizeof(float));
    return 0;
}

const AudioEffectDefinition& MasterDSPDefinition()
{
    static const AudioEffectDefinition definition =
        MakeEngineEffectDefinition("MasterDSP", 0, &MasterDSPProcess);
    return definition;
}

bool SameName(const EffectDefinitionEntry& entry, const AudioEffectDefinition& definition)
{
    const AudioEffectDefinition* known = entry.GetDefinition();
    return known && std::strncmp(known->name, definition.name, sizeof(definition.name)) == 0;
}

void DeleteEntry(EffectDefinitionEntry* entry)
{
    entry->~EffectDefinitionEntry();
    VELTA_FREE(kMemAudio, entry);
}
} // namespace

void AudioManager::CreateMasterDSP()
{
    EffectDefinitionEntry entry;
    entry.Init(MasterDSPDefinition());
    m_MasterDSP = entry.CreateDSP(*m_KitSystem, nullptr, nullptr);
    if (m_MasterDSP && m_MasterGroup)
        AUDIO_KIT_CHECK(m_MasterGroup->addDSP(m_MasterDSP, nullptr));
}

EffectDefinitionEntry** AudioManager::GetEffectDefinitions(int& count)
{
    count = 0;
    if (IsAudioDisabled())
        return nullptr;
    if (m_EffectDefinitions.capacity() == 0)
        m_EffectDefinitions.reserve(1024);
    for (EffectDefinitionEntry* entry : m_EffectDefinitions)
        entry->m_Seen = entry->m_KitDSPType != 0;
    for (std::int32_t plugin = 0; plugin < NativePlugins::Count(); ++plugin)
    {
        void** definitions = nullptr;
        const std::int32_t listed = NativePlugins::GetAudioEffectDefinitions(plugin, &definitions);
        for (std::int32_t d = 0; d < listed && definitions != nullptr; ++d)
        {
            const auto* definition = static_cast<const AudioEffectDefinition*>(definitions[d]);
            if (definition == nullptr)
                continue;
            auto known = std::find_if(m_EffectDefinitions.begin(), m_EffectDefinitions.end(),
                                      [&](EffectDefinitionEntry* e) { return SameName(*e, *definition); });
            if (known != m_EffectDefinitions.end())
            {
                (*known)->m_Seen = true;
                continue;
            }
            auto* entry = new (VELTA_MALLOC_ALIGNED(kMemAudio, sizeof(EffectDefinitionEntry),
                                                    alignof(EffectDefinitionEntry)))
                EffectDefinitionEntry();
            entry->Init(*definition);
            if (entry->m_Failed)
                DeleteEntry(entry);
            else
                m_EffectDefinitions.push_back(entry);
        }
    }
    for (std::size_t i = 0; i < m_EffectDefinitions.size();)
    {
        if (m_EffectDefinitions[i]->m_Seen)
        {
            ++i;
            continue;
        }
        DeleteEntry(m_EffectDefinitions[i]);
        m_EffectDefinitions[i] = m_EffectDefinitions.back();
        m_EffectDefinitions.pop_back();
    }
    count = static_cast<int>(m_EffectDefinitions.size());
    return m_EffectDefinitions.empty() ? nullptr : m_EffectDefinitions.data();
}

EffectDefinitionEntry* AudioManager::FindSpatializerPlugin()
{
    if (!HasSpatializerPlugin())
        return nullptr;
    int count = 0;
    EffectDefinitionEntry** entries = GetEffectDefinitions(count);
    for (int i = 0; i < count; ++i)
    {
        const AudioEffectDefinition* definition = entries[i]->GetDefinition();
        if (definition && (definition->flags & AudioEffectDefinition::kSpatializer) != 0 &&
            m_SpatializerPlugin == definition->name)
            return entries[i];
    }
    return nullptr;
}

void AudioManager::ReleaseEffectDefinitions()
{
    for (EffectDefinitionEntry* entry : m_EffectDefinitions)
        DeleteEntry(entry);
    m_EffectDefinitions.clear();
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.Add(zone.m_RegistryNode);
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.m_RegistryNode.Unlink();
}

// The reverb unit is an input of the output, beside the master group's head; it moves to the
// input of the unit two steps below that head. A step that finds nothing ends the move.
void AudioManager::RerouteKitReverb()
{
    if (!m_KitSystem || !m_MasterGroup)
        return;
    AUDIO_KIT_CHECK(m_KitSystem->update());
    DSP* master = nullptr;
    AUDIO_KIT_CHECK(m_MasterGroup->getDSPHead(&master));
    if (master == nullptr)
        return;
    DSP* parent = nullptr;
    AUDIO_KIT_CHECK(master->getOutput(0, &parent, nullptr));
    DSP* target = nullptr;
    AUDIO_KIT_CHECK(master->getInput(0, &target, nullptr));
    if (parent == nullptr || target == nullptr)
        return;
    DSP* below = nullptr;
    AUDIO_KIT_CHECK(target->getInput(0, &below, nullptr));
    if (below == nullptr)
        return;
    int inputs = 0;
    AUDIO_KIT_CHECK(parent->getNumInputs(&inputs));
    for (int n = 0; n < inputs; ++n)
    {
        DSP* candidate = nullptr;
        AUDIO_KIT_CHECK(parent->getInput(n, &candidate, nullptr));
        if (candidate == nullptr)
            return;
        char name[32] = {};
        AUDIO_KIT_CHECK(candidate->getInfo(name, nullptr, nullptr, nullptr, nullptr));
        if (std::string(name) != "SFX Reverb")
            continue;
        AUDIO_KIT_CHECK(candidate->disconnectAll(false, true));
        AUDIO_KIT_CHECK(below->addInput(candidate, nullptr));
        return;
    }
}

void AudioManager::AddPlayingSource(AudioSource& source)
{
    m_PlayingSources.Add(source.m_PlayingNode);
}

void AudioManager::AddLoadedClip(AudioClip& clip)
{
    m_LoadedClips.Add(clip.m_LoadedNode);
}

void AudioManager::ScheduleSourceStart(AudioSource& source)
{
    m_ScheduledSources.Add(source.m_ScheduledNode);
}

// Positive times name a point of the audio timeline without its paused stretches; negative
// ones count from the clock read here.
void AudioManager::StartScheduledSources()
{
    const unsigned long long now = GetDSPClock();
    const double rate = GetOutputSampleRate();
    m_ScheduledSources.ForEach([&](AudioSource& source) {
        const double time = source.GetScheduledTime();
        unsigned long long start = 0;
        if (time > 0)
            start = static_cast<unsigned long long>(time * rate) + m_PausedDSPTicks;
        else if (time < 0)
            start = static_cast<unsigned long long>(-time * rate) + now;
        source.m_ScheduledNode.Unlink();
        AddPlayingSource(source);
        source.StartScheduled(start);
    });
    m_ScheduledSources.Clear();
}

bool AudioManager::StartKitSystem(int outputType, const char* outputFile, bool continueOutputFile)
{
    if (m_DisableAudio)
        return false;
    if (m_KitSystem)
        return true;
    System* system = nullptr;
    AUDIO_KIT_CHECK(MemoryInitialize(nullptr, 0, &KitAllocateCallback, &KitReallocateCallback,
                                     &KitFreeCallback, kMemoryAll));
    bool started = AUDIO_KIT_CHECK(SystemCreate(&system));
    if (started)
    {
        // Without the engine's file system (a bare test process) the kit opens paths itself.
        if (FileSystemInstance() != nullptr)
            AUDIO_KIT_CHECK(system->setFileSystem(&KitFileOpenCallback, &KitFileCloseCallback,
                                                  &KitFileReadCallback,
                                                  &KitFileSeekCallback, nullptr, nullptr, -1));
        AUDIO_KIT_CHECK(system->setOutput(static_cast<OutputType>(outputType)));
        if (outputFile != nullptr)
            AUDIO_KIT_CHECK(system->setOutputFile(outputFile, continueOutputFile));
        if (m_SampleRate > 0)
            AUDIO_KIT_CHECK(system->setSoftwareFormat(m_SampleRate, kFormatPCMFloat, 0, 0,
                                                      kResampleLinear));
        AUDIO_KIT_CHECK(system->setSoftwareChannels(m_RealVoiceCount));
        started = AUDIO_KIT_CHECK(system->init(m_VirtualVoiceCount, 0, nullptr));
    }
    if (!started)
    {
        // The game runs silent: every audio operation answers at once from now on.
        if (system)
            system->release();
        m_DisableAudio = true;
        return false;
    }
    m_KitSystem = system;
    m_ActiveOutputType = outputType;
    m_ActiveOutputFile = outputFile ? outputFile : "";
    m_ActiveSettings = CurrentSettings();
    m_SoundManager = new (VELTA_MALLOC_ALIGNED(kMemAudio, sizeof(SoundManager), 16)) SoundManager();
    AUDIO_KIT_CHECK(m_KitSystem->set3DRolloffCallback(&SourceRolloffCallback));
    AUDIO_KIT_CHECK(m_KitSystem->setCallback(&KitSystemCallback));
    AUDIO_KIT_CHECK(m_KitSystem->getMasterChannelGroup(&m_MasterGroup));
    AUDIO_KIT_CHECK(m_KitSystem->createChannelGroup("FX_IgnoreVol", &m_FXIgnoreVolume));
    AUDIO_KIT_CHECK(m_KitSystem->createChannelGroup("FX_UseVol", &m_FXUseVolume));
    AUDIO_KIT_CHECK(m_KitSystem->createChannelGroup("NoFX_IgnoreVol", &m_NoFXIgnoreVolume));
    AUDIO_KIT_CHECK(m_KitSystem->createChannelGroup("NoFX_UseVol", &m_NoFXUseVolume));
    if (m_MasterGroup && m_FXIgnoreVolume && m_FXUseVolume && m_NoFXIgnoreVolume && m_NoFXUseVolume)
    {
        AUDIO_KIT_CHECK(m_MasterGroup->addGroup(m_FXIgnoreVolume));
        AUDIO_KIT_CHECK(m_FXIgnoreVolume->addGroup(m_FXUseVolume));
        AUDIO_KIT_CHECK(m_MasterGroup->addGroup(m_NoFXIgnoreVolume));
        AUDIO_KIT_CHECK(m_NoFXIgnoreVolume->addGroup(m_NoFXUseVolume));
    }
    PushVolumeAnd3DSettings();
    AudioHostClock& clock = GetAudioHostClock();
    clock.dspClock = GetDSPClock();
    clock.sampleRate = static_cast<std::uint32_t>(GetOutputSampleRate());
    unsigned int bufferLength = 0;
    AUDIO_KIT_CHECK(m_KitSystem->getDSPBufferSize(&bufferLength, nullptr));
    clock.dspBufferLength = bufferLength;
    CreateMasterDSP();
    RerouteKitReverb();
    if (m_ScriptBuffers)
        m_ScriptBuffers->Rebuild();
    m_Listeners.ForEach([](AudioListener& listener) { listener.ApplyFilters(); });
    return true;
}

void AudioManager::ShutdownKitSystem()
{
    if (!m_KitSystem)
        return;
    // A source waiting for its scheduled start holds groups and a channel as well.
    m_PlayingSources.ForEach([](AudioSource& source) { source.ReleaseGroups(); });
    m_ScheduledSources.ForEach([](AudioSource& source) { source.ReleaseGroups(); });
    m_PlayingSources.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.ForEach([](AudioReverbZone& zone) { zone.ReleaseReverb(); });
    m_Listeners.ForEach([](AudioListener& listener) { listener.ReleaseFilters(); });
    m_CustomFilters.ForEach([](AudioCustomFilter& filter) { filter.SaveBypassAndReleaseDSP(); });
    // The runtimes go with the kit; the constants stay for the next start.
    m_Mixers.ForEach([](AudioMixer& mixer) { mixer.ReleaseRuntime(); });
    m_LoadedClips.ForEach([](AudioClip& clip) { clip.ReleaseSound(); });
    m_SoundManager->~SoundManager();
    VELTA_FREE(kMemAudio, m_SoundManager);
    m_SoundManager = nullptr;
    for (ChannelGroup** group : {&m_FXIgnoreVolume, &m_NoFXIgnoreVolume, &m_FXUseVolume,
                                 &m_NoFXUseVolume})
    {
        if (*group)
            AUDIO_KIT_CHECK((*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP)
        AUDIO_KIT_CHECK(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    m_MasterGroup = nullptr;
    AUDIO_KIT_CHECK(m_KitSystem->release());
    m_KitSystem = nullptr;
}

unsigned long long AudioManager::GetDSPClock() const
{
    if (!m_KitSystem)
        return 0;
    unsigned int high = 0, low = 0;
    AUDIO_KIT_CHECK(m_KitSystem->getDSPClock(&high, &low));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_KitSystem)
        AUDIO_KIT_CHECK(
            m_KitSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    return rate;
}

void AudioManager::Update()
{
    if (!m_KitSystem)
        return;
    AudioHostClock& clock = GetAudioHostClock();
    clock.flags = (clock.flags & ~AudioHostClock::kPaused) | AudioHostClock::kUpdated |
                  (m_PlayerPaused ? AudioHostClock::kPaused : 0);
    clock.sampleRate = static_cast<std::uint32_t>(GetOutputSampleRate());
    const TimeManager* time = GetTimeManagerInstance();
    m_Mixers.ForEach([time](AudioMixer& mixer) {
        if (mixer.GetRuntime() == nullptr)
            return;
        const float step = time == nullptr          ? 0.0f
                           : mixer.m_UpdateMode == 0 ? time->GetDeltaTime()
                                                     : time->GetUnscaledDeltaTime();
        mixer.Update(step);
    });
    StartScheduledSources();
    m_Listeners.ForEach([](AudioListener& listener) { listener.RunUpdate(); });
    StepSources3D(AudioListener::kVelocityFrameUpdate);
    m_ReverbZones.ForEach([](AudioReverbZone& zone) { zone.RunUpdate(); });
    AUDIO_KIT_CHECK(m_KitSystem->update());
    m_SoundManager->Update();
    if (m_DeviceLost)
    {
        m_DeviceLost = false;
        RestartKitSystem();
    }
    DeliverConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (!m_KitSystem)
        return;
    m_Listeners.ForEach([](AudioListener& listener) { listener.RunFixedUpdate(); });
    StepSources3D(AudioListener::kVelocityFixedUpdate);
}

void AudioManager::StepSources3D(std::int32_t velocityUpdateMode)
{
    m_Source3DBatch.Clear();
    m_PlayingSources.ForEach([&](AudioSource& source) {
        if (source.Wants3DStep(velocityUpdateMode))
            m_Source3DBatch.Add(source);
    });
    if (m_Source3DBatch.Size() == 0)
        return;
    m_Source3DBatch.Step(AudioSource3DFrame::Current(this));
    for (std::size_t i = 0; i < m_Source3DBatch.Size(); ++i)
        m_Source3DBatch.GetSource(i).PushChannels3D(m_Source3DBatch.GetValues(i),
                                                    m_Source3DBatch.GetPosition(i),
                                                    m_Source3DBatch.GetVelocity(i));
}

void AudioManager::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    SetRequestedDriverGuid(nullptr);
    m_Volume = 1;
    m_RolloffScale = 1;
    m_DopplerFactor = 1;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin = basic_string();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
}

void AudioManager::CheckConsistency()
{
    // The clamps also catch NaN: std::clamp of a NaN keeps it, so test explicitly.
    auto clampFloat = [](float value, float low, float high) {
        return value >= low ? std::min(value, high) : low;
    };
    m_Volume = clampFloat(m_Volume, 0, 1);
    m_RolloffScale = clampFloat(m_RolloffScale, 0, 10);
    m_DopplerFactor = clampFloat(m_DopplerFactor, 0, 10);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

template <class TransferFunction>
void AudioManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioManager, GlobalGameManager, TransferFields)

AudioManager* GetAudioManagerPointer()
{
    return static_cast<AudioManager*>(ManagerFromSlot(kAudioManagerSlot));
}

bool IsAudioDisabledForProcess()
{
    const AudioManager* manager = GetAudioManagerPointer();
    return manager == nullptr || manager->IsAudioDisabled();
}
