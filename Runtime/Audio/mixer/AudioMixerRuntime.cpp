#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/EffectDefinitionEntry.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <cstdio>
#include <cstring>

using namespace Velta::SoundKit;

namespace
{
constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

// Kit failures of the mixer runtime go to the console.
bool Check(Result result, int line)
{
    if (result == kOk)
        return true;
    std::printf("Sound kit error in %s line %d: code=%s (%d)\n", "Runtime/Audio/mixer/AudioMixerRuntime",
                line, ResultText(result), static_cast<int>(result));
    return false;
}
#define MIXER_KIT_CHECK(call) Check((call), __LINE__)

constexpr std::int32_t kDucking = -5;
constexpr std::int32_t kReceive = -4;
constexpr std::int32_t kSend = -3;
constexpr std::int32_t kAttenuation = -2;

// A DSP of one of the mixer's own effect definitions, bypassed until the graph is complete.
DSP* CreateBuiltInDSP(System& system, const AudioEffectDefinition& definition, void* creatorData,
                      float* sideChainBuffer)
{
    EffectDefinitionEntry entry;
    entry.Init(definition);
    DSP* dsp = entry.CreateDSP(system, creatorData, sideChainBuffer);
    if (dsp)
        MIXER_KIT_CHECK(dsp->setBypass(true));
    return dsp;
}

// The registered plug-in definition of a plug-in effect's name, or null.
EffectDefinitionEntry* FindPluginDefinition(const char* name)
{
    AudioManager* manager = GetAudioManagerPointer();
    int count = 0;
    EffectDefinitionEntry** entries = manager ? manager->GetEffectDefinitions(count) : nullptr;
    for (int i = 0; i < count; ++i)
    {
        const AudioEffectDefinition* definition = entries[i]->GetDefinition();
        if (definition && std::strcmp(definition->name, name) == 0)
            return entries[i];
    }
    return nullptr;
}

basic_string PluginEffectName(const AudioMixerConstant& constant, std::int32_t type)
{
    return NameInBuffer(constant.pluginEffectNameBuffer, static_cast<std::size_t>(type - 1000));
}

bool IsPluginEffect(std::int32_t type)
{
    return type == 0 || type >= 1000;
}

bool TakesSideChainSlice(const AudioMixerConstant& constant, const EffectConstant& effect)
{
    if (effect.type == kDucking || effect.type == kReceive)
        return true;
    if (!IsPluginEffect(effect.type) || effect.type == 0)
        return false;
    const EffectDefinitionEntry* entry =
        FindPluginDefinition(PluginEffectName(constant, effect.type).c_str());
    return entry && entry->GetDefinition() &&
           (entry->GetDefinition()->flags & AudioEffectDefinition::kSideChainTarget) != 0;
}

void AssignSideChainSlices(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                           std::size_t sliceSamples)
{
    memory.m_SideChainBuffers.assign(std::size_t(constant.numSideChainBuffers) * sliceSamples, 0.0f);
    std::size_t next = 0;
    for (std::size_t e = 0; e < constant.effects.size(); ++e)
    {
        if (!TakesSideChainSlice(constant, constant.effects[e]))
            continue;
        // A constant that names fewer buffers than it uses leaves the rest without one.
        if (next >= constant.numSideChainBuffers)
            continue;
        memory.m_Effects[e].sideChainBuffer = memory.m_SideChainBuffers.data() + next * sliceSamples;
        ++next;
    }
}

// The DSP of one effect, null when it has none; reports what the failure calls for.
DSP* CreateEffectDSP(const AudioMixerConstant& constant, AudioMixerMemory& memory, System& system,
                     std::size_t e, std::uint32_t sampleRate)
{
    const EffectConstant& effect = constant.effects[e];
    AudioMixerEffectRecord& record = memory.m_Effects[e];
    switch (effect.type)
    {
    case kDucking:
        return CreateBuiltInDSP(system, DuckingEffectDefinition(), &record, record.sideChainBuffer);
    case kReceive:
        return CreateBuiltInDSP(system, ReceiveEffectDefinition(), &record, record.sideChainBuffer);
    case kSend:
    {
        const std::uint32_t target = effect.sendTargetEffectIndex;
        if (target >= memory.m_Effects.size() || memory.m_Effects[target].sideChainBuffer == nullptr)
            return nullptr;
        record.sideChainBuffer = memory.m_Effects[target].sideChainBuffer;
        return CreateBuiltInDSP(system, SendEffectDefinition(), &record, record.sideChainBuffer);
    }
    case kAttenuation:
    {
        AudioMixerFaderState& attenuation = memory.m_AttenuationStates[effect.groupConstantIndex];
        InitFaderState(attenuation, sampleRate);
        attenuation.flags |= AudioMixerFaderState::kApplyGain;
        memory.m_FaderStates[effect.groupConstantIndex].flags &= ~AudioMixerFaderState::kApplyGain;
        return CreateBuiltInDSP(system, AttenuationEffectDefinition(), &attenuation, nullptr);
    }
    default:
        break;
    }
    if (IsPluginEffect(effect.type))
    {
        const basic_string name = PluginEffectName(constant, effect.type);
        EffectDefinitionEntry* entry = FindPluginDefinition(name.c_str());
        DSP* dsp = entry ? entry->CreateDSP(system, nullptr, record.sideChainBuffer) : nullptr;
        if (dsp == nullptr)
            ErrorString(FormatString("Audio effect %s could not be found. Check that the project "
                                     "contains the correct native audio plugin libraries and "
                                     "that the importer settings are set up correctly.",
                                     name.c_str()));
        return dsp;
    }
    const int kitType = effect.type < 0 ? 1 : effect.type;
    DSP* dsp = nullptr;
    if (!MIXER_KIT_CHECK(system.createDSPByType(static_cast<DSPType>(kitType), &dsp)))
    {
        ErrorString("Could not initialise internal audio effect");
        return nullptr;
    }
    MIXER_KIT_CHECK(dsp->setBypass(true));
    return dsp;
}

// The dry connection runs from the effect's input straight to its output, beside it.
void ConnectWetAndDry(const EffectConstant& effect, AudioMixerEffectRecord& record)
{
    record.wetConnection = nullptr;
    record.dryConnection = nullptr;
    record.wetLevel = record.dsp ? 1.0f : 0.0f;
    if (record.dsp == nullptr || effect.type < kAttenuation || effect.wetMixLevelIndex == kNoIndex)
        return;
    DSP* input = nullptr;
    DSP* output = nullptr;
    MIXER_KIT_CHECK(record.dsp->getInput(0, &input, nullptr));
    MIXER_KIT_CHECK(record.dsp->getOutput(0, &output, &record.wetConnection));
    if (input && output)
        MIXER_KIT_CHECK(output->addInput(input, &record.dryConnection));
}

bool WantsBypass(const AudioMixerConstant& constant, const EffectConstant& effect,
                 const AudioMixerEffectRecord& record)
{
    const bool off = record.wetLevel == 0 || constant.groups[effect.groupConstantIndex].bypassEffects ||
                     effect.bypass;
    return off && (effect.type >= 0 || (effect.type == kSend && record.wetLevel == 0));
}

void ApplyBypass(const AudioMixerConstant& constant, const AudioMixerEffectRecord& record,
                 const EffectConstant& effect)
{
    bool bypassed = false;
    MIXER_KIT_CHECK(record.dsp->getBypass(&bypassed));
    const bool wanted = WantsBypass(constant, effect, record);
    if (bypassed != wanted)
        MIXER_KIT_CHECK(record.dsp->setBypass(wanted));
}

// The previous effect's level scales the dry path, so that a chain of wet/dry effects keeps
// its loudness: 1 when there is no such effect.
float DryCompensation(const EffectConstant& effect, const AudioMixerMemory& memory)
{
    const std::uint32_t previous = effect.prevEffectIndex;
    if (previous >= memory.m_Effects.size() || memory.m_Effects[previous].dryConnection == nullptr)
        return 1.0f;
    return DecibelToGain(memory.m_Effects[previous].wetLevel);
}
} // namespace

AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, System& system,
                                         int startSnapshot, bool enableSuspend)
{
    auto* memory = new AudioMixerMemory();
    InitializeMixerValues(constant, *memory, startSnapshot);
    const std::size_t groups = constant.groups.size();
    memory->m_GroupChannelGroups.assign(groups, nullptr);
    memory->m_GroupFaderDSPs.assign(groups, nullptr);
    memory->m_FaderStates.assign(groups, AudioMixerFaderState());
    memory->m_AttenuationStates.assign(groups, AudioMixerFaderState());
    memory->m_Effects.assign(constant.effects.size(), AudioMixerEffectRecord());
    if (MIXER_KIT_CHECK(system.createChannelGroup("MuteGroup", &memory->m_MuteGroup)))
        MIXER_KIT_CHECK(memory->m_MuteGroup->setMute(true));

    int sampleRate = 0, outputChannels = 0;
    MIXER_KIT_CHECK(system.getSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr,
                                             nullptr, nullptr));
    sampleRate = sampleRate > 0 ? sampleRate : 48000;
    outputChannels = outputChannels > 0 ? outputChannels : 8;
    unsigned int bufferLength = 0;
    MIXER_KIT_CHECK(system.getDSPBufferSize(&bufferLength, nullptr));

    for (std::size_t i = 0; i < groups; ++i)
    {
        if (i == 0)
        {
            InitFaderState(memory->m_FaderStates[i], static_cast<std::uint32_t>(sampleRate));
            memory->m_FaderStates[i].flags |= AudioMixerFaderState::kKeepFaderDSP;
        }
        memory->m_FaderStates[i].flags |= AudioMixerFaderState::kApplyGain;
        const basic_string name = NameInBuffer(constant.groupNameBuffer, i);
        MIXER_KIT_CHECK(system.createChannelGroup(name.c_str(), &memory->m_GroupChannelGroups[i]));
    }
    if (memory->m_MuteGroup && memory->m_GroupChannelGroups[0])
        MIXER_KIT_CHECK(memory->m_MuteGroup->addGroup(memory->m_GroupChannelGroups[0]));
    for (std::size_t i = 1; i < groups; ++i)
    {
        ChannelGroup* parent =
            memory->m_GroupChannelGroups[static_cast<std::size_t>(constant.groups[i].parentConstantIndex)];
        if (parent && memory->m_GroupChannelGroups[i])
            MIXER_KIT_CHECK(parent->addGroup(memory->m_GroupChannelGroups[i]));
    }

    AssignSideChainSlices(constant, *memory, std::size_t(outputChannels) * bufferLength);
    // The effects in the constant's order within their groups; the faders come after them,
    // nearest each group's output.
    for (std::size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        DSP* dsp = CreateEffectDSP(constant, *memory, system, e, static_cast<std::uint32_t>(sampleRate));
        memory->m_Effects[e].dsp = dsp;
        if (dsp == nullptr)
        {
            const bool quiet = IsPluginEffect(effect.type) || effect.type == kSend;
            if (!quiet)
                ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d "
                                         "failed. The target platform does not seem to support "
                                         "it.\n",
                                         effect.type < 0 ? 1 : effect.type));
            continue;
        }
        if (ChannelGroup* group = memory->m_GroupChannelGroups[effect.groupConstantIndex])
            MIXER_KIT_CHECK(group->addDSP(dsp, nullptr));
    }
    for (std::size_t i = 0; i < groups; ++i)
    {
        const std::uint32_t flags = memory->m_FaderStates[i].flags;
        if (memory->m_GroupChannelGroups[i] == nullptr ||
            (flags & (AudioMixerFaderState::kApplyGain | AudioMixerFaderState::kKeepFaderDSP)) == 0)
            continue;
        memory->m_GroupFaderDSPs[i] =
            CreateBuiltInDSP(system, FaderEffectDefinition(), &memory->m_FaderStates[i], nullptr);
        if (memory->m_GroupFaderDSPs[i])
            MIXER_KIT_CHECK(
                memory->m_GroupChannelGroups[i]->addDSP(memory->m_GroupFaderDSPs[i], nullptr));
    }
    for (std::size_t e = 0; e < constant.effects.size(); ++e)
        ConnectWetAndDry(constant.effects[e], memory->m_Effects[e]);
    for (const AudioMixerEffectRecord& record : memory->m_Effects)
        if (record.dsp)
            MIXER_KIT_CHECK(record.dsp->setBypass(false));
    for (DSP* fader : memory->m_GroupFaderDSPs)
        if (fader)
            MIXER_KIT_CHECK(fader->setBypass(false));
    if (enableSuspend && !memory->m_FaderStates.empty())
        memory->m_FaderStates[0].flags |= AudioMixerFaderState::kDetectSilence;
    // The start snapshot's values apply at once: every value counts as changed.
    UpdateAudioMixer(constant, *memory, 0, 10000);
    for (AudioMixerFaderState& fader : memory->m_FaderStates)
        fader.currentGain = fader.targetGain;
    for (AudioMixerFaderState& attenuation : memory->m_AttenuationStates)
        attenuation.currentGain = attenuation.targetGain;
    return memory;
}

