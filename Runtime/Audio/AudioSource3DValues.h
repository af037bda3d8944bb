#pragma once

#include <cstdint>

// The 3D values of an audio source at one place, which its channels' 3D update hands to the kit.
struct AudioSource3DValues
{
    float distance = 0;
    // The distance gain of the rolloff (the kit's rolloff callback answers it).
    float rolloffGain = 1;
    float spatialBlend = 0;
    float spreadDegrees = 0;
    float stereoPan = 0;
    // Millibels of the reverb zone send; -10000 is silent.
    std::int32_t reverbRoomLevel = -10000;
    float dopplerPitch = 1;
    // The cutoff of the game object's low-pass filter, or -1 without one.
    float lowPassCutoff = -1;
};
