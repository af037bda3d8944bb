#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>
#include <string>

// Lets clips animate a sprite renderer's "m_Sprite" as an object-reference curve.
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    static constexpr int kBindingKind = 23;

    float GetFloatValue(Object*) const override { return 0.0f; }
    void SetFloatValue(Object*, float) const override {}
    void SetObjectReferenceValue(Object* bound, std::int32_t instanceId) const override;
    std::int32_t GetObjectReferenceValue(Object* bound) const override;
    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;
    std::string AttributeNameForPath(const std::string&) const override { return {}; }
    std::string AttributeName() const override { return {}; }
};
