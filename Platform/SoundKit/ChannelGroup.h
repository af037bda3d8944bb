#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

namespace Velta::SoundKit
{
// A node of the mix tree: channels and child groups are summed into the group's own mixer
// unit, which feeds the group's DSP chain (addDSP puts a DSP at the head of it), whose head
// feeds the parent group. Volume, mute and pause act on the group's output; pitch multiplies
// the frequency of every channel below it.
class ChannelGroup
{
public:
    // Moves the group's channels and child groups to the master group, then destroys it.
    // The master group cannot be released (kErrInvalidParam).
    Result release();
    Result getSystemObject(System** system);

    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    // Stops every channel in the group and below it.
    Result stop();
    // Scales how audible the group's channels count when the kit chooses which channels are
    // real; it does not change what is heard.
    Result setAudibilityFactor(float factor);
    Result getAudibilityFactor(float* factor);

    // Makes group a child of this one (taking it from its previous parent).
    Result addGroup(ChannelGroup* group);
    Result getNumGroups(int* numgroups);
    Result getGroup(int index, ChannelGroup** group);
    Result getParentGroup(ChannelGroup** group);
    // Inserts dsp at the head of the group's chain: it takes the previous head as its input.
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result getDSPHead(DSP** dsp);
    Result getNumChannels(int* numchannels);
    Result getChannel(int index, Channel** channel);
    Result getName(char* name, int namelen);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;
};
} // namespace Velta::SoundKit
