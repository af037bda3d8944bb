#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"

namespace Velta::SoundKit
{
// Decoded or decodable audio: a sample in memory, a stream decoded while it plays, or a
// container whose sub-sounds are the playable parts. A non-blocking sound answers kErrNotReady
// to everything but getOpenState, getUserData and release until it is ready.
class Sound
{
public:
    // A sound still opening on the loader thread cannot be released: kErrNotReady.
    Result release();
    Result getSystemObject(System** system);

    Result getOpenState(OpenState* openstate, unsigned int* percentbuffered, bool* starving,
                        bool* diskbusy);
    Result getNumSubSounds(int* numsubsounds);
    Result getSubSound(int index, Sound** subsound);
    Result getName(char* name, int namelen);
    Result getLength(unsigned int* length, TimeUnit lengthtype);
    Result getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result setDefaults(float frequency, float volume, float pan, int priority);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result setMode(Mode mode);
    Result getMode(Mode* mode);
    // Loop region in kTimeUnitPCM or kTimeUnitMs; the end is inclusive.
    Result setLoopPoints(unsigned int loopstart, TimeUnit loopstarttype, unsigned int loopend,
                         TimeUnit loopendtype);
    Result getLoopPoints(unsigned int* loopstart, TimeUnit loopstarttype, unsigned int* loopend,
                         TimeUnit loopendtype);
    // -1 loops for ever, 0 plays once, n repeats n more times.
    Result setLoopCount(int loopcount);
    Result getLoopCount(int* loopcount);

    // Decoded PCM as 32-bit floats, interleaved, from the read position on (streams and
    // kModeOpenOnly sounds; samples read from their data). read = bytes written; kErrFileEOF
    // once nothing is left.
    Result readData(void* buffer, unsigned int lenbytes, unsigned int* read);
    Result seekData(unsigned int pcm);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    Sound() = default;
    ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
};
} // namespace Velta::SoundKit
