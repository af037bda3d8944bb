#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

struct AudioMixerConstant;
struct AudioMixerMemory;
struct GUID;

// The kit graph of a mixer: one channel group per mixer group, named after it, under its
// parent's; a "VUFader" DSP on each group applying the group's volume; the master group held
// by a muted "MuteGroup" until the mixer's output is connected. Main thread.
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant,
                                         Velta::SoundKit::System& system, int startSnapshot);
void DestroyAudioMixerMemory(AudioMixerMemory* memory, Velta::SoundKit::System& system);
// Moves the master group under output.
void ConnectMixerOutput(AudioMixerMemory& memory, Velta::SoundKit::ChannelGroup& output);
// The group's channel group; "MuteGroup" for a muted group; null for an unknown GUID.
Velta::SoundKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant,
                                                    const AudioMixerMemory& memory,
                                                    const GUID& guid);
void SetGroupMuted(AudioMixerMemory& memory, int groupIndex, bool muted);
// The per-frame evaluation: the snapshot values of this frame, and every changed group volume
// and pitch sent to its fader and channel group.
void UpdateAudioMixer(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                      float deltaTime);
