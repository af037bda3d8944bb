#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The state of a group's fader (its "VUFader" DSP) or of its attenuation effect, shared with
// the DSP on the kit's mixer thread: the main thread writes the target gain, the DSP ramps its
// current gain to it over a block and measures the output for the silence detector.
struct AudioMixerFaderState
{
    // Bits of flags.
    static constexpr std::uint32_t kApplyGain = 1;
    static constexpr std::uint32_t kKeepFaderDSP = 2;
    static constexpr std::uint32_t kDetectSilence = 4;

    float targetGain = 1;
    float currentGain = 1;
    float smoothingCoefficient = 0;
    float smoothedPower = 0;
    std::uint32_t flags = 0;
    // Samples still to process before the mixer may suspend; -1 while suspended.
    std::int32_t countdown = 0;
};

// One effect of the mixer: its kit DSP and the connections that mix its wet and dry signals.
struct AudioMixerEffectRecord
{
    Velta::SoundKit::DSP* dsp = nullptr;
    Velta::SoundKit::DSPConnection* wetConnection = nullptr;
    Velta::SoundKit::DSPConnection* dryConnection = nullptr;
    float wetLevel = 0;
    // The level a "Send" writes at, ramping toward the wet level over a block.
    float currentSendLevel = 0;
    float* sideChainBuffer = nullptr;
};

// The running state of one mixer: the kit objects of its graph, the values its snapshots move
// between and the transition toward the target snapshot. Made from the mixer's constant,
// whose value count it keeps.
struct AudioMixerMemory
{
    std::vector<Velta::SoundKit::ChannelGroup*> m_GroupChannelGroups;
    std::vector<Velta::SoundKit::DSP*> m_GroupFaderDSPs;
    std::vector<AudioMixerFaderState> m_AttenuationStates;
    std::vector<AudioMixerFaderState> m_FaderStates;
    std::vector<AudioMixerEffectRecord> m_Effects;
    Velta::SoundKit::ChannelGroup* m_MuteGroup = nullptr;

    std::size_t m_ValueCount = 0;
    std::vector<float> m_FromValues;
    std::vector<float> m_CurrentValues;
    std::vector<float> m_PreviousValues;
    std::vector<std::uint8_t> m_ChangedValues;
    std::vector<float> m_ExposedOverrides;
    float m_TransitionProgress = 1;
    float m_TransitionTime = 0;
    std::int32_t m_TargetSnapshot = 0;
    std::vector<std::uint8_t> m_GroupMuted;
    // Slices of output channels x DSP buffer length samples, one per side-chain target.
    std::vector<float> m_SideChainBuffers;
};
