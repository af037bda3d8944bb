#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"

#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

namespace
{
SpriteRenderer* AsSpriteRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(SpriteRenderer::s_TypeRecord)
               ? static_cast<SpriteRenderer*>(object)
               : nullptr;
}
} // namespace

void SpriteRendererAnimationBinding::SetObjectReferenceValue(Object* bound,
                                                             std::int32_t instanceId) const
{
    if (SpriteRenderer* renderer = AsSpriteRenderer(bound))
        renderer->SetSprite(instanceId);
}

std::int32_t SpriteRendererAnimationBinding::GetObjectReferenceValue(Object* bound) const
{
    const SpriteRenderer* renderer = AsSpriteRenderer(bound);
    return renderer != nullptr ? renderer->GetSpriteID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attributePath,
                                                     bool isObjectReference,
                                                     GenericBinding& outBinding) const
{
    if (attributePath != "m_Sprite" || !isObjectReference)
        return false;
    outBinding.attribute = 0;
    return true;
}

const AnimationValueType* SpriteRendererAnimationBinding::BindingValueType(
    const GenericBinding&) const
{
    static const AnimationValueType kSpriteType{"Sprite"};
    return &kSpriteType;
}
