#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"

#include <cstdint>

namespace VeltaEngine
{
class AudioClip;

// The script-side handle of a sound source; its state lives in the engine's source.
class AudioSource : public Behaviour
{
    QUENIX_CLASS(AudioSource, Behaviour);

public:
    AudioSource() = default;

    float get_volume();
    // Clamped to 0..1 by the engine.
    void set_volume(float value);
    // Infinite and NaN pitches are refused with a warning.
    void set_pitch(float value);
    Quenix::Ref<AudioClip> get_clip();
    void set_clip(const Quenix::Ref<AudioClip>& value);
    void Play();
    // The delay is in samples at 44100 a second; use PlayDelayed.
    void Play(std::uint64_t delay);
    void PlayDelayed(float delay);
    void Stop();
    void Pause();
    void UnPause();
    bool get_isPlaying();
    // A null or destroyed clip plays nothing.
    void PlayOneShot(const Quenix::Ref<AudioClip>& clip, float volumeScale);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    // Clamped to 0..256 by the engine.
    void set_priority(std::int32_t value);
};
} // namespace VeltaEngine
