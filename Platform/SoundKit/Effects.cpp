#include "Platform/SoundKit/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
constexpr float kPi = 3.14159265358979f;

float MillibelsToGain(float mb)
{
    return mb <= -10000.0f ? 0.0f : std::pow(10.0f, mb / 2000.0f);
}

// Two-pole section in transposed direct form II; one state pair per channel.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1[8] = {}, z2[8] = {};

    void LowPass(float cutoff, float q, int rate)
    {
        float w = 2.0f * kPi * std::min(cutoff, 0.49f * rate) / rate;
        float alpha = std::sin(w) / (2.0f * q), c = std::cos(w), a0 = 1.0f + alpha;
        b0 = (1.0f - c) * 0.5f / a0; b1 = (1.0f - c) / a0; b2 = b0;
        a1 = -2.0f * c / a0; a2 = (1.0f - alpha) / a0;
    }
    void HighPass(float cutoff, float q, int rate)
    {
        float w = 2.0f * kPi * std::min(cutoff, 0.49f * rate) / rate;
        float alpha = std::sin(w) / (2.0f * q), c = std::cos(w), a0 = 1.0f + alpha;
        b0 = (1.0f + c) * 0.5f / a0; b1 = -(1.0f + c) / a0; b2 = b0;
        a1 = -2.0f * c / a0; a2 = (1.0f - alpha) / a0;
    }
    void Peak(float centre, float octaves, float gain, int rate)
    {
        float w = 2.0f * kPi * std::min(centre, 0.49f * rate) / rate;
        float A = std::sqrt(std::max(gain, 0.0001f));
        float alpha = std::sin(w) * std::sinh(std::log(2.0f) / 2.0f * octaves * w / std::sin(w));
        float c = std::cos(w), a0 = 1.0f + alpha / A;
        b0 = (1.0f + alpha * A) / a0; b1 = -2.0f * c / a0; b2 = (1.0f - alpha * A) / a0;
        a1 = -2.0f * c / a0; a2 = (1.0f - alpha / A) / a0;
    }
    void Run(float* buffer, unsigned frames, int channels)
    {
        for (int ch = 0; ch < channels && ch < 8; ++ch)
        {
            float s1 = z1[ch], s2 = z2[ch];
            for (unsigned i = 0; i < frames; ++i)
            {
                float& x = buffer[size_t(i) * channels + ch];
                float y = b0 * x + s1;
                s1 = b1 * x - a1 * y + s2;
                s2 = b2 * x - a2 * y;
                x = y;
            }
            // Denormals and blown-up states are flushed so that silence stays cheap and safe.
            z1[ch] = std::isfinite(s1) && std::fabs(s1) > 1e-20f ? s1 : 0.0f;
            z2[ch] = std::isfinite(s2) && std::fabs(s2) > 1e-20f ? s2 : 0.0f;
        }
    }
    void Clear()
    {
        std::memset(z1, 0, sizeof(z1));
        std::memset(z2, 0, sizeof(z2));
    }
};

// A delay line per channel, long enough for the effect's longest delay.
struct DelayLines
{
    DSPVector<float> data;
    unsigned length = 0;
    unsigned write = 0;
    int channels = 0;

    void Ensure(unsigned frames, int channelCount)
    {
        if (length == frames && channels == channelCount)
            return;
        length = frames;
        channels = channelCount;
        data.assign(size_t(frames) * channelCount, 0.0f);
        write = 0;
    }
    float Read(int ch, float delayFrames) const
    {
        float position = float(write) - delayFrames;
        while (position < 0)
            position += float(length);
        unsigned i0 = unsigned(position) % length, i1 = (i0 + 1) % length;
        float f = position - std::floor(position);
        return data[size_t(i0) * channels + ch] * (1 - f) + data[size_t(i1) * channels + ch] * f;
    }
    void Clear() { std::fill(data.begin(), data.end(), 0.0f); }
};

