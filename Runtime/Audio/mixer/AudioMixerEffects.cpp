#include "Runtime/Audio/mixer/AudioMixerEffects.h"

#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/EffectDefinitionEntry.h"
#include "Runtime/Audio/mixer/AudioMixerEvaluation.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
enum DuckingParameter
{
    kThreshold,
    kRatio,
    kAttackTime,
    kReleaseTime,
    kMakeUpGain,
    kKnee,
    kSideChainMix,
    kDuckingParameterCount
};

void CopyIfApart(const float* input, float* output, std::size_t samples)
{
    if (input != output)
        std::memmove(output, input, samples * sizeof(float));
}

std::int32_t FaderProcess(AudioEffectState* state, float* input, float* output,
                          std::uint32_t frames, std::int32_t channels, std::int32_t)
{
    auto* fader = static_cast<AudioMixerFaderState*>(state->creatorData);
    const std::size_t samples = std::size_t(frames) * std::size_t(std::max(channels, 0));
    if (fader == nullptr || frames == 0)
    {
        CopyIfApart(input, output, samples);
        return 0;
    }
    const float target = fader->targetGain;
    if ((fader->flags & AudioMixerFaderState::kApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f)
    {
        float gain = fader->currentGain;
        const float step = (target - fader->currentGain) / float(frames);
        for (std::uint32_t f = 0; f < frames; ++f, gain += step)
            for (std::int32_t c = 0; c < channels; ++c)
                output[std::size_t(f) * channels + c] = input[std::size_t(f) * channels + c] * gain;
        fader->currentGain = target;
    }
    else
        CopyIfApart(input, output, samples);
    if ((fader->flags & AudioMixerFaderState::kDetectSilence) != 0)
    {
        float power = fader->smoothedPower;
        for (std::uint32_t f = 0; f < frames; ++f)
        {
            float peak = 0;
            for (std::int32_t c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(output[std::size_t(f) * channels + c]));
            power += (peak * peak - power) * fader->smoothingCoefficient + 1e-16f;
        }
        fader->smoothedPower = power;
        if (fader->countdown > 0)
            fader->countdown = std::max<std::int32_t>(fader->countdown - std::int32_t(frames), 0);
    }
    return 0;
}

std::int32_t SendProcess(AudioEffectState* state, float* input, float* output,
                         std::uint32_t frames, std::int32_t channels, std::int32_t)
{
    auto* record = static_cast<AudioMixerEffectRecord*>(state->creatorData);
    const std::size_t samples = std::size_t(frames) * std::size_t(std::max(channels, 0));
    float* buffer = state->sideChainBuffer;
    if (record == nullptr || buffer == nullptr || samples == 0)
    {
        CopyIfApart(input, output, samples);
        return 0;
    }
    const float start = record->currentSendLevel;
    const float step = (record->wetLevel - start) / float(samples);
    float level = start;
    for (std::size_t i = 0; i < samples; ++i, level += step)
    {
        const float x = input[i];
        output[i] = x;
        buffer[i] += level * x;
    }
    record->currentSendLevel = level;
    return 0;
}

std::int32_t ReceiveProcess(AudioEffectState* state, float* input, float* output,
                            std::uint32_t frames, std::int32_t channels, std::int32_t)
{
    const std::size_t samples = std::size_t(frames) * std::size_t(std::max(channels, 0));
    const float* buffer = state->sideChainBuffer;
    for (std::size_t i = 0; i < samples; ++i)
        output[i] = input[i] + (buffer ? buffer[i] : 0.0f);
    return 0;
}

DuckingData* DuckingOf(AudioEffectState* state)
{
    return state ? static_cast<DuckingData*>(state->effectData) : nullptr;
}

std::int32_t DuckingCreate(AudioEffectState* state)
{
    auto* data = static_cast<DuckingData*>(VELTA_MALLOC_ALIGNED(kMemAudio, sizeof(DuckingData), 4));
    std::memset(data, 0, sizeof(DuckingData));
    const AudioEffectParameterDefinition* parameters = DuckingEffectDefinition().parameters;
    for (int i = 0; i < kDuckingParameterCount; ++i)
        data->parameters[i] = parameters[i].defaultValue;
    state->effectData = data;
    return 0;
}

std::int32_t DuckingRelease(AudioEffectState* state)
{
    if (DuckingData* data = DuckingOf(state))
        VELTA_FREE(kMemAudio, data);
    state->effectData = nullptr;
    return 0;
}

std::int32_t DuckingSetParameter(AudioEffectState* state, std::int32_t index, float value)
{
    DuckingData* data = DuckingOf(state);
    if (data != nullptr && index >= 0 && index < kDuckingParameterCount)
        data->parameters[index] = value;
    return 0;
}

std::int32_t DuckingGetParameter(AudioEffectState* state, std::int32_t index, float* value, char*)
{
    DuckingData* data = DuckingOf(state);
    if (data != nullptr && value != nullptr && index >= 0 && index < kDuckingParameterCount)
        *value = data->parameters[index];
    return 0;
}

std::int32_t DuckingGetMeter(AudioEffectState* state, const char*, float* out, std::int32_t count)
{
    DuckingData* data = DuckingOf(state);
    if (data == nullptr || out == nullptr || count < 2)
        return 0;
    out[0] = 10.0f * std::log10(data->envelope);
    out[1] = 20.0f * std::log10(data->gain);
    return 0;
}

float ReleaseCoefficient(float seconds, float samplesPerSecond)
{
    const float samples = seconds * samplesPerSecond;
    return samples <= 0 ? 1.0f : 1.0f - std::pow(0.00999999f, 1.0f / samples);
}

std::int32_t DuckingProcess(AudioEffectState* state, float* input, float* output,
                            std::uint32_t frames, std::int32_t channels, std::int32_t)
{
    DuckingData* data = DuckingOf(state);
    const std::size_t samples = std::size_t(frames) * std::size_t(std::max(channels, 0));
    if (data == nullptr)
    {
        CopyIfApart(input, output, samples);
        return 0;
    }
    const float* p = data->parameters;
    const float perSecond = float(state->sampleRate) * float(std::max(channels, 0));
    const float attack = ReleaseCoefficient(p[kAttackTime], perSecond);
    const float release = ReleaseCoefficient(p[kReleaseTime], perSecond);
    const float makeUp = std::pow(10.0f, p[kMakeUpGain] * 0.05f);
    const float threshold = std::pow(10.0f, -p[kThreshold] * 0.1f);
    const float kneeLow = std::pow(10.0f, -p[kKnee] * 0.1f);
    const float kneeHigh = 1.0f / kneeLow;
    const float kneeWidth = p[kKnee] > 0 ? p[kKnee] : 1.0f;
    const float slope = (1.0f / p[kRatio] - 1.0f) * 0.5f;
    const float kneeCurve = slope * 0.025f / kneeWidth;
    const float mix = p[kSideChainMix];
    const float* sideChain = state->sideChainBuffer;
    float envelope = data->envelope;
    float gain = data->gain;
    for (std::size_t i = 0; i < samples; ++i)
    {
        const float x = input[i];
        const float detector = x + ((sideChain ? sideChain[i] : 0.0f) - x) * mix;
        const float power = detector * detector + 1e-11f;
        envelope += (power - envelope) * (power > envelope ? attack : release) + 1e-16f;
        const float level = threshold * envelope;
        if (level < kneeLow)
            gain = makeUp;
        else if (level < kneeHigh)
        {
            const float over = 10.0f * std::log10(level) + p[kKnee];
            gain = makeUp * std::pow(10.0f, kneeCurve * over * over);
        }
        else
            gain = makeUp * std::pow(level, slope);
        output[i] = x * gain;
    }
    data->envelope = envelope;
    data->gain = gain;
    return 0;
}

AudioEffectParameterDefinition DuckingParameter(const char* name, const char* unit,
                                                const char* description, float minimum,
                                                float maximum, float defaultValue, float scale,
                                                float exponent)
{
    AudioEffectParameterDefinition parameter{};
    std::strncpy(parameter.name, name, sizeof(parameter.name) - 1);
    std::strncpy(parameter.unit, unit, sizeof(parameter.unit) - 1);
    parameter.description = description;
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    parameter.defaultValue = defaultValue;
    parameter.displayScale = scale;
    parameter.displayExponent = exponent;
    return parameter;
}

} // namespace

