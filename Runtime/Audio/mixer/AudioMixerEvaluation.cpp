#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
constexpr float kNoOverride = -std::numeric_limits<float>::infinity();
} // namespace

float FastExp2(float x)
{
    // Also keeps NaN out of the exponent field.
    if (!(x >= -127))
        x = -127;
    if (x > 127)
        x = 127;
    const float whole = std::floor(x);
    const float f = x - whole;
    const std::int32_t i = static_cast<std::int32_t>(whole);
    const float power = std::bit_cast<float>(static_cast<std::uint32_t>(i + 127) << 23);
    return (1 + 0.6822701f * f + 0.31772992f * f * f) * power;
}

float DecibelToGain(float decibels)
{
    if (decibels <= -80)
        return 0;
    return FastExp2(decibels * 0.05f * 3.3229959f);
}

float TransitionValue(std::uint32_t type, float from, float to, float t)
{
    if (from == to)
        return to;
    switch (type)
    {
    case 0:
        return from + t * (to - from);
    case 1: {
        const float c = std::clamp(t, 0.0f, 1.0f);
        return from + (3 * c * c - 2 * c * c * c) * (to - from);
    }
    case 2:
        return from + t * t * (to - from);
    case 3:
        return from + std::sqrt(t) * (to - from);
    case 4:
        return t > 1e-9f ? to : from;
    case 5:
        return t < 1 ? from : to;
    default:
        return 0;
    }
}

void InitializeMixerValues(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                           int startSnapshot)
{
    const int snapshotCount = static_cast<int>(constant.snapshots.size());
    memory.m_TargetSnapshot = std::clamp(startSnapshot, 0, std::max(snapshotCount - 1, 0));
    memory.m_ValueCount = constant.GetValueCount();
    if (snapshotCount > 0)
        memory.m_FromValues.assign(constant.snapshots[0].values.begin(),
                                   constant.snapshots[0].values.end());
    memory.m_FromValues.resize(memory.m_ValueCount);
    memory.m_CurrentValues.assign(memory.m_ValueCount, 0);
    memory.m_PreviousValues.assign(memory.m_ValueCount, kNoOverride);
    memory.m_ChangedValues.assign(memory.m_ValueCount, 0);
    memory.m_ExposedOverrides.assign(constant.exposedParameterNames.size(), kNoOverride);
    memory.m_GroupMuted.assign(constant.groups.size(), 0);
    memory.m_TransitionProgress = 1;
    memory.m_TransitionTime = 0;
}

void EvaluateMixerValues(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                         float deltaTime)
{
    float progress = memory.m_TransitionTime > 0
                         ? memory.m_TransitionProgress + deltaTime / memory.m_TransitionTime
                         : 1.0f;
    progress = std::min(progress, 1.0f);
    memory.m_TransitionProgress = progress;

    if (constant.snapshots.empty())
        return;
    const SnapshotConstant& target =
        constant.snapshots[static_cast<std::size_t>(memory.m_TargetSnapshot)];
    const std::size_t count = memory.m_ValueCount;
    for (std::size_t i = 0; i < count; ++i)
        memory.m_CurrentValues[i] = TransitionValue(
            target.defaultTransitionType, memory.m_FromValues[i], target.values[i], progress);
    for (std::size_t k = 0; k < target.transitionIndices.size(); ++k)
    {
        const std::uint32_t i = target.transitionIndices[k];
        memory.m_CurrentValues[i] = TransitionValue(
            target.transitionTypes[k], memory.m_FromValues[i], target.values[i], progress);
    }
    for (std::size_t p = 0; p < memory.m_ExposedOverrides.size(); ++p)
        if (memory.m_ExposedOverrides[p] != kNoOverride)
            memory.m_CurrentValues[constant.exposedParameterIndices[p]] =
                memory.m_ExposedOverrides[p];
    for (std::size_t i = 0; i < count; ++i)
        memory.m_ChangedValues[i] = !(memory.m_PreviousValues[i] == memory.m_CurrentValues[i]);
}

void CommitMixerValues(AudioMixerMemory& memory)
{
    memory.m_PreviousValues = memory.m_CurrentValues;
}

void TransitionToSnapshot(AudioMixerMemory& memory, int snapshotIndex, float time)
{
    if (snapshotIndex != memory.m_TargetSnapshot)
    {
        memory.m_FromValues = memory.m_CurrentValues;
        memory.m_TransitionProgress = 0;
        memory.m_TargetSnapshot = snapshotIndex;
    }
    memory.m_TransitionTime = time;
}

void SetExposedParameter(AudioMixerMemory& memory, int index, float value)
{
    memory.m_ExposedOverrides[static_cast<std::size_t>(index)] = value;
}

void ClearExposedParameter(AudioMixerMemory& memory, int index)
{
    memory.m_ExposedOverrides[static_cast<std::size_t>(index)] = kNoOverride;
}

void ClearAllExposedParameters(const AudioMixerConstant& /*constant*/, AudioMixerMemory& memory)
{
    std::fill(memory.m_ExposedOverrides.begin(), memory.m_ExposedOverrides.end(), kNoOverride);
}
