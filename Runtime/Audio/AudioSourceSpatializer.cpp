// The spatializer plug-in of an audio source: its DSP in the source's chain, the record of
// matrices and 3D values it reads, and the distance gain it takes over from the kit.

#include "Runtime/Audio/AudioSource.h"

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSpatializerData.h"
#include "Runtime/Audio/EffectDefinitionEntry.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <cstring>

using namespace Velta::SoundKit;

void AudioSource::SetupSpatializer()
{
    if (!m_Spatialize)
    {
        ReleaseSpatializer();
        return;
    }
    AudioManager* manager = GetAudioManagerPointer();
    if (m_SpatializerDSP != nullptr || manager == nullptr || manager->IsAudioDisabled() ||
        manager->GetKitSystem() == nullptr || !manager->HasSpatializerPlugin())
        return;
    EffectDefinitionEntry* plugin = manager->FindSpatializerPlugin();
    if (plugin == nullptr)
    {
        WarningStringObject("Audio source failed to initialize audio spatializer. An audio "
                            "spatializer is specified in the audio project settings, but the "
                            "associated plugin was not found or initialized properly. Please make "
                            "sure that the selected spatializer is compatible with the target.",
                            GetInstanceID());
        return;
    }
    void* data = nullptr;
    m_SpatializerDSP = plugin->CreateDSP(*manager->GetKitSystem(), nullptr, nullptr, &data);
    if (m_SpatializerDSP == nullptr)
    {
        WarningStringObject("Audio source failed to initialize audio spatializer. Please check "
                            "that the project audio settings and make sure that the selected "
                            "spatializer is compatible with the target.",
                            GetInstanceID());
        return;
    }
    // The groups' routing that follows places the new DSP in the chain.
    m_SpatializerData = static_cast<AudioSpatializerData*>(data);
}

void AudioSource::ReleaseSpatializer()
{
    m_SpatializerData = nullptr;
    m_SpatializerChannelGain = 1;
    if (m_SpatializerDSP == nullptr)
        return;
    AUDIO_KIT_CHECK(m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
    // The dry group may carry the distance gain of spatializing after the effects.
    if (m_DryGroup)
        AUDIO_KIT_CHECK(m_DryGroup->setAudibilityFactor(1));
}

void AudioSource::SetSpatializerMix(float gain)
{
    if (m_SpatializerDSP == nullptr)
        return;
    DSPConnection* connection = nullptr;
    AUDIO_KIT_CHECK(m_SpatializerDSP->getInput(0, nullptr, &connection));
    if (connection)
        AUDIO_KIT_CHECK(connection->setMix(gain));
}

void AudioSource::UpdateSpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Matrix4x4f source = transform ? transform->LocalToWorldMatrix() : Matrix4x4f::identity;
    std::memcpy(m_SpatializerData->sourceMatrix, source.GetPtr(),
                sizeof(m_SpatializerData->sourceMatrix));
    const AudioManager* manager = GetAudioManagerPointer();
    const AudioListener* listener = manager ? manager->GetActiveListener() : nullptr;
    const float* heard = listener ? listener->GetListenerMatrix().GetPtr() : source.GetPtr();
    std::memcpy(m_SpatializerData->listenerMatrix, heard, sizeof(m_SpatializerData->listenerMatrix));
}

// After the effects the spatializer's input and the dry group's audibility carry the distance
// gain; otherwise the channels do.
float AudioSource::ApplySpatializerGain()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return 1;
    const float gain = (ComputeAttenuation() - 1) * m_SpatializerData->spatialBlend + 1;
    const bool afterEffects = m_SpatializePostEffects && !m_BypassEffects;
    SetSpatializerMix(afterEffects ? gain : 1);
    if (m_DryGroup)
        AUDIO_KIT_CHECK(m_DryGroup->setAudibilityFactor(afterEffects ? gain : 1));
    return afterEffects ? 1 : gain;
}

float AudioSource::ApplySpatializerDistance(float distance, float gain) const
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr ||
        m_SpatializerData->distanceAttenuation == nullptr)
        return gain;
    void* userData = nullptr;
    if (m_SpatializerDSP->getUserData(&userData) != kOk || userData == nullptr)
        return gain;
    float result = gain;
    if (m_SpatializerData->distanceAttenuation(static_cast<AudioEffectState*>(userData), distance,
                                               gain, &result) != 0)
        return gain;
    return result;
}
