#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The internal calls of the script class AudioSource; self is the source's wrapper.
void AudioSource_Play(ScriptingObject* self, std::uint64_t delay);
void AudioSource_PlayDelayed(ScriptingObject* self, float delay);
void AudioSource_PlayOneShot(ScriptingObject* self, ScriptingObject* clip, float volumeScale);
void AudioSource_Stop(ScriptingObject* self);
void AudioSource_INTERNAL_CALL_Pause(ScriptingObject* self);
void AudioSource_INTERNAL_CALL_UnPause(ScriptingObject* self);
bool AudioSource_get_isPlaying(ScriptingObject* self);
float AudioSource_get_volume(ScriptingObject* self);
void AudioSource_set_volume(ScriptingObject* self, float volume);
void AudioSource_set_pitch(ScriptingObject* self, float pitch);
ScriptingObject* AudioSource_get_clip(ScriptingObject* self);
void AudioSource_set_clip(ScriptingObject* self, ScriptingObject* clip);
void AudioSource_set_loop(ScriptingObject* self, bool loop);
void AudioSource_set_playOnAwake(ScriptingObject* self, bool playOnAwake);
void AudioSource_set_priority(ScriptingObject* self, std::int32_t priority);

// The internal call of the script class AudioClip.
bool AudioClip_UnloadAudioData(ScriptingObject* self);
