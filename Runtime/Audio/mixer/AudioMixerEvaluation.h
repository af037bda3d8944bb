#pragma once

#include <cstdint>

struct AudioMixerConstant;
struct AudioMixerMemory;

// The value side of a mixer's per-frame evaluation: snapshot transitions, exposed overrides
// and which values changed since the last frame.

// (1 + 0.6822701 f + 0.31772992 f^2) x 2^i for x = i + f, x raised to at least -127.
float FastExp2(float x);
// 0 at -80 dB and below, else about 10^(dB / 20).
float DecibelToGain(float decibels);
// The value of a transition of the given type from from to to at progress t.
float TransitionValue(std::uint32_t type, float from, float to, float t);

// Sizes the memory's value arrays for the constant and starts it at the start snapshot
// (clamped into the snapshots): progress 1, every value reported changed at the first step.
void InitializeMixerValues(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                           int startSnapshot);
// Steps 1 to 4 of the evaluation: progress, snapshot values, overrides, changed flags.
void EvaluateMixerValues(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                         float deltaTime);
// After the changed values were sent: they become the previous values.
void CommitMixerValues(AudioMixerMemory& memory);

void TransitionToSnapshot(AudioMixerMemory& memory, int snapshotIndex, float time);
void SetExposedParameter(AudioMixerMemory& memory, int index, float value);
void ClearExposedParameter(AudioMixerMemory& memory, int index);
void ClearAllExposedParameters(const AudioMixerConstant& constant, AudioMixerMemory& memory);