void DestroyAudioMixerMemory(AudioMixerMemory* memory, System& system)
{
    if (memory == nullptr)
        return;
    for (const AudioMixerEffectRecord& record : memory->m_Effects)
        if (record.dsp)
            MIXER_KIT_CHECK(record.dsp->release());
    for (std::size_t i = 0; i < memory->m_GroupChannelGroups.size(); ++i)
    {
        if (memory->m_GroupFaderDSPs[i])
            MIXER_KIT_CHECK(memory->m_GroupFaderDSPs[i]->release());
        if (memory->m_GroupChannelGroups[i])
            MIXER_KIT_CHECK(memory->m_GroupChannelGroups[i]->release());
    }
    if (memory->m_MuteGroup)
        MIXER_KIT_CHECK(memory->m_MuteGroup->release());
    MIXER_KIT_CHECK(system.update());
    delete memory;
}

void ConnectMixerOutput(AudioMixerMemory& memory, ChannelGroup& output)
{
    if (!memory.m_GroupChannelGroups.empty() && memory.m_GroupChannelGroups[0])
        MIXER_KIT_CHECK(output.addGroup(memory.m_GroupChannelGroups[0]));
}

ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant,
                                   const AudioMixerMemory& memory, const GUID& guid)
{
    const int index = FindGroupByGUID(constant, guid);
    if (index < 0)
        return nullptr;
    if (memory.m_GroupMuted[static_cast<std::size_t>(index)])
        return memory.m_MuteGroup;
    return memory.m_GroupChannelGroups[static_cast<std::size_t>(index)];
}

