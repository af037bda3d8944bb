#include "Runtime/Audio/AudioCustomFilter.h"

#include "Platform/Quenix/Object.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioScriptThread.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/ScriptMethodSlots.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingArray.h"

#include <cstring>
#include <mutex>

using namespace Velta::SoundKit;

namespace
{
Result CustomFilterRead(DSPState* state, float* input, float* output, unsigned int frames, int inputChannels,
                        int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&userData) != kOk ||
        userData == nullptr)
        return kOk;
    static_cast<AudioCustomFilter*>(userData)->ProcessBlock(input, output, frames, inputChannels);
    return kOk;
}

// Clears the in-use flag however the block ends.
struct InUseScope
{
    explicit InUseScope(std::atomic<bool>& flag) : m_Flag(flag) { m_Flag.store(true, std::memory_order_release); }
    ~InUseScope() { m_Flag.store(false, std::memory_order_release); }
    std::atomic<bool>& m_Flag;
};
} // namespace

AudioCustomFilter::AudioCustomFilter(QuenixBehaviour& behaviour) : m_Behaviour(behaviour)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->AddCustomFilter(*this);
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPointer();
    if (m_DSP != nullptr || manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    DSPDescription description{};
    description.read = &CustomFilterRead;
    description.userdata = this;
    if (!CheckAudioKitResult(manager->GetKitSystem()->createDSP(&description, &m_DSP),
                             "Runtime/Audio/AudioCustomFilter", __LINE__,
                             "GetAudioManager().GetKitSystem()->createDSP(&dspdesc, &m_DSP)"))
    {
        m_DSP = nullptr;
        return;
    }
    SetBypass(m_SavedBypass);
    m_Domain = ScriptingDomainGet();
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    if (m_AttachedSource != nullptr)
        m_AttachedSource->Stop(true);
    AUDIO_KIT_CHECK(m_DSP->release());
    m_DSP = nullptr;
}

void AudioCustomFilter::SaveBypassAndReleaseDSP()
{
    if (m_DSP != nullptr)
        AUDIO_KIT_CHECK(m_DSP->getBypass(&m_SavedBypass));
    ReleaseDSP();
}

void AudioCustomFilter::SetBypass(bool bypass)
{
    m_SavedBypass = bypass;
    m_Bypassed.store(bypass, std::memory_order_release);
    if (m_DSP != nullptr)
        AUDIO_KIT_CHECK(m_DSP->setBypass(bypass));
}

void AudioCustomFilter::ProcessBlock(const float* input, float* output, unsigned int frames, int channels)
{
    // A disabled behaviour's DSP is bypassed, so the kit does not normally get here.
    if (m_Bypassed.load(std::memory_order_acquire))
        return;
    AudioManager* manager = GetAudioManagerPointer();
    if (manager == nullptr || channels <= 0)
        return;
    InUseScope inUse(m_InUse);
    AudioScriptThreadScope thread("Audio Mixer");
    AudioScriptBuffers& buffers = manager->GetScriptBuffers();
    std::lock_guard<std::mutex> guard(buffers.FilterLock());
    const std::int32_t count = static_cast<std::int32_t>(frames) * channels;
    ScriptingObjectPtr array = buffers.GetFilterBuffer(count);
    float* samples = array != nullptr ? static_cast<float*>(ScriptingArrayElementAddress(array.Get(), 0)) : nullptr;
    ScriptingObject* instance = m_Behaviour.GetInstance();
    const ScriptingMethod* method = m_Behaviour.CachedMethod(kSlotOnAudioFilterRead);
    if (samples == nullptr || instance == nullptr || method == nullptr)
        return;
    std::memcpy(samples, input, sizeof(float) * static_cast<std::size_t>(count));
    ManagedInvocation call = ManagedInvocation::ForTargetAndMethod(instance, method);
    call.AddArgumentTag7(array.Get());
    call.AddInt(channels);
    call.SetInstanceId(m_Behaviour.GetInstanceID());
    ScriptingObjectPtr exception;
    call.InvokeChecked(&exception);
    if (exception == nullptr)
        std::memcpy(output, samples, sizeof(float) * static_cast<std::size_t>(count));
}
