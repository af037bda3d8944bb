#pragma once

#include <cstdint>

class AudioSource;

// The conversions of the script API's AudioSource calls before they reach the source.

// "Play" with a delay in samples of 44.1 kHz (deprecated; a warning when it is not 0).
void AudioSourceScriptPlay(AudioSource& source, std::uint64_t delaySamples);
// "PlayDelayed": a negative delay counts as 0.
void AudioSourceScriptPlayDelayed(AudioSource& source, float delaySeconds);
// "set_pitch": infinite and NaN pitches are refused with a warning.
void AudioSourceScriptSetPitch(AudioSource& source, float pitch);
