#include "Runtime/Audio/AudioModule.h"

#include "Platform/SoundKit/DSP.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioDataStream.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptCallbackTable.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Player/PlayerLoop.h"

#include <new>

namespace
{
AudioModule* g_Module = nullptr;

void AudioFixedUpdateSlot()
{
    if (IsWorldPlayingThisFrame() && g_Module)
        g_Module->FixedUpdate();
}

void AudioUpdateSlot()
{
    if (g_Module)
        g_Module->Update();
}
} // namespace

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->SetListenerPause(paused);
}

void AudioModule::SetPlayerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->SetPlayerPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->Update();
}

bool AudioModule::IsAudioDisabled()
{
    return IsAudioDisabledForProcess();
}

void AudioModule::ApplyAudioSettings(std::int32_t awakeMode)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->ActivateAfterLoad(awakeMode);
}

bool AudioModule::SelectOutputDevice(const std::uint8_t* guid)
{
    AudioManager* manager = GetAudioManagerPointer();
    return manager && manager->SelectDriverByGuid(guid);
}

void AudioModule::SetPreferredOutputDevice(const std::uint8_t* guid)
{
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->SetRequestedDriverGuid(guid);
}

int AudioModule::GetOutputDeviceCount()
{
    const AudioManager* manager = GetAudioManagerPointer();
    return manager ? manager->GetDriverCount() : 0;
}

Velta::SoundKit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter ? filter->GetOrCreateDSP() : nullptr;
}

AudioCustomFilter* AudioModule::CreateCustomFilter(QuenixBehaviour* behaviour)
{
    if (behaviour == nullptr)
        return nullptr;
    void* memory = LabelAllocate(sizeof(AudioCustomFilter), alignof(AudioCustomFilter), kMemAudio, 0, __FILE__,
                                 __LINE__);
    return new (memory) AudioCustomFilter(*behaviour);
}

void AudioModule::DestroyCustomFilter(AudioCustomFilter* filter)
{
    if (filter == nullptr)
        return;
    filter->~AudioCustomFilter();
    LabelFree(filter, kMemAudio);
}

Velta::SoundKit::DSP* AudioModule::GetExistingCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter ? filter->GetDSP() : nullptr;
}

void AudioModule::SetDSPBypass(Velta::SoundKit::DSP* dsp, bool bypass)
{
    AudioManager* manager = GetAudioManagerPointer();
    if (dsp == nullptr || manager == nullptr)
        return;
    if (AudioCustomFilter* filter = manager->FindCustomFilter(*dsp))
        filter->SetBypass(bypass);
    else
        AUDIO_KIT_CHECK(dsp->setBypass(bypass));
}

AudioClip* AudioModule::CreateStreamedClip(std::unique_ptr<AudioDataStream> stream, const char* url,
                                           std::int32_t type, bool streamed, bool compressed)
{
    auto* clip = static_cast<AudioClip*>(ProduceObject(AudioClip::s_TypeRecord, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->ResetToDefaults();
    if (clip->InitStream(std::move(stream), url, type, streamed, compressed))
        return clip;
    DeleteObjectAndFree(clip);
    return nullptr;
}

bool AudioModule::IsStreamableAudioURL(const char* url)
{
    return ::IsStreamableAudioURL(url);
}

void InitializeAudioModuleInterface()
{
    if (g_Module)
        return;
    void* memory = LabelAllocate(sizeof(AudioModule), 16, kMemAudio, 0, __FILE__, __LINE__);
    g_Module = new (memory) AudioModule();
    SetIAudioInterface(g_Module);
    PlayerLoopSlotTable[kAudioFixedUpdateSlot] = &AudioFixedUpdateSlot;
    PlayerLoopSlotTable[kAudioUpdateSlot] = &AudioUpdateSlot;
}

void CleanupAudioModuleInterface()
{
    ResetScriptCallbackTable();
    if (!g_Module)
        return;
    PlayerLoopSlotTable[kAudioFixedUpdateSlot] = nullptr;
    PlayerLoopSlotTable[kAudioUpdateSlot] = nullptr;
    SetIAudioInterface(nullptr);
    g_Module->~AudioModule();
    LabelFree(g_Module, kMemAudio);
    g_Module = nullptr;
}
