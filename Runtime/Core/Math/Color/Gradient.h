#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"

#include <cstdint>

struct ColorRGBA32;
struct ColorRGBALanes4;
struct OptimizedGradient;

struct GradientColorKey
{
    ColorRGBA color; // its alpha is ignored
    float time = 0.0f;
};

struct GradientAlphaKey
{
    float alpha = 1.0f;
    float time = 0.0f;
};

enum GradientMode : int32_t
{
    kGradientModeBlend = 0, // linear between keys
    kGradientModeFixed = 1, // each key's value holds up to its time
};

// The keyed colour ramp over the times 0..1. Colour keys and alpha keys share the key storage
// (key i's r, g, b belong to colour key i, its a to alpha key i) but have their own times and
// counts. Times are 16-bit fractions: 65535 stands for 1. Keys are sorted by time.
struct Gradient
{
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kMaxTime = 65535;

    ColorRGBA m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys] = {};
    uint16_t m_AlphaTimes[kMaxKeys] = {};
    uint8_t m_NumColorKeys = 2;
    uint8_t m_NumAlphaKeys = 2;
    int32_t m_Mode = kGradientModeBlend; // 0 blend, any other value fixed

    // Two opaque white colour and alpha keys at the times 0 and 1, blend mode.
    Gradient();

    // Takes at most 8 keys, their times clamped into [0, 1], and sorts them by time (equal
    // times keep their order). Fewer than two keys (or null keys) are repaired as by
    // EnsureTwoColorKeys.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);

    // With fewer than two keys: two keys of key 0's value at the times 0 and 1.
    void EnsureTwoColorKeys();
    void EnsureTwoAlphaKeys();

    // Evaluates at four times in [0, 1]; every lane starts white and opaque, and a part with
    // fewer than two keys keeps that value. Blend interpolates linearly inside the first
    // segment whose end time is at or above a lane's time; fixed takes the first key whose
    // time is at or above it.
    void EvaluateBlend4(const float times[4], ColorRGBALanes4& out) const;
    void EvaluateFixed4(const float times[4], ColorRGBALanes4& out) const;

    // The blend or fixed evaluation by m_Mode, as bytes.
    void Evaluate4(const float times[4], ColorRGBA32 out[4]) const;

    // One time through the four-lane forms, as bytes (what line and trail vertices take).
    ColorRGBA32 EvaluateBlend32(float time) const;
    ColorRGBA32 EvaluateFixed32(float time) const;
    // Fixed when m_Mode is not 0, else blend.
    ColorRGBA32 Evaluate32(float time) const;

    void BuildOptimized(OptimizedGradient& out) const;
};
