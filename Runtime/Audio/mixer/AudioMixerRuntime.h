#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

struct AudioMixerConstant;
struct AudioMixerMemory;
struct GUID;

// The kit graph of a mixer: one channel group per mixer group, named after it, under its
// parent's; each effect's DSP in its group's chain, in the constant's order, with wet and dry
// connections where its wet level is a value; sends wired to their receives through side-chain
// buffers; a "VUFader" DSP after the effects applying the group's volume (unless an
// attenuation effect applies it); the master group held by a muted "MuteGroup" until the
// mixer's output is connected. Main thread.
// With suspension enabled the master's fader watches its output for silence, and the mixer
// stops processing once nothing has played for a second and its power is below the threshold.
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant,
                                         Velta::SoundKit::System& system, int startSnapshot,
                                         bool enableSuspend = false);
void DestroyAudioMixerMemory(AudioMixerMemory* memory, Velta::SoundKit::System& system);
// Moves the master group under output.
void ConnectMixerOutput(AudioMixerMemory& memory, Velta::SoundKit::ChannelGroup& output);
// The group's channel group; "MuteGroup" for a muted group; null for an unknown GUID.
Velta::SoundKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant,
                                                    const AudioMixerMemory& memory,
                                                    const GUID& guid);
// Marks the group muted; plug-in effects of the group see it in their state's flags.
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& memory, int groupIndex,
                   bool muted);
// Bypasses the effects that are off (wet level 0, their own or their group's bypass): plug-in
// and kit effects, and a "Send" at wet level 0; the other built-in effects always run.
void UpdateEffectBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory);
// The per-frame evaluation: the snapshot values of this frame, and every changed group volume
// and pitch sent to its fader and channel group.
// Then the suspension: resumed while a channel plays below the master group, suspended when
// the master's smoothed power is below the threshold (a power ratio) after the countdown.
void UpdateAudioMixer(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                      float deltaTime, float suspendThreshold = 0);
// True when a channel plays in the group or, recursively, in one of its subgroups.
bool IsAnyChannelPlaying(Velta::SoundKit::ChannelGroup& group);
// Stops or restarts the processing of the master group's DSP network; resuming an active
// network sets the countdown to a second of samples.
void SetMixerSuspended(AudioMixerMemory& memory, bool suspend);
