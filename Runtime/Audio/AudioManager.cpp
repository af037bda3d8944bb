#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>

TypeRecord AudioManager::s_TypeRecord;

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void AudioManager::ReleaseBeforeDestroy()
{
    m_Listeners.Clear();
    m_Mixers.Clear();
    GlobalGameManager::ReleaseBeforeDestroy();
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.Add(listener.m_RegistryNode);
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    m_Mixers.Add(mixer.m_RegistryNode);
}

void AudioManager::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    m_Volume = 1;
    m_RolloffScale = 1;
    m_DopplerFactor = 1;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin = basic_string();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
}

void AudioManager::CheckConsistency()
{
    // The clamps also catch NaN: std::clamp of a NaN keeps it, so test explicitly.
    auto clampFloat = [](float value, float low, float high) {
        return value >= low ? std::min(value, high) : low;
    };
    m_Volume = clampFloat(m_Volume, 0, 1);
    m_RolloffScale = clampFloat(m_RolloffScale, 0, 10);
    m_DopplerFactor = clampFloat(m_DopplerFactor, 0, 10);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

template <class TransferFunction>
void AudioManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioManager, GlobalGameManager, TransferFields)

AudioManager* GetAudioManagerPointer()
{
    return static_cast<AudioManager*>(ManagerFromSlot(kAudioManagerSlot));
}

bool IsAudioDisabledForProcess()
{
    const AudioManager* manager = GetAudioManagerPointer();
    return manager == nullptr || manager->IsAudioDisabled();
}