// Resonance 1..10 maps to the section's Q: 1 gives the maximally flat (Butterworth) response.
float ResonanceToQ(float resonance)
{
    return 0.70710678f * resonance;
}

const EffectParameterInfo kLowPassParams[] = {{"Cutoff freq", "hz", 10, 22000, 5000}, {"Resonance", "", 1, 10, 1}};
const EffectParameterInfo kHighPassParams[] = {{"Cutoff freq", "hz", 10, 22000, 5000}, {"Resonance", "", 1, 10, 1}};
const EffectParameterInfo kEchoParams[] = {{"Delay", "ms", 10, 5000, 500}, {"Decay", "%", 0, 1, 0.5f},
                                           {"Max channels", "channels", 0, 16, 0}, {"Drymix", "", 0, 1, 1},
                                           {"Wetmix", "", 0, 1, 1}};
const EffectParameterInfo kFlangeParams[] = {{"Drymix", "", 0, 1, 0.45f}, {"Wetmix", "", 0, 1, 0.55f},
                                             {"Depth", "", 0.01f, 1, 1}, {"Rate", "hz", 0, 20, 0.1f}};
const EffectParameterInfo kDistortionParams[] = {{"Level", "", 0, 1, 0.5f}};
const EffectParameterInfo kParamEQParams[] = {{"Center freq", "hz", 20, 22000, 8000}, {"Octave range", "octaves", 0.2f, 5, 1},
                                              {"Frequency gain", "", 0.05f, 3, 1}};
const EffectParameterInfo kChorusParams[] = {{"Dry mix", "", 0, 1, 0.5f}, {"Wet mix tap 1", "", 0, 1, 0.5f},
                                             {"Wet mix tap 2", "", 0, 1, 0.5f}, {"Wet mix tap 3", "", 0, 1, 0.5f},
                                             {"Delay", "ms", 0.1f, 100, 40}, {"Rate", "hz", 0, 20, 0.8f},
                                             {"Depth", "", 0, 1, 0.03f}};
const EffectParameterInfo kCompressorParams[] = {{"Threshold", "dB", -60, 0, 0}, {"Attack", "ms", 10, 200, 50},
                                                 {"Release", "ms", 20, 1000, 50}, {"Make up gain", "dB", 0, 30, 0}};
const EffectParameterInfo kReverbParams[] = {
    {"Dry Level", "mB", -10000, 0, 0},        {"Room", "mB", -10000, 0, -10000},
    {"Room HF", "mB", -10000, 0, 0},          {"Decay Time", "s", 0.1f, 20, 1},
    {"Decay HF Ratio", "", 0.1f, 2, 0.5f},    {"Reflections", "mB", -10000, 1000, -10000},
    {"Reflect Delay", "s", 0, 0.3f, 0.02f},   {"Reverb", "mB", -10000, 2000, 0},
    {"Reverb Delay", "s", 0, 0.1f, 0.04f},    {"Diffusion", "%", 0, 100, 100},
    {"Density", "%", 0, 100, 100},            {"HF Reference", "Hz", 20, 20000, 5000},
    {"Room LF", "mB", -10000, 0, 0},          {"LF Reference", "Hz", 20, 1000, 250}};
const EffectParameterInfo kOscillatorParams[] = {{"Type", "", 0, 5, 0}, {"Rate", "hz", 1, 22000, 220}};
const EffectParameterInfo kTremoloParams[] = {{"Frequency", "hz", 0.1f, 20, 5}, {"Depth", "", 0, 1, 1}};

class FilterEffect : public Effect
{
public:
    FilterEffect(bool high) : Effect(high ? kHighPassParams : kLowPassParams, 2), m_High(high) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        if (TakeChanged() || rate != m_Rate)
        {
            m_Rate = rate;
            if (m_High)
                m_Filter.HighPass(Value(0), ResonanceToQ(Value(1)), rate);
            else
                m_Filter.LowPass(Value(0), ResonanceToQ(Value(1)), rate);
        }
        m_Filter.Run(buffer, frames, channels);
    }
    void Reset() override { m_Filter.Clear(); }