float FastLog2(float y)
{
    std::uint32_t bits;
    std::memcpy(&bits, &y, sizeof(bits));
    const float exponent = float(int((bits >> 23) & 0xFF) - 127);
    const std::uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float m = mantissa - 1.0f;
    return exponent + 1.4379071f * m + m * m * (0.19438113f * m - 0.6322882f);
}

float TimeCoefficient(float fraction, float samples)
{
    if (samples <= 0)
        return 1.0f;
    return 1.0f - FastExp2(std::max(FastLog2(1.0f - fraction) / samples, -127.0f));
}

void InitFaderState(AudioMixerFaderState& state, std::uint32_t sampleRate)
{
    state.smoothingCoefficient = TimeCoefficient(0.99f, 0.3f * float(sampleRate));
}

const AudioEffectDefinition& FaderEffectDefinition()
{
    static const AudioEffectDefinition definition = MakeEngineEffectDefinition("VUFader", 0, &FaderProcess);
    return definition;
}

const AudioEffectDefinition& AttenuationEffectDefinition()
{
    static const AudioEffectDefinition definition = MakeEngineEffectDefinition("", 0, &FaderProcess);
    return definition;
}

const AudioEffectDefinition& SendEffectDefinition()
{
    static const AudioEffectDefinition definition = MakeEngineEffectDefinition("Send", 0, &SendProcess);
    return definition;
}

