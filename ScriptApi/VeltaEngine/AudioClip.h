#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// The script-side handle of a sound asset. A clip fed by script code carries the two callbacks
// that the engine calls, on the sound thread, for samples and for seeks.
class AudioClip : public Object
{
    QUENIX_CLASS(AudioClip, Object);

public:
    // Fills the array with samples in place.
    using PCMReaderCallback = Quenix::Delegate<void(Quenix::Array<float>)>;
    // The new playback position, in samples as the sound kit gives it.
    using PCMSetPositionCallback = Quenix::Delegate<void(std::int32_t)>;

    AudioClip() = default;

    // Frees the clip's sample data; true.
    bool UnloadAudioData();

    // Called by the engine.
    void InvokePCMReaderCallback_Internal(Quenix::Array<float> data);
    void InvokePCMSetPositionCallback_Internal(std::int32_t position);

    PCMReaderCallback m_PCMReaderCallback;
    PCMSetPositionCallback m_PCMSetPositionCallback;
};

// Tells script code that the audio output changed.
class AudioSettings : public Quenix::Object
{
    QUENIX_CLASS(AudioSettings, Quenix::Object);

public:
    using AudioConfigurationChangeHandler = Quenix::Delegate<void(bool)>;

    // Called by the engine when the output configuration changed; deviceWasChanged is true when
    // the device itself did.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    static inline Quenix::Event<void(bool)> OnAudioConfigurationChanged;
};
} // namespace VeltaEngine
