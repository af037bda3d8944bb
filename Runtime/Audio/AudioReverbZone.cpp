#include "Runtime/Audio/AudioReverbZone.h"

#include "Platform/SoundKit/Reverb3D.h"
#include "Platform/SoundKit/SoundKitResult.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord AudioReverbZone::s_TypeRecord;

using namespace Velta::SoundKit;

namespace
{
// NaN becomes the low end.
template <class T>
T ClampZoneValue(T value, T low, T high)
{
    return value >= low ? (value > high ? high : value) : low;
}
} // namespace

AudioReverbZone::AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_RegistryNode(this)
{
    PullPreset();
}

ReverbProperties AudioReverbZone::GetProperties() const
{
    ReverbProperties properties = ReverbPresetProperties(m_ReverbPreset);
    if (IsBuiltInReverbPreset(m_ReverbPreset))
        return properties;
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_Reverb;
    properties.ReverbDelay = m_ReverbDelay;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    return properties;
}

void AudioReverbZone::PullPreset()
{
    const ReverbProperties properties = GetProperties();
    m_Room = properties.Room;
    m_RoomHF = properties.RoomHF;
    m_RoomLF = properties.RoomLF;
    m_DecayTime = properties.DecayTime;
    m_DecayHFRatio = properties.DecayHFRatio;
    m_Reflections = properties.Reflections;
    m_ReflectionsDelay = properties.ReflectionsDelay;
    m_Reverb = properties.Reverb;
    m_ReverbDelay = properties.ReverbDelay;
    m_HFReference = properties.HFReference;
    m_LFReference = properties.LFReference;
    m_Diffusion = properties.Diffusion;
    m_Density = properties.Density;
}

void AudioReverbZone::Send3DAttributes()
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Vector3f position = transform ? transform->WorldPosition() : Vector3f(0, 0, 0);
    const Vector3 kitPosition{position.x, position.y, position.z};
    AUDIO_KIT_CHECK(m_KitReverb->set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance));
}

void AudioReverbZone::Apply()
{
    if (m_KitReverb == nullptr)
        return;
    Send3DAttributes();
    const ReverbProperties properties = GetProperties();
    AUDIO_KIT_CHECK(m_KitReverb->setProperties(&properties));
}

void AudioReverbZone::ActivateAfterLoad(std::int32_t awakeMode)
{
    AudioBehaviour::ActivateAfterLoad(awakeMode);
    PullPreset();
    Apply();
}

void AudioReverbZone::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_MinDistance = m_MinDistance >= 0 ? m_MinDistance : 0;
    m_MaxDistance = m_MaxDistance >= m_MinDistance ? m_MaxDistance : m_MinDistance;
    m_Room = ClampZoneValue(m_Room, -10000, 0);
    m_RoomHF = ClampZoneValue(m_RoomHF, -10000, 0);
    m_RoomLF = ClampZoneValue(m_RoomLF, -10000, 0);
    m_DecayTime = ClampZoneValue(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ClampZoneValue(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = ClampZoneValue(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = ClampZoneValue(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = ClampZoneValue(m_Reverb, -10000, 2000);
    m_ReverbDelay = ClampZoneValue(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = ClampZoneValue(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = ClampZoneValue(m_LFReference, 20.0f, 1000.0f);
    m_Diffusion = ClampZoneValue(m_Diffusion, 0.0f, 100.0f);
    m_Density = ClampZoneValue(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::ResetToDefaults()
{
    AudioBehaviour::ResetToDefaults();
    m_MinDistance = 10;
    m_MaxDistance = 15;
    m_ReverbPreset = 1;
    PullPreset();
}

void AudioReverbZone::SetupReverb()
{
    AudioManager* manager = GetAudioManagerPointer();
    if (IsAudioDisabledForProcess() || manager->GetKitSystem() == nullptr)
        return;
    System* system = manager->GetKitSystem();
    if (m_KitReverb == nullptr)
    {
        const int result = system->createReverb(&m_KitReverb);
        if (result != kOk)
        {
            ErrorString(ResultText(result));
            m_KitReverb = nullptr;
            return;
        }
    }
    AUDIO_KIT_CHECK(m_KitReverb->setActive(true));
    manager->RerouteKitReverb();
    Apply();
    AUDIO_KIT_CHECK(system->update());
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb)
        AUDIO_KIT_CHECK(m_KitReverb->release());
    m_KitReverb = nullptr;
}

void AudioReverbZone::AddToManager()
{
    SetupReverb();
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb)
        AUDIO_KIT_CHECK(m_KitReverb->setActive(false));
    m_RegistryNode.Unlink();
}

void AudioReverbZone::ReleaseBeforeDestroy()
{
    ReleaseReverb();
    m_RegistryNode.Unlink();
    AudioBehaviour::ReleaseBeforeDestroy();
}

void AudioReverbZone::RunUpdate()
{
    if (!IsAudioDisabledForProcess() && m_KitReverb)
        Send3DAttributes();
}

template <class TransferFunction>
void AudioReverbZone::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(AudioReverbZone, AudioBehaviour, TransferFields)
