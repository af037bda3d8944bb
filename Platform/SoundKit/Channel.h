#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

namespace Velta::SoundKit
{
// One playback of a sound or a DSP. A channel is real (mixed) or virtual (followed in time but
// not heard) as the system's software channel count, priorities and audibility decide. Once it
// has ended every call answers kErrInvalidHandle. NaN or infinite arguments answer
// kErrInvalidParam and leave the previous value.
class Channel
{
public:
    Result getSystemObject(System** system);
    // Ends the channel now; its end callback runs inside this call.
    Result stop();

    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency); // Hz; negative plays backwards
    Result getFrequency(float* frequency);
    Result setPan(float pan); // -1 left .. 1 right
    Result getPan(float* pan);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int priority); // 0 most important .. 256 least; 128 by default
    Result getPriority(int* priority);
    Result setMode(Mode mode); // loop and 2D/3D bits
    Result getMode(Mode* mode);
    Result setLoopCount(int loopcount);
    Result getLoopCount(int* loopcount);
    Result setPosition(unsigned int position, TimeUnit postype);
    Result getPosition(unsigned int* position, TimeUnit postype);
    Result setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo);
    Result getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo);
    Result setChannelGroup(ChannelGroup* channelgroup);
    Result getChannelGroup(ChannelGroup** channelgroup);
    Result setCallback(ChannelCallback callback);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

    // 3D.
    Result set3DAttributes(const Vector3* pos, const Vector3* vel);
    Result get3DAttributes(Vector3* pos, Vector3* vel);
    Result set3DConeOrientation(Vector3* orientation);
    Result get3DConeOrientation(Vector3* orientation);
    // Angles in degrees; outside the outer angle the volume is outsidevolume.
    Result set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    Result get3DConeSettings(float* insideconeangle, float* outsideconeangle,
                             float* outsidevolume);
    Result set3DDopplerLevel(float level); // 0..5
    Result get3DDopplerLevel(float* level);
    Result set3DMinMaxDistance(float mindistance, float maxdistance);
    Result get3DMinMaxDistance(float* mindistance, float* maxdistance);
    Result set3DPanLevel(float level); // 0 = 2D pan only .. 1 = 3D pan only
    Result get3DPanLevel(float* level);
    Result set3DSpread(float angle); // degrees 0..360
    Result get3DSpread(float* angle);
    Result setReverbProperties(const ReverbChannelProperties* prop);
    Result getReverbProperties(ReverbChannelProperties* prop);

    // Queries. A channel whose end has not been delivered yet still answers.
    Result isPlaying(bool* isplaying);
    Result isVirtual(bool* isvirtual);
    // The gain the channel would have in the mix (volume, groups, rolloff, cone).
    Result getAudibility(float* audibility);
    Result getCurrentSound(Sound** sound);

protected:
    Channel() = default;
    ~Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
};
} // namespace Velta::SoundKit
