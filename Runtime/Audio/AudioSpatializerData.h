#pragma once

#include <cstddef>
#include <cstdint>

struct AudioEffectState;

// What a source tells its spatializer plug-in, in the record the plug-in's DSP owns (its
// effect state's spatializer data). The source writes whole floats; the plug-in reads them on
// the kit's mixer thread.
struct AudioSpatializerData
{
    // The plug-in's distance attenuation: from the distance and the source's rolloff gain, the
    // gain to use; 0 answers success.
    using DistanceAttenuation = std::int32_t (*)(AudioEffectState* state, float distance,
                                                 float rolloffGain, float* gain);

    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reserved;
    float spread;
    float stereoPan;
    DistanceAttenuation distanceAttenuation;
};
static_assert(offsetof(AudioSpatializerData, spatialBlend) == 128);
static_assert(offsetof(AudioSpatializerData, spread) == 136);
static_assert(offsetof(AudioSpatializerData, distanceAttenuation) == 144);
static_assert(sizeof(AudioSpatializerData) <= 152);
