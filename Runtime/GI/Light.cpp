#include "Runtime/GI/Light.h"

#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include <algorithm>

TypeRecord Light::s_TypeRecord;

// The enabled lights: joining puts a light at the front, scans run from the back, so the scan
// order is the order in which lights (last) joined. Constant-initialised.
struct LightList
{
    Light* front = nullptr;
    Light* back = nullptr;

    void PushFront(Light& light)
    {
        Unlink(light);
        light.m_Previous = nullptr;
        light.m_Next = front;
        if (front != nullptr)
            front->m_Previous = &light;
        else
            back = &light;
        front = &light;
    }
    void Unlink(Light& light)
    {
        if (light.m_Previous != nullptr)
            light.m_Previous->m_Next = light.m_Next;
        else if (front == &light)
            front = light.m_Next;
        if (light.m_Next != nullptr)
            light.m_Next->m_Previous = light.m_Previous;
        else if (back == &light)
            back = light.m_Previous;
        light.m_Previous = light.m_Next = nullptr;
    }
};

namespace
{
LightList s_Lights;

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}
} // namespace

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_SharedData(SharedLightData::Create(label))
{
}

Light::~Light()
{
    s_Lights.Unlink(*this);
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

void Light::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleTransformChanged, &MessageParameterTypes::Int);
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterRenamedField("Light", "m_Color", "m_ColorFilter");
}

void Light::CleanupClass() {}

SharedLightData& Light::GetWritableLightData()
{
    UnshareLightData();
    return *m_SharedData;
}

SharedLightData* Light::AcquireLightData() const
{
    m_SharedData->Retain();
    return m_SharedData;
}

void Light::UnshareLightData()
{
    if (m_SharedData->RefCount() == 1)
        return;
    SharedLightData* copy = SharedLightData::CreateCopy(*m_SharedData, m_SharedData->GetMemoryLabel());
    m_SharedData->Release();
    m_SharedData = copy;
}

void Light::RefreshLightData()
{
    UnshareLightData();
    m_SharedData->m_HasCookie = m_SharedData->m_Cookie != 0 ? 1 : 0;
    m_SharedData->Precalc();
}

void Light::UpdateTransformFromGameObject()
{
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    if (transform != nullptr)
        m_SharedData->UpdateTransform(transform->LocalToWorldMatrixNoScale());
}

void Light::OnTransformChanged()
{
    if (!IsAddedToManager())
        return;
    UnshareLightData();
    UpdateTransformFromGameObject();
    RefreshLightData();
}

void Light::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    UnshareLightData();
    m_SharedData->m_OwnerId = GetInstanceID();
    GameObject* gameObject = GetGameObject();
    if ((awakeMode & 1) == 0 && GetEnabled() && gameObject != nullptr &&
        gameObject->IsActiveInHierarchy())
        UpdateTransformFromGameObject();
    RefreshLightData();
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    UnshareLightData();
    m_SharedData->CheckConsistency();
}

void Light::ResetToDefaults()
{
    UnshareLightData();
    m_SharedData->ResetToDefaults();
}

void Light::ReleaseBeforeDestroy()
{
    if (m_SharedData == nullptr)
        return;
    m_SharedData->RemoveAllCommandBuffers();
    m_SharedData->Release();
    m_SharedData = nullptr;
}

void Light::AddToManager()
{
    UnshareLightData();
    UpdateTransformFromGameObject();
    s_Lights.PushFront(*this);
}

void Light::RemoveFromManager()
{
    s_Lights.Unlink(*this);
}

Light* Light::FirstInList()
{
    return s_Lights.back;
}

Light* Light::NextInList() const
{
    return m_Previous;
}

void Light::SetColor(float r, float g, float b, float a)
{
    UnshareLightData();
    m_SharedData->m_Color[0] = r;
    m_SharedData->m_Color[1] = g;
    m_SharedData->m_Color[2] = b;
    m_SharedData->m_Color[3] = a;
    RefreshLightData();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_SharedData->m_Intensity = std::max(intensity, 0.0f);
    RefreshLightData();
}

void Light::SetShadowStrength(float strength)
{
    UnshareLightData();
    m_SharedData->m_Shadows.m_Strength = std::clamp(strength, 0.0f, 1.0f);
}

void Light::SetType(std::int32_t type)
{
    UnshareLightData();
    m_SharedData->m_Type = type;
    m_SharedData->CheckConsistency();
    RefreshLightData();
}

void Light::SetShadowType(std::int32_t type)
{
    UnshareLightData();
    m_SharedData->m_Shadows.m_Type = type;
}

void Light::SetRange(float range)
{
    UnshareLightData();
    m_SharedData->m_Range = range > 0.0f ? range : 0.0f;
    RefreshLightData();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData();
    m_SharedData->m_SpotAngle = angle;
    m_SharedData->CheckConsistency();
    RefreshLightData();
}

void Light::SetCullingMask(std::uint32_t mask)
{
    UnshareLightData();
    m_SharedData->m_CullingMask = mask;
}

void Light::SetShadowBias(float bias)
{
    UnshareLightData();
    m_SharedData->m_Shadows.m_Bias = std::clamp(bias, 0.0f, 10.0f);
}

void Light::SetShadowNormalBias(float bias)
{
    UnshareLightData();
    m_SharedData->m_Shadows.m_NormalBias = std::clamp(bias, 0.0f, 3.0f);
}
