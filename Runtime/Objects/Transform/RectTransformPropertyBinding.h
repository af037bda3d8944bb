#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

namespace UI
{
// Animates the one property of RectTransform that the layout does not own: the node's local z
// position ("m_LocalPosition.z").
class RectTransformPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr const char* kAttributePath = "m_LocalPosition.z";
    // The binding kind under which the animation module records this binding.
    static constexpr int kBindingKind = 28;

    float GetFloatValue(Object* bound) const override;
    void SetFloatValue(Object* bound, float value) const override;
    void SetObjectReferenceValue(Object* bound, std::int32_t instanceId) const override;
    std::int32_t GetObjectReferenceValue(Object* bound) const override;
    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;
    std::string AttributeNameForPath(const std::string& attributePath) const override;
    std::string AttributeName() const override;

    // The attribute hash of a path: the table-driven CRC-32 of its bytes.
    static std::uint32_t AttributeHash(const std::string& attributePath);
};
} // namespace UI
