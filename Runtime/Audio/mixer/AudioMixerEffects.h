#pragma once

#include <cstdint>

struct AudioEffectDefinition;
struct AudioEffectState;
struct AudioMixerFaderState;

// The mixer's own effects, as effect definitions the definition adapter turns into kit DSPs:
// the group fader ("VUFader") and the attenuation effect, the "Send" and "Receive" pair that
// carries signal through a side-chain buffer, and the ducking compressor. Their process
// functions run on the kit's mixer thread, allocate nothing and make one pass over a block.
const AudioEffectDefinition& FaderEffectDefinition();
const AudioEffectDefinition& AttenuationEffectDefinition();
const AudioEffectDefinition& SendEffectDefinition();
const AudioEffectDefinition& ReceiveEffectDefinition();
const AudioEffectDefinition& DuckingEffectDefinition();

// The smoothing of a fader's output power for the sample rate: 99 % of a change in 0.3 s.
void InitFaderState(AudioMixerFaderState& state, std::uint32_t sampleRate);
// The per-sample coefficient that covers the fraction a of a change in n samples.
float TimeCoefficient(float fraction, float samples);
float FastLog2(float y);

// The ducking effect's data: the detector's envelope, the last gain and the parameters.
struct DuckingData
{
    float envelope;
    float gain;
    float parameters[7];
};
