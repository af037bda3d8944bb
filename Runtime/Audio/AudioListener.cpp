#include "Runtime/Audio/AudioListener.h"

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilterChain.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/TimeManager.h"

#include <vector>

TypeRecord AudioListener::s_TypeRecord;

using Velta::SoundKit::ChannelGroup;
using Velta::SoundKit::DSP;

namespace
{
const Transform* TransformOf(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}

// A vector whose length is not above 0.00001 becomes zero rather than being divided by it.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}

float CurrentInverseTimeStep()
{
    const TimeManager* time = GetTimeManagerInstance();
    return time ? CalcInvDeltaTime(time->GetDeltaTime()) : 1.0f;
}
} // namespace

std::int32_t DecideAudioVelocityUpdateMode(const Velta::Component& component)
{
    const TypeRecord* rigidbody = GetTypeRegistry()
                                      ? GetTypeRegistry()->FindTypeByName("Rigidbody",
                                                                          kFindTypeExactName)
                                      : nullptr;
    if (rigidbody == nullptr)
        return AudioListener::kVelocityFrameUpdate;
    for (const Transform* t = TransformOf(component); t != nullptr; t = t->GetParent())
    {
        const GameObject* gameObject = t->GetGameObject();
        if (gameObject && gameObject->QueryComponentOfType(*rigidbody))
            return AudioListener::kVelocityFixedUpdate;
    }
    return AudioListener::kVelocityFrameUpdate;
}

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_RegistryNode(this)
{
}

void AudioListener::DecideVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = DecideAudioVelocityUpdateMode(*this);
}

void AudioListener::RunUpdate()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityFrameUpdate)
        Update3D();
}

void AudioListener::RunFixedUpdate()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityFixedUpdate)
        Update3D();
}

Vector3f AudioListener::CurrentWorldPosition() const
{
    const Transform* transform = TransformOf(*this);
    return transform ? transform->WorldPosition() : Vector3f(0, 0, 0);
}

void AudioListener::AddToManager()
{
    m_LastPosition = CurrentWorldPosition();
    if (AudioManager* manager = GetAudioManagerPointer())
        manager->AddListener(*this);
    ApplyFilters();
    Update3D();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPointer();
    GameObject* gameObject = GetGameObject();
    ChannelGroup* group = manager ? manager->GetChannelGroup_FX_IgnoreVolume() : nullptr;
    if (group == nullptr || gameObject == nullptr)
        return;
    std::vector<DSP*> chain;
    CollectFilterDSPs(*gameObject, chain, true);
    for (DSP* dsp : chain)
    {
        if (AudioCustomFilter* filter = CustomFilterOfDSP(dsp))
        {
            if (filter->m_AttachedSource != nullptr)
            {
                WarningStringObject(kScriptFilterSharedWarning, GetInstanceID());
                continue;
            }
            filter->m_AttachedListener = this;
        }
        AUDIO_KIT_CHECK(dsp->remove());
        AUDIO_KIT_CHECK(group->addDSP(dsp, nullptr));
    }
}

void AudioListener::ReleaseFilters()
{
    if (GameObject* gameObject = GetGameObject())
        ReleaseFilterDSPs(*gameObject);
}

void AudioListener::RemoveFromManager()
{
    m_RegistryNode.Unlink();
}

void AudioListener::Update3D()
{
    const Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    const Vector3f position = transform->WorldPosition();
    m_ListenerMatrix = transform->WorldToLocalMatrix();
    m_Velocity = (position - m_LastPosition) * CurrentInverseTimeStep();
    m_Forward = NormalizedOrZero(transform->TransformVectorToWorld(Vector3f(0, 0, 1)));
    m_Up = NormalizedOrZero(transform->TransformVectorToWorld(Vector3f(0, 1, 0)));
    const AudioManager* manager = GetAudioManagerPointer();
    if (Velta::SoundKit::System* system = manager ? manager->GetKitSystem() : nullptr)
    {
        const Velta::SoundKit::Vector3 kitPosition{position.x, position.y, position.z};
        const Velta::SoundKit::Vector3 kitVelocity{m_Velocity.x, m_Velocity.y, m_Velocity.z};
        const Velta::SoundKit::Vector3 kitForward{m_Forward.x, m_Forward.y, m_Forward.z};
        const Velta::SoundKit::Vector3 kitUp{m_Up.x, m_Up.y, m_Up.z};
        AUDIO_KIT_CHECK(
            system->set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp));
    }
    m_LastPosition = position;
    if (auto* lowPass = GetGameObject()->QueryComponent<AudioLowPassFilter>())
        if (lowPass->GetDSP() && lowPass->m_LowpassLevelCustomCurve.GetKeyCount() > 0)
            lowPass->ApplyCutoff(AudioLowPassFilter::CutoffForLevel(
                lowPass->m_LowpassLevelCustomCurve.GetKey(0).value));
}
