#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The state of a group's fader, shared with its "VUFader" DSP on the kit's mixer thread: the
// main thread writes the target gain, the DSP ramps its current gain to it over a block.
struct AudioMixerFaderState
{
    // Bits of flags.
    static constexpr std::uint32_t kApplyGain = 1;
    static constexpr std::uint32_t kKeepFaderDSP = 2;
    static constexpr std::uint32_t kDetectSilence = 4;

    float targetGain = 1;
    float currentGain = 1;
    std::uint32_t flags = 0;
};

// The running state of one mixer: the kit objects of its graph, the values its snapshots move
// between and the transition toward the target snapshot. Made from the mixer's constant,
// whose value count it keeps.
struct AudioMixerMemory
{
    std::vector<Velta::SoundKit::ChannelGroup*> m_GroupChannelGroups;
    std::vector<Velta::SoundKit::DSP*> m_GroupFaderDSPs;
    std::vector<AudioMixerFaderState> m_FaderStates;
    // The kit DSP of each effect, null for one that could not be made.
    std::vector<Velta::SoundKit::DSP*> m_EffectDSPs;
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
};
