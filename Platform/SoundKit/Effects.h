#pragma once

#include "Platform/SoundKit/KitMemory.h"

#include <memory>

namespace Velta::SoundKit
{
struct EffectParameterInfo
{
    const char* name;
    const char* label;
    float min;
    float max;
    float defaultValue;
};

// The processing of a built-in DSP type. Parameters are written by the main thread and read by
// the mixer thread as single floats; an effect derives what it needs from them when they change.
class Effect : public KitObject
{
public:
    virtual ~Effect() = default;
    // In place over frames x channels interleaved floats.
    virtual void Process(float* buffer, unsigned int frames, int channels, int rate) = 0;
    virtual void Reset() {}

    int ParameterCount() const { return m_Count; }
    const EffectParameterInfo& ParameterInfo(int index) const { return m_Info[index]; }
    // Values outside the range are clamped.
    void SetParameter(int index, float value);
    float GetParameter(int index) const { return m_Values[index]; }

protected:
    Effect(const EffectParameterInfo* info, int count);
    float Value(int index) const { return m_Values[index]; }
    // True once after a parameter changed (for effects that derive coefficients).
    bool TakeChanged();

    static constexpr int kMaxParameters = 16;
    static constexpr int kMaxChannels = 8;

private:
    const EffectParameterInfo* m_Info;
    int m_Count;
    float m_Values[kMaxParameters];
    volatile bool m_Changed = true;
};

// The effect of a built-in DSP type; null for types without processing (the mixer unit) and for
// unknown types (which the caller refuses).
std::unique_ptr<Effect> CreateEffect(DSPType type);
bool IsKnownDSPType(DSPType type);
} // namespace Velta::SoundKit
