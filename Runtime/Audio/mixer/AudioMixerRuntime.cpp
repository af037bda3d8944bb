#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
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

// The "VUFader": ramps from the current to the target gain over the block.
Result FaderRead(DSPState* state, float* input, float* output, unsigned int length, int channels,
                 int /*outchannels*/)
{
    void* userData = nullptr;
    state->instance->getUserData(&userData);
    auto* fader = static_cast<AudioMixerFaderState*>(userData);
    if (fader == nullptr || length == 0)
        return kOk;
    const float from = fader->currentGain;
    const float to = (fader->flags & AudioMixerFaderState::kApplyGain) ? fader->targetGain : 1.0f;
    // The output already holds the input: a fader resting at a gain of 1 leaves it.
    if (from == 1.0f && to == 1.0f)
        return kOk;
    const float step = (to - from) / static_cast<float>(length);
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const float gain = from + step * static_cast<float>(frame + 1);
        for (int c = 0; c < channels; ++c)
            output[frame * channels + c] = input[frame * channels + c] * gain;
    }
    fader->currentGain = to;
    return kOk;
}

DSP* CreateFaderDSP(System& system, AudioMixerFaderState& state)
{
    DSPDescription description{};
    std::strncpy(description.name, "VUFader", sizeof(description.name) - 1);
    description.read = &FaderRead;
    description.userdata = &state;
    DSP* dsp = nullptr;
    if (!MIXER_KIT_CHECK(system.createDSP(&description, &dsp)))
        return nullptr;
    return dsp;
}
} // namespace

AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, System& system,
                                         int startSnapshot)
{
    auto* memory = new AudioMixerMemory();
    InitializeMixerValues(constant, *memory, startSnapshot);
    const std::size_t groups = constant.groups.size();
    memory->m_GroupChannelGroups.assign(groups, nullptr);
    memory->m_GroupFaderDSPs.assign(groups, nullptr);
    memory->m_FaderStates.assign(groups, AudioMixerFaderState());
    if (MIXER_KIT_CHECK(system.createChannelGroup("MuteGroup", &memory->m_MuteGroup)))
        MIXER_KIT_CHECK(memory->m_MuteGroup->setMute(true));
    for (std::size_t i = 0; i < groups; ++i)
    {
        memory->m_FaderStates[i].flags |= AudioMixerFaderState::kApplyGain;
        if (i == 0)
            memory->m_FaderStates[i].flags |= AudioMixerFaderState::kKeepFaderDSP;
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
    // The kit's built-in effects, in the constant's order within their groups; the faders
    // come after them, nearest each group's output.
    memory->m_EffectDSPs.assign(constant.effects.size(), nullptr);
    for (std::size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        if (effect.type >= 1000 || effect.type == 0 || effect.type == -2 || effect.type == -3 ||
            effect.type == -4 || effect.type == -5)
            continue;
        const int kitType = effect.type < 0 ? 1 : effect.type;
        DSP* dsp = nullptr;
        if (!MIXER_KIT_CHECK(system.createDSPByType(static_cast<DSPType>(kitType), &dsp)))
        {
            ErrorString("Could not initialise internal audio effect");
            continue;
        }
        memory->m_EffectDSPs[e] = dsp;
        ChannelGroup* group = memory->m_GroupChannelGroups[effect.groupConstantIndex];
        if (group)
            MIXER_KIT_CHECK(group->addDSP(dsp, nullptr));
    }
    for (std::size_t i = 0; i < groups; ++i)
    {
        if (memory->m_GroupChannelGroups[i] == nullptr)
            continue;
        memory->m_GroupFaderDSPs[i] = CreateFaderDSP(system, memory->m_FaderStates[i]);
        if (memory->m_GroupFaderDSPs[i])
            MIXER_KIT_CHECK(
                memory->m_GroupChannelGroups[i]->addDSP(memory->m_GroupFaderDSPs[i], nullptr));
    }
    // The start snapshot's values apply at once: every value counts as changed.
    UpdateAudioMixer(constant, *memory, 0);
    for (AudioMixerFaderState& fader : memory->m_FaderStates)
        fader.currentGain = fader.targetGain;
    return memory;
}

void DestroyAudioMixerMemory(AudioMixerMemory* memory, System& system)
{
    if (memory == nullptr)
        return;
    for (DSP* dsp : memory->m_EffectDSPs)
        if (dsp)
            MIXER_KIT_CHECK(dsp->release());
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

void SetGroupMuted(AudioMixerMemory& memory, int groupIndex, bool muted)
{
    memory.m_GroupMuted[static_cast<std::size_t>(groupIndex)] = muted;
}

void UpdateAudioMixer(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                      float deltaTime)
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
            AudioMixerFaderState& fader = memory.m_FaderStates[g];
            if (fader.flags & AudioMixerFaderState::kApplyGain)
            {
                fader.targetGain = gain;
                if (channelGroup)
                    MIXER_KIT_CHECK(channelGroup->setAudibilityFactor(gain));
            }
        }
        if (group.pitchIndex != kNoIndex && memory.m_ChangedValues[group.pitchIndex] && channelGroup)
            MIXER_KIT_CHECK(channelGroup->setPitch(memory.m_CurrentValues[group.pitchIndex]));
    }
    // Only the parameters that changed are sent.
    for (std::size_t e = 0; e < constant.effects.size() && e < memory.m_EffectDSPs.size(); ++e)
    {
        DSP* dsp = memory.m_EffectDSPs[e];
        if (dsp == nullptr)
            continue;
        const std::vector<std::uint32_t>& parameters = constant.effects[e].parameterIndices;
        for (std::size_t j = 0; j < parameters.size(); ++j)
            if (memory.m_ChangedValues[parameters[j]])
            {
                const Result result =
                    dsp->setParameter(static_cast<int>(j), memory.m_CurrentValues[parameters[j]]);
                if (result != kErrInvalidFloat)
                    MIXER_KIT_CHECK(result);
            }
    }
    CommitMixerValues(memory);
}