void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& memory, int groupIndex,
                   bool muted)
{
    memory.m_GroupMuted[static_cast<std::size_t>(groupIndex)] = muted;
    for (std::size_t e = 0; e < constant.effects.size() && e < memory.m_Effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        DSP* dsp = memory.m_Effects[e].dsp;
        if (effect.groupConstantIndex != std::uint32_t(groupIndex) || effect.type < 0 || dsp == nullptr)
            continue;
        void* userData = nullptr;
        if (!MIXER_KIT_CHECK(dsp->getUserData(&userData)) || userData == nullptr)
            continue;
        // Plug-in effects carry their effect state; the kit's own DSPs carry none.
        auto* state = static_cast<AudioEffectState*>(userData);
        if (muted)
            state->flags |= AudioEffectState::kGroupMuted;
        else
            state->flags &= ~AudioEffectState::kGroupMuted;
    }
}

void UpdateEffectBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (std::size_t e = 0; e < constant.effects.size() && e < memory.m_Effects.size(); ++e)
        if (memory.m_Effects[e].dsp)
            ApplyBypass(constant, memory.m_Effects[e], constant.effects[e]);
}

namespace
{
// Nesting deeper than this is not walked: mixer graphs are a few levels deep.
constexpr int kMaxGroupDepth = 64;

bool IsAnyChannelPlayingBelow(ChannelGroup& group, int depth)
{
    int channels = 0;
    if (MIXER_KIT_CHECK(group.getNumChannels(&channels)))
        for (int i = 0; i < channels; ++i)
        {
            Channel* channel = nullptr;
            bool playing = false;
            if (group.getChannel(i, &channel) == kOk && channel &&
                channel->isPlaying(&playing) == kOk && playing)
                return true;
        }
    int groups = 0;
    if (depth >= kMaxGroupDepth || !MIXER_KIT_CHECK(group.getNumGroups(&groups)))
        return false;
    for (int i = 0; i < groups; ++i)
    {
        ChannelGroup* child = nullptr;
        if (group.getGroup(i, &child) == kOk && child && IsAnyChannelPlayingBelow(*child, depth + 1))
            return true;
    }
    return false;
}

void UpdateSuspension(AudioMixerMemory& memory, float threshold)
{
    if (memory.m_GroupChannelGroups.empty() || memory.m_GroupChannelGroups[0] == nullptr ||
        memory.m_FaderStates.empty())
        return;
    const AudioMixerFaderState& master = memory.m_FaderStates[0];
    if (IsAnyChannelPlaying(*memory.m_GroupChannelGroups[0]))
        SetMixerSuspended(memory, false);
    else if ((master.flags & AudioMixerFaderState::kDetectSilence) != 0 &&
             master.smoothedPower < threshold && master.countdown == 0)
    {
        memory.m_FaderStates[0].countdown = -1;
        SetMixerSuspended(memory, true);
    }
}
} // namespace