private:
    bool m_High;
    int m_Rate = 0;
    Biquad m_Filter;
};

class ParamEQEffect : public Effect
{
public:
    ParamEQEffect() : Effect(kParamEQParams, 3) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        if (TakeChanged() || rate != m_Rate)
        {
            m_Rate = rate;
            m_Filter.Peak(Value(0), Value(1), Value(2), rate);
        }
        m_Filter.Run(buffer, frames, channels);
    }
    void Reset() override { m_Filter.Clear(); }

private:
    int m_Rate = 0;
    Biquad m_Filter;
};

class EchoEffect : public Effect
{
public:
    EchoEffect() : Effect(kEchoParams, 5) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        unsigned delay = std::max(1u, unsigned(Value(0) * 0.001f * rate));
        m_Lines.Ensure(delay, channels);
        float decay = Value(1), dry = Value(3), wet = Value(4);
        for (unsigned i = 0; i < frames; ++i)
        {
            float* frame = buffer + size_t(i) * channels;
            float* line = m_Lines.data.data() + size_t(m_Lines.write) * channels;
            for (int ch = 0; ch < channels; ++ch)
            {
                float echo = line[ch];
                line[ch] = frame[ch] + echo * decay;
                frame[ch] = frame[ch] * dry + echo * wet;
            }
            m_Lines.write = (m_Lines.write + 1) % m_Lines.length;
        }
    }
    void Reset() override { m_Lines.Clear(); }

private:
    DelayLines m_Lines;
};

class ChorusEffect : public Effect
{
public:
    ChorusEffect() : Effect(kChorusParams, 7) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        float depthFrames = Value(6) * Value(4) * 0.001f * rate;
        float baseFrames = Value(4) * 0.001f * rate;
        m_Lines.Ensure(unsigned(baseFrames + depthFrames) + 4, channels);
        float step = 2.0f * kPi * Value(5) / rate;
        for (unsigned i = 0; i < frames; ++i)
        {
            float* frame = buffer + size_t(i) * channels;
            float* line = m_Lines.data.data() + size_t(m_Lines.write) * channels;
            for (int ch = 0; ch < channels; ++ch)
                line[ch] = frame[ch];
            for (int ch = 0; ch < channels; ++ch)
            {
                float sum = frame[ch] * Value(0);
                for (int tap = 0; tap < 3; ++tap)
                {
                    float phase = m_Phase + tap * (2.0f * kPi / 3.0f);
                    float delay = baseFrames + depthFrames * 0.5f * (1.0f + std::sin(phase));
                    sum += m_Lines.Read(ch, std::max(delay, 1.0f)) * Value(1 + tap);
                }
                frame[ch] = sum;
            }
            m_Lines.write = (m_Lines.write + 1) % m_Lines.length;
            m_Phase += step;
            if (m_Phase > 2.0f * kPi)
                m_Phase -= 2.0f * kPi;
        }
    }
    void Reset() override
    {
        m_Lines.Clear();
        m_Phase = 0;
    }

private:
    DelayLines m_Lines;
    float m_Phase = 0;
};

class FlangeEffect : public Effect
{
public:
    FlangeEffect() : Effect(kFlangeParams, 4) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        float maxFrames = 0.01f * rate * Value(2);
        m_Lines.Ensure(unsigned(0.01f * rate) + 4, channels);
        float step = 2.0f * kPi * Value(3) / rate;
        for (unsigned i = 0; i < frames; ++i)
        {
            float* frame = buffer + size_t(i) * channels;
            float* line = m_Lines.data.data() + size_t(m_Lines.write) * channels;
            float delay = 1.0f + maxFrames * 0.5f * (1.0f + std::sin(m_Phase));
            for (int ch = 0; ch < channels; ++ch)
            {
                line[ch] = frame[ch];
                frame[ch] = frame[ch] * Value(0) + m_Lines.Read(ch, delay) * Value(1);
            }
            m_Lines.write = (m_Lines.write + 1) % m_Lines.length;
            m_Phase = std::fmod(m_Phase + step, 2.0f * kPi);
        }
    }
    void Reset() override { m_Lines.Clear(); }

