#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

#include <cstdint>

// The 27 reverb environments a zone or reverb filter can pick (0 switches reverb off); any
// other preset index is the user preset, which takes its settings from the component.
constexpr std::int32_t kReverbPresetCount = 27;
constexpr std::int32_t kReverbUserPreset = 27;

inline bool IsBuiltInReverbPreset(std::int32_t preset)
{
    return preset >= 0 && preset < kReverbPresetCount;
}

// The kit properties of a built-in preset; row 0 (reverb off) for any other index, which is
// also the template the user preset fills.
const Velta::SoundKit::ReverbProperties& ReverbPresetProperties(std::int32_t preset);
