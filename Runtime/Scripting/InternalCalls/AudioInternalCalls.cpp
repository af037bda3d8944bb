#include "Runtime/Scripting/InternalCalls/AudioInternalCalls.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceScriptCalls.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
AudioSource& Source(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->IsDerivedFrom(AudioSource::s_TypeRecord))
        ThrowNullReferenceException();
    return static_cast<AudioSource&>(*native);
}

// A clip argument: null for null or for an object that is no clip.
AudioClip* ClipOf(ScriptingObject* clip)
{
    Object* native = ManagedObjectNativePointer(clip);
    return native && native->IsDerivedFrom(AudioClip::s_TypeRecord) ? static_cast<AudioClip*>(native)
                                                                   : nullptr;
}
} // namespace

void AudioSource_Play(ScriptingObject* self, std::uint64_t delay)
{
    AudioSourceScriptPlay(Source(self), delay);
}

void AudioSource_PlayDelayed(ScriptingObject* self, float delay)
{
    AudioSourceScriptPlayDelayed(Source(self), delay);
}

void AudioSource_PlayOneShot(ScriptingObject* self, ScriptingObject* clip, float volumeScale)
{
    AudioSource& source = Source(self);
    if (AudioClip* oneShot = ClipOf(clip))
        source.PlayOneShot(oneShot, volumeScale);
}

void AudioSource_Stop(ScriptingObject* self)
{
    Source(self).Stop(true);
}

void AudioSource_INTERNAL_CALL_Pause(ScriptingObject* self)
{
    Source(self).Pause();
}

void AudioSource_INTERNAL_CALL_UnPause(ScriptingObject* self)
{
    Source(self).UnPause();
}

bool AudioSource_get_isPlaying(ScriptingObject* self)
{
    return Source(self).IsPlaying();
}

float AudioSource_get_volume(ScriptingObject* self)
{
    return Source(self).m_Volume;
}

void AudioSource_set_volume(ScriptingObject* self, float volume)
{
    Source(self).SetVolume(volume);
}

void AudioSource_set_pitch(ScriptingObject* self, float pitch)
{
    AudioSourceScriptSetPitch(Source(self), pitch);
}

ScriptingObject* AudioSource_get_clip(ScriptingObject* self)
{
    AudioClip* clip = Source(self).m_AudioClip;
    return GetOrCreateManagedWrapper(clip);
}

void AudioSource_set_clip(ScriptingObject* self, ScriptingObject* clip)
{
    Source(self).SetClip(ClipOf(clip));
}

void AudioSource_set_loop(ScriptingObject* self, bool loop)
{
    Source(self).SetLoop(loop);
}

void AudioSource_set_playOnAwake(ScriptingObject* self, bool playOnAwake)
{
    Source(self).SetPlayOnAwake(playOnAwake);
}

void AudioSource_set_priority(ScriptingObject* self, std::int32_t priority)
{
    Source(self).SetPriority(priority);
}

bool AudioClip_UnloadAudioData(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->IsDerivedFrom(AudioClip::s_TypeRecord))
        ThrowNullReferenceException();
    return static_cast<AudioClip*>(native)->UnloadAudioData();
}

namespace
{
const InternalCallEntry kAudioInternalCalls[] = {
    VELTA_INTERNAL_CALL("AudioClip", "UnloadAudioData", AudioClip_UnloadAudioData),
    VELTA_INTERNAL_CALL("AudioSource", "Play", AudioSource_Play),
    VELTA_INTERNAL_CALL("AudioSource", "PlayDelayed", AudioSource_PlayDelayed),
    VELTA_INTERNAL_CALL("AudioSource", "PlayOneShot", AudioSource_PlayOneShot),
    VELTA_INTERNAL_CALL("AudioSource", "Stop", AudioSource_Stop),
    VELTA_INTERNAL_CALL("AudioSource", "INTERNAL_CALL_Pause", AudioSource_INTERNAL_CALL_Pause),
    VELTA_INTERNAL_CALL("AudioSource", "INTERNAL_CALL_UnPause", AudioSource_INTERNAL_CALL_UnPause),
    VELTA_INTERNAL_CALL("AudioSource", "get_isPlaying", AudioSource_get_isPlaying),
    VELTA_INTERNAL_CALL("AudioSource", "get_volume", AudioSource_get_volume),
    VELTA_INTERNAL_CALL("AudioSource", "set_volume", AudioSource_set_volume),
    VELTA_INTERNAL_CALL("AudioSource", "set_pitch", AudioSource_set_pitch),
    VELTA_INTERNAL_CALL("AudioSource", "get_clip", AudioSource_get_clip),
    VELTA_INTERNAL_CALL("AudioSource", "set_clip", AudioSource_set_clip),
    VELTA_INTERNAL_CALL("AudioSource", "set_loop", AudioSource_set_loop),
    VELTA_INTERNAL_CALL("AudioSource", "set_playOnAwake", AudioSource_set_playOnAwake),
    VELTA_INTERNAL_CALL("AudioSource", "set_priority", AudioSource_set_priority),
};
} // namespace

void RegisterAudioInternalCalls()
{
    ScriptingAddInternalCalls(kAudioInternalCalls);
}