private:
    DelayLines m_Lines;
    float m_Phase = 0;
};

class DistortionEffect : public Effect
{
public:
    DistortionEffect() : Effect(kDistortionParams, 1) {}
    void Process(float* buffer, unsigned frames, int channels, int) override
    {
        float level = std::min(Value(0), 0.999f);
        float k = 2.0f * level / (1.0f - level);
        for (size_t i = 0, n = size_t(frames) * channels; i < n; ++i)
            buffer[i] = (1.0f + k) * buffer[i] / (1.0f + k * std::fabs(buffer[i]));
    }
};

// A feed-forward peak compressor with a 4:1 ratio above the threshold.
class CompressorEffect : public Effect
{
public:
    CompressorEffect() : Effect(kCompressorParams, 4) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        float attack = 1.0f - std::exp(-1.0f / (Value(1) * 0.001f * rate));
        float release = 1.0f - std::exp(-1.0f / (Value(2) * 0.001f * rate));
        float threshold = std::pow(10.0f, Value(0) / 20.0f);
        float makeup = std::pow(10.0f, Value(3) / 20.0f);
        for (unsigned i = 0; i < frames; ++i)
        {
            float* frame = buffer + size_t(i) * channels;
            float peak = 0;
            for (int ch = 0; ch < channels; ++ch)
                peak = std::max(peak, std::fabs(frame[ch]));
            m_Envelope += (peak - m_Envelope) * (peak > m_Envelope ? attack : release);
            float gain = makeup;
            if (m_Envelope > threshold)
                gain *= std::pow(m_Envelope / threshold, 1.0f / kRatio - 1.0f);
            for (int ch = 0; ch < channels; ++ch)
                frame[ch] *= gain;
        }
        if (!(m_Envelope > 1e-12f) || !std::isfinite(m_Envelope))
            m_Envelope = 0;
    }
    void Reset() override { m_Envelope = 0; }

private:
    static constexpr float kRatio = 4.0f;
    float m_Envelope = 0;
};