const AudioEffectDefinition& ReceiveEffectDefinition()
{
    static const AudioEffectDefinition definition =
        MakeEngineEffectDefinition("Receive", AudioEffectDefinition::kSideChainTarget, &ReceiveProcess);
    return definition;
}

const AudioEffectDefinition& DuckingEffectDefinition()
{
    static AudioEffectParameterDefinition parameters[kDuckingParameterCount] = {
        DuckingParameter("Threshold", "dB", "Sidechain threshold above which ducking is applied",
                         -80, 0, -10, 1, 1),
        DuckingParameter("Ratio", "%", "Ducking ratio", 0.2f, 10, 2, 1, 1),
        DuckingParameter("Attack Time", "s", "Attack time for sidechain level detector", 0, 10,
                         0.1f, 1, 3),
        DuckingParameter("Release Time", "s", "Release time for sidechain level detector", 0, 10,
                         0.3f, 1, 3),
        DuckingParameter("Make-up Gain", "dB", "Make-up gain", -80, 40, 0, 1, 1),
        DuckingParameter("Knee", "dB", "Sharpness of compression curve knee", 0, 50, 10, 1, 1),
        DuckingParameter("Sidechain Mix", "%",
                         "Sidechain/source mix. If set to 100% the compressor detects level "
                         "entirely from sidechain signal.",
                         0, 1, 1, 100, 1),
    };
    static const AudioEffectDefinition definition = [] {
        AudioEffectDefinition d =
            MakeEngineEffectDefinition("", AudioEffectDefinition::kSideChainTarget, &DuckingProcess);
        d.parameterCount = kDuckingParameterCount;
        d.parameters = parameters;
        d.create = &DuckingCreate;
        d.release = &DuckingRelease;
        d.setFloatParameter = &DuckingSetParameter;
        d.getFloatParameter = &DuckingGetParameter;
        d.getFloatBuffer = &DuckingGetMeter;
        return d;
    }();
    return definition;
}
