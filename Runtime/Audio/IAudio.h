#pragma once

#include <cstdint>
#include <memory>

class AudioClip;
class AudioCustomFilter;
class AudioDataStream;
class QuenixBehaviour;
namespace Velta::SoundKit
{
class DSP;
}

// The audio module's interface to the rest of the engine; its one implementation is
// AudioModule, published through GetIAudioInterface while the module runs. The instance is
// freed as plain memory: the interface has no virtual destructor.
class IAudio
{
public:
    virtual void SetListenerPause(bool paused) = 0;
    virtual void SetPlayerPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual bool IsAudioDisabled() = 0;
    // Script filters of behaviours with "OnAudioFilterRead", made, released and bypassed by
    // the behaviour code.
    virtual Velta::SoundKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(QuenixBehaviour* behaviour) = 0;
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual Velta::SoundKit::DSP* GetExistingCustomFilterDSP(AudioCustomFilter* filter) = 0;
    // The kit's bypass of the DSP; a script filter's DSP also tells its filter.
    virtual void SetDSPBypass(Velta::SoundKit::DSP* dsp, bool bypass) = 0;
    // A new clip fed from a download's data stream (type 0: from url's extension); on failure
    // the stream and the clip are destroyed and the answer is null.
    virtual AudioClip* CreateStreamedClip(std::unique_ptr<AudioDataStream> stream, const char* url,
                                          std::int32_t type, bool streamed, bool compressed) = 0;
    // True when url's extension names a known audio type other than MPEG.
    virtual bool IsStreamableAudioURL(const char* url) = 0;
    // Runs the audio manager's settings step with that awake mode, applying changed settings.
    virtual void ApplyAudioSettings(std::int32_t awakeMode) = 0;
    // Output devices by their 16-byte identities; null or zero means the first one.
    virtual bool SelectOutputDevice(const std::uint8_t* guid) = 0;
    virtual void SetPreferredOutputDevice(const std::uint8_t* guid) = 0;
    virtual int GetOutputDeviceCount() = 0;

protected:
    ~IAudio() = default;
};
