#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"

#include <cstdint>

// The compact form of a Gradient for fast per-particle evaluation: the merged key times of
// the colour and alpha keys, the gradient's colour at each of them, and the inverse length
// of the span ending at each time.
struct OptimizedGradient
{
    static constexpr int kMaxKeys = 16;

    ColorRGBA32 m_Colors[kMaxKeys];
    float m_Times[kMaxKeys] = {};
    // Entry k (k >= 1) is 1 / (m_Times[k] - m_Times[k - 1]).
    float m_InverseDeltas[kMaxKeys] = {};
    int32_t m_KeyCount = 0; // 1..16
};
