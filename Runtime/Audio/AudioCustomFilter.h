#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <atomic>

class AudioListener;
class AudioSource;
class QuenixBehaviour;

// The script filter of a behaviour whose script has "OnAudioFilterRead": a kit DSP whose read
// callback, on the kit's mixer thread, hands every block of samples to the script and takes
// its result back. A block whose script call raised an exception passes unchanged.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(QuenixBehaviour& behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the DSP (bypassed, or with the bypass saved at the last kit shutdown) when it does
    // not exist; nothing while audio is off or without a kit.
    void CreateDSP();
    Velta::SoundKit::DSP* GetOrCreateDSP();
    Velta::SoundKit::DSP* GetDSP() const { return m_DSP; }
    // Stops a source that plays the DSP, then releases the DSP.
    void ReleaseDSP();
    // The kit shutdown keeps the bypass and releases the DSP; the next DSP takes the bypass.
    void SaveBypassAndReleaseDSP();
    // Bypasses the DSP (nothing without one) and records whether the behaviour takes blocks.
    void SetBypass(bool bypass);

    QuenixBehaviour& GetBehaviour() const { return m_Behaviour; }
    bool IsInUse() const { return m_InUse.load(std::memory_order_acquire); }

    AudioSource* m_AttachedSource = nullptr;
    AudioListener* m_AttachedListener = nullptr;
    AudioRegistryNode<AudioCustomFilter> m_RegistryNode{this};

    // The DSP's read callback, on the kit's mixer thread: the script gets the block in the
    // filter array and its result goes to the output, which holds the input when called.
    void ProcessBlock(const float* input, float* output, unsigned int frames, int channels);

private:

    ScriptingDomain* m_Domain = nullptr;
    Velta::SoundKit::DSP* m_DSP = nullptr;
    QuenixBehaviour& m_Behaviour;
    std::atomic<bool> m_InUse{false};
    std::atomic<bool> m_Bypassed{true};
    bool m_SavedBypass = true;
};