bool IsAnyChannelPlaying(ChannelGroup& group)
{
    return IsAnyChannelPlayingBelow(group, 0);
}

void SetMixerSuspended(AudioMixerMemory& memory, bool suspend)
{
    if (memory.m_GroupChannelGroups.empty() || memory.m_GroupChannelGroups[0] == nullptr)
        return;
    DSP* head = nullptr;
    MIXER_KIT_CHECK(memory.m_GroupChannelGroups[0]->getDSPHead(&head));
    if (head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CHECK(head->getActive(&active));
    if (active && !suspend)
    {
        System* system = nullptr;
        int rate = 0;
        if (MIXER_KIT_CHECK(head->getSystemObject(&system)) && system)
            MIXER_KIT_CHECK(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
        memory.m_FaderStates[0].countdown = rate;
    }
    MIXER_KIT_CHECK(head->setActive(!suspend));
}

void UpdateAudioMixer(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                      float deltaTime, float suspendThreshold)
{
    EvaluateMixerValues(constant, memory, deltaTime);
    for (std::size_t g = 0; g < constant.groups.size(); ++g)
    {
        const GroupConstant& group = constant.groups[g];
        ChannelGroup* channelGroup =
            g < memory.m_GroupChannelGroups.size() ? memory.m_GroupChannelGroups[g] : nullptr;
        if (group.volumeIndex != kNoIndex && memory.m_ChangedValues[group.volumeIndex] &&
            g < memory.m_FaderStates.size())
        {
            const float gain = DecibelToGain(memory.m_CurrentValues[group.volumeIndex]);
            for (AudioMixerFaderState* fader : {&memory.m_FaderStates[g], &memory.m_AttenuationStates[g]})
            {
                if ((fader->flags & AudioMixerFaderState::kApplyGain) == 0)
                    continue;
                fader->targetGain = gain;
                if (channelGroup)
                    MIXER_KIT_CHECK(channelGroup->setAudibilityFactor(gain));
            }
        }
        if (group.pitchIndex != kNoIndex && memory.m_ChangedValues[group.pitchIndex] && channelGroup)
            MIXER_KIT_CHECK(channelGroup->setPitch(memory.m_CurrentValues[group.pitchIndex]));
    }
    // Only the values that changed are sent.
    for (std::size_t e = 0; e < constant.effects.size() && e < memory.m_Effects.size(); ++e)
    {
        AudioMixerEffectRecord& record = memory.m_Effects[e];
        if (record.dsp == nullptr)
            continue;
        const EffectConstant& effect = constant.effects[e];
        if (effect.wetMixLevelIndex != kNoIndex && memory.m_ChangedValues[effect.wetMixLevelIndex])
        {
            const float wet = DecibelToGain(memory.m_CurrentValues[effect.wetMixLevelIndex]);
            record.wetLevel = wet;
            if (record.wetConnection)
            {
                MIXER_KIT_CHECK(record.wetConnection->setMix(wet));
                if (record.dryConnection)
                    MIXER_KIT_CHECK(
                        record.dryConnection->setMix((1 - wet) * DryCompensation(effect, memory)));
            }
            ApplyBypass(constant, record, effect);
        }
        const MixerBlobArray<std::uint32_t>& parameters = effect.parameterIndices;
        for (std::size_t j = 0; j < parameters.size(); ++j)
            if (memory.m_ChangedValues[parameters[j]])
            {
                const Result result =
                    record.dsp->setParameter(static_cast<int>(j), memory.m_CurrentValues[parameters[j]]);
                if (result != kErrInvalidFloat)
                    MIXER_KIT_CHECK(result);
            }
    }
    CommitMixerValues(memory);
    UpdateSuspension(memory, suspendThreshold);
}
