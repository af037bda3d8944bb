#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The running state of one mixer: the values its snapshots move between and the transition
// toward the target snapshot. Made from the mixer's constant, whose value count it keeps.
struct AudioMixerMemory
{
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
