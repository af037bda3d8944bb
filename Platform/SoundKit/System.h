#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

namespace Velta::SoundKit
{
// Routes the kit's own allocations (sample data, stream buffers, DSP buffers, objects) through
// the host's callbacks. Call before SystemCreate; pool arguments must be null/0. typeflags
// selects the memory types that go to the callbacks; the others use the C heap.
Result MemoryInitialize(void* poolmem, int poollen, MemoryAllocCallback useralloc,
                        MemoryReallocCallback userrealloc, MemoryFreeCallback userfree,
                        MemoryType typeflags);

// The kit's debug level; this build keeps the value and prints nothing.
Result DebugGetLevel(unsigned int* level);
Result DebugSetLevel(unsigned int level);

// Creates a system object; it does nothing audible until init.
Result SystemCreate(System** system);

// The kit's root object: output, format, mixing, and the factory of every other kit object.
// Every operation runs on the host's main thread unless its comment says otherwise.
class System
{
public:
    // Closes and destroys the system and everything created on it.
    Result release();

    // Set-up before init.
    Result setOutput(OutputType output);
    Result getOutput(OutputType* output);
    // The file the WAV outputs write; "velta-mix.wav" when never set. continueFile (a restart
    // of the output) goes on after the mix a WAV output wrote to the file before, when its
    // format is the same; a file of another format is kept beside it under a numbered name.
    Result setOutputFile(const char* path, bool continueFile = false);
    Result getNumDrivers(int* numdrivers);
    Result getDriverInfo(int id, char* name, int namelen, Guid* guid);
    Result getDriverCaps(int id, unsigned int* caps, int* controlpaneloutputrate,
                         SpeakerMode* controlpanelspeakermode);
    Result setDriver(int driver);
    Result getDriver(int* driver);
    Result setSoftwareChannels(int numsoftwarechannels);
    Result getSoftwareChannels(int* numsoftwarechannels);
    Result setSoftwareFormat(int samplerate, SoundFormat format, int numoutputchannels,
                             int maxinputchannels, ResampleMethod resamplemethod);
    Result getSoftwareFormat(int* samplerate, SoundFormat* format, int* numoutputchannels,
                             int* maxinputchannels, ResampleMethod* resamplemethod, int* bits);
    Result setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    Result getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    Result setFileSystem(FileOpenCallback useropen, FileCloseCallback userclose,
                         FileReadCallback userread, FileSeekCallback userseek,
                         FileAsyncReadCallback userasyncread,
                         FileAsyncCancelCallback userasynccancel, int blockalign);
    Result setSpeakerMode(SpeakerMode speakermode);
    Result getSpeakerMode(SpeakerMode* speakermode);
    Result setStreamBufferSize(unsigned int filebuffersize, TimeUnit filebuffersizetype);
    Result getStreamBufferSize(unsigned int* filebuffersize, TimeUnit* filebuffersizetype);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(Rolloff3DCallback callback);
    Result getVersion(unsigned int* version);

    // Starts the output and the mixer thread. maxchannels is the number of channels that may
    // play at once (real and virtual); the software channel count is how many are mixed.
    // A failing output device answers kErrOutputInit.
    Result init(int maxchannels, unsigned int flags, void* extradriverdata);
    // Stops the mixer thread and the output; releases every sound, group, DSP and reverb made
    // on the system. The system can be initialised again.
    Result close();
    // Once a frame on the main thread: delivers channel and system callbacks, updates 3D
    // state and virtual voices. Non-realtime outputs mix one DSP buffer here.
    Result update();
    // Non-realtime outputs only: mixes the given number of DSP buffers now.
    Result mixBlocks(unsigned int count);

    // 3D.
    Result set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    Result get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    Result set3DListenerAttributes(int listener, const Vector3* pos, const Vector3* vel,
                                   const Vector3* forward, const Vector3* up);
    Result get3DListenerAttributes(int listener, Vector3* pos, Vector3* vel, Vector3* forward,
                                   Vector3* up);
    // The reverb heard where no 3D reverb reaches the listener.
    Result setReverbAmbientProperties(const ReverbProperties* prop);
    Result getReverbAmbientProperties(ReverbProperties* prop);

    // Factories.
    Result createSound(const char* name_or_data, Mode mode, CreateSoundInfo* exinfo,
                       Sound** sound);
    Result createStream(const char* name_or_data, Mode mode, CreateSoundInfo* exinfo,
                        Sound** sound);
    Result createChannelGroup(const char* name, ChannelGroup** channelgroup);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(DSPType type, DSP** dsp);
    Result createReverb(Reverb3D** reverb);

    // Playback. A new channel starts in its sound's default state, in the master group.
    Result playSound(ChannelIndex channelid, Sound* sound, bool paused, Channel** channel);
    Result playDSP(ChannelIndex channelid, DSP* dsp, bool paused, Channel** channel);
    Result getChannelsPlaying(int* channels);
    Result getMasterChannelGroup(ChannelGroup** channelgroup);

    // The DSP clock: sample frames mixed since init, split in two 32-bit words.
    Result getDSPClock(unsigned int* hi, unsigned int* lo);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    System() = default;
    ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
};
} // namespace Velta::SoundKit
