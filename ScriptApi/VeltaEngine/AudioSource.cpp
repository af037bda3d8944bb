#include "ScriptApi/VeltaEngine/AudioSource.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AudioClip.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
float AudioSource::get_volume()
{
    return InternalCall<"VeltaEngine.AudioSource::get_volume()", float(Quenix::Object*)>::Invoke(this);
}

void AudioSource::set_volume(float value)
{
    InternalCall<"VeltaEngine.AudioSource::set_volume(System.Single)", void(Quenix::Object*, float)>::Invoke(
        this, value);
}

void AudioSource::set_pitch(float value)
{
    InternalCall<"VeltaEngine.AudioSource::set_pitch(System.Single)", void(Quenix::Object*, float)>::Invoke(
        this, value);
}

Quenix::Ref<AudioClip> AudioSource::get_clip()
{
    // The engine hands out its wrapper of the clip, which it keeps alive itself.
    Quenix::Object* clip =
        InternalCall<"VeltaEngine.AudioSource::get_clip()", Quenix::Object*(Quenix::Object*)>::Invoke(this);
    return Quenix::Ref<AudioClip>(static_cast<AudioClip*>(clip));
}

void AudioSource::set_clip(const Quenix::Ref<AudioClip>& value)
{
    InternalCall<"VeltaEngine.AudioSource::set_clip(VeltaEngine.AudioClip)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

void AudioSource::Play()
{
    Play(0);
}

void AudioSource::Play(std::uint64_t delay)
{
    InternalCall<"VeltaEngine.AudioSource::Play(System.UInt64)", void(Quenix::Object*, std::uint64_t)>::Invoke(
        this, delay);
}

void AudioSource::PlayDelayed(float delay)
{
    InternalCall<"VeltaEngine.AudioSource::PlayDelayed(System.Single)", void(Quenix::Object*, float)>::Invoke(
        this, delay);
}

void AudioSource::Stop()
{
    InternalCall<"VeltaEngine.AudioSource::Stop()", void(Quenix::Object*)>::Invoke(this);
}

void AudioSource::Pause()
{
    InternalCall<"VeltaEngine.AudioSource::INTERNAL_CALL_Pause(VeltaEngine.AudioSource)",
                 void(Quenix::Object*)>::Invoke(this);
}

void AudioSource::UnPause()
{
    InternalCall<"VeltaEngine.AudioSource::INTERNAL_CALL_UnPause(VeltaEngine.AudioSource)",
                 void(Quenix::Object*)>::Invoke(this);
}

bool AudioSource::get_isPlaying()
{
    return InternalCall<"VeltaEngine.AudioSource::get_isPlaying()", bool(Quenix::Object*)>::Invoke(this);
}

void AudioSource::PlayOneShot(const Quenix::Ref<AudioClip>& clip, float volumeScale)
{
    InternalCall<"VeltaEngine.AudioSource::PlayOneShot(VeltaEngine.AudioClip,System.Single)",
                 void(Quenix::Object*, Quenix::Object*, float)>::Invoke(this, clip.Get(), volumeScale);
}

void AudioSource::set_loop(bool value)
{
    InternalCall<"VeltaEngine.AudioSource::set_loop(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    InternalCall<"VeltaEngine.AudioSource::set_playOnAwake(System.Boolean)",
                 void(Quenix::Object*, bool)>::Invoke(this, value);
}

void AudioSource::set_priority(std::int32_t value)
{
    InternalCall<"VeltaEngine.AudioSource::set_priority(System.Int32)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this, value);
}

const Quenix::ClassInfo& AudioSource::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AudioSource>("VeltaEngine", "AudioSource");
    return info;
}
} // namespace VeltaEngine