// A Schroeder reverb: parallel damped combs tuned by decay time, then series all-passes, with
// a pre-delay; dry and wet levels in millibels.
class ReverbEffect : public Effect
{
public:
    ReverbEffect() : Effect(kReverbParams, kReverbParameterCount) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        if (rate != m_Rate || channels != m_Channels)
            Configure(rate, channels);
        float dry = MillibelsToGain(Value(kReverbDryLevel));
        float wet = MillibelsToGain(Value(kReverbRoom)) * MillibelsToGain(Value(kReverbReverbLevel)) * 0.25f;
        float reflections = MillibelsToGain(Value(kReverbRoom)) * MillibelsToGain(Value(kReverbReflectionsLevel));
        if (wet == 0.0f && reflections == 0.0f && !m_Active)
        {
            for (size_t i = 0, n = size_t(frames) * channels; i < n; ++i)
                buffer[i] *= dry;
            return;
        }
        m_Active = wet > 0.0f || reflections > 0.0f;
        float decay = Value(kReverbDecayTime);
        float damping = std::clamp(1.0f - Value(kReverbDecayHFRatio) * 0.5f, 0.0f, 0.95f) *
                        (1.0f - MillibelsToGain(Value(kReverbRoomHF)) * 0.5f);
        unsigned preDelay = std::min<unsigned>(unsigned(Value(kReverbReverbDelay) * rate), m_PreDelay.length - 1);
        unsigned reflectDelay = std::min<unsigned>(unsigned(Value(kReverbReflectionsDelay) * rate), m_PreDelay.length - 1);
        float feedback[4];
        for (int c = 0; c < 4; ++c)
            feedback[c] = std::pow(0.001f, float(m_Combs[0][c].length) / (decay * rate));
        float energy = 0;
        for (unsigned i = 0; i < frames; ++i)
        {
            float* frame = buffer + size_t(i) * channels;
            float* line = m_PreDelay.data.data() + size_t(m_PreDelay.write) * channels;
            for (int ch = 0; ch < channels; ++ch)
                line[ch] = frame[ch];
            for (int ch = 0; ch < channels; ++ch)
            {
                float input = m_PreDelay.Read(ch, float(preDelay));
                float early = m_PreDelay.Read(ch, float(reflectDelay)) * reflections;
                float sum = 0;
                for (int c = 0; c < 4; ++c)
                {
                    Comb& comb = m_Combs[ch][c];
                    float out = comb.buffer[comb.index];
                    comb.store = out * (1.0f - damping) + comb.store * damping;
                    comb.buffer[comb.index] = input + comb.store * feedback[c];
                    comb.index = (comb.index + 1) % comb.length;
                    sum += out;
                }
                for (AllPass& pass : m_AllPasses[ch])
                {
                    float delayed = pass.buffer[pass.index];
                    float out = delayed - 0.5f * sum;
                    pass.buffer[pass.index] = sum + 0.5f * delayed;
                    pass.index = (pass.index + 1) % pass.length;
                    sum = out;
                }
                float value = frame[ch] * dry + sum * wet + early;
                energy += std::fabs(sum);
                frame[ch] = value;
            }
            m_PreDelay.write = (m_PreDelay.write + 1) % m_PreDelay.length;
        }
        if (!std::isfinite(energy))
            Reset();
    }
    void Reset() override
    {
        m_PreDelay.Clear();
        for (auto& combs : m_Combs)
            for (Comb& comb : combs)
            {
                std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0f);
                comb.store = 0;
            }
        for (auto& passes : m_AllPasses)
            for (AllPass& pass : passes)
                std::fill(pass.buffer.begin(), pass.buffer.end(), 0.0f);
    }

private:
    struct Comb
    {
        DSPVector<float> buffer;
        unsigned length = 1, index = 0;
        float store = 0;
    };
    struct AllPass
    {
        DSPVector<float> buffer;
        unsigned length = 1, index = 0;
    };

    void Configure(int rate, int channels)
    {
        static const unsigned kCombTunings[4] = {1116, 1188, 1277, 1356};
        static const unsigned kAllPassTunings[2] = {556, 441};
        m_Rate = rate;
        m_Channels = std::min(channels, kMaxChannels);
        m_PreDelay.Ensure(unsigned(0.31f * rate) + 2, channels);
        for (int ch = 0; ch < kMaxChannels; ++ch)
        {
            for (int c = 0; c < 4; ++c)
            {
                m_Combs[ch][c].length = std::max(1u, (kCombTunings[c] + 23 * ch) * unsigned(rate) / 44100);
                m_Combs[ch][c].buffer.assign(m_Combs[ch][c].length, 0.0f);
                m_Combs[ch][c].index = 0;
            }
            for (int a = 0; a < 2; ++a)
            {
                m_AllPasses[ch][a].length = std::max(1u, (kAllPassTunings[a] + 23 * ch) * unsigned(rate) / 44100);
                m_AllPasses[ch][a].buffer.assign(m_AllPasses[ch][a].length, 0.0f);
                m_AllPasses[ch][a].index = 0;
            }
        }
    }

    int m_Rate = 0;
    int m_Channels = 0;
    bool m_Active = true;
    DelayLines m_PreDelay;
    Comb m_Combs[kMaxChannels][4];
    AllPass m_AllPasses[kMaxChannels][2];
};

class OscillatorEffect : public Effect
{
public:
    OscillatorEffect() : Effect(kOscillatorParams, 2) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        int wave = int(Value(0));
        float step = Value(1) / rate;
        for (unsigned i = 0; i < frames; ++i)
        {
            float value;
            switch (wave)
            {
            case 1: value = m_Phase < 0.5f ? 1.0f : -1.0f; break;
            case 2: value = 2.0f * m_Phase - 1.0f; break;
            case 4: value = 1.0f - 4.0f * std::fabs(m_Phase - 0.5f); break;
            case 5:
                m_Noise = m_Noise * 1664525u + 1013904223u;
                value = float(m_Noise >> 8) * (2.0f / 16777216.0f) - 1.0f;
                break;
            default: value = std::sin(2.0f * kPi * m_Phase); break;
            }
            for (int ch = 0; ch < channels; ++ch)
                buffer[size_t(i) * channels + ch] = value;
            m_Phase += step;
            m_Phase -= std::floor(m_Phase);
        }
    }
    void Reset() override { m_Phase = 0; }

private:
    float m_Phase = 0;
    uint32_t m_Noise = 1;
};

class TremoloEffect : public Effect
{
public:
    TremoloEffect() : Effect(kTremoloParams, 2) {}
    void Process(float* buffer, unsigned frames, int channels, int rate) override
    {
        float step = Value(0) / rate, depth = Value(1);
        for (unsigned i = 0; i < frames; ++i)
        {
            float gain = 1.0f - depth * 0.5f * (1.0f + std::sin(2.0f * kPi * m_Phase));
            for (int ch = 0; ch < channels; ++ch)
                buffer[size_t(i) * channels + ch] *= gain;
            m_Phase += step;
            m_Phase -= std::floor(m_Phase);
        }
    }

private:
    float m_Phase = 0;
};
} // namespace

Effect::Effect(const EffectParameterInfo* info, int count) : m_Info(info), m_Count(count)
{
    for (int i = 0; i < count; ++i)
        m_Values[i] = info[i].defaultValue;
}

void Effect::SetParameter(int index, float value)
{
    m_Values[index] = std::clamp(value, m_Info[index].min, m_Info[index].max);
    m_Changed = true;
}

bool Effect::TakeChanged()
{
    bool changed = m_Changed;
    m_Changed = false;
    return changed;
}

bool IsKnownDSPType(DSPType type)
{
    switch (type)
    {
    case kDSPTypeMixer: case kDSPTypeOscillator: case kDSPTypeLowPass: case kDSPTypeHighPass:
    case kDSPTypeEcho: case kDSPTypeFlange: case kDSPTypeDistortion: case kDSPTypeParamEQ:
    case kDSPTypeChorus: case kDSPTypeCompressor: case kDSPTypeSFXReverb: case kDSPTypeTremolo:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<Effect> CreateEffect(DSPType type)
{
    switch (type)
    {
    case kDSPTypeOscillator: return std::make_unique<OscillatorEffect>();
    case kDSPTypeLowPass: return std::make_unique<FilterEffect>(false);
    case kDSPTypeHighPass: return std::make_unique<FilterEffect>(true);
    case kDSPTypeEcho: return std::make_unique<EchoEffect>();
    case kDSPTypeFlange: return std::make_unique<FlangeEffect>();
    case kDSPTypeDistortion: return std::make_unique<DistortionEffect>();
    case kDSPTypeParamEQ: return std::make_unique<ParamEQEffect>();
    case kDSPTypeChorus: return std::make_unique<ChorusEffect>();
    case kDSPTypeCompressor: return std::make_unique<CompressorEffect>();
    case kDSPTypeSFXReverb: return std::make_unique<ReverbEffect>();
    case kDSPTypeTremolo: return std::make_unique<TremoloEffect>();
    default: return nullptr;
    }
}
} // namespace Velta::SoundKit
