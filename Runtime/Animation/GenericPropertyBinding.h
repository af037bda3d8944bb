#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>
#include <string>

// A table of up to 16 animatable float properties of one engine class, addressed by the CRC-32
// of their names. The interface hands a handler only the target object, so a curve bound here
// is given the entry of its own property as its handler; the entry calls that property's getter
// or setter with the target and the extra data registered with it.
class GenericPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr std::uint32_t kMaxProperties = 16;
    using Getter = float (*)(Object& target, void* extraData);
    using Setter = void (*)(Object& target, void* extraData, float value);

    GenericPropertyBinding();
    GenericPropertyBinding(const GenericPropertyBinding&) = delete;
    GenericPropertyBinding& operator=(const GenericPropertyBinding&) = delete;

    // False, with nothing stored, when the table is full or a function is missing.
    bool Register(const char* name, void* extraData, Getter getter, Setter setter);
    std::uint32_t Count() const { return m_Count; }

    // The table itself stands for no single property: floats read as 0 and are not written.
    float GetFloatValue(Object*) const override { return 0.0f; }
    void SetFloatValue(Object*, float) const override {}
    void SetObjectReferenceValue(Object*, std::int32_t) const override {}
    std::int32_t GetObjectReferenceValue(Object*) const override { return 0; }
    // False for object-reference curves; otherwise true when the name's hash is registered,
    // with the hash stored as the binding's attribute.
    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;
    std::string AttributeNameForPath(const std::string&) const override { return {}; }
    std::string AttributeName() const override { return {}; }
    // Null for an unknown attribute or an object-reference curve; otherwise the bound curve's
    // handler is the property's entry and its property id the property's position.
    const TypeRecord* BindValue(Object& target, const GenericBinding& binding,
                                BoundCurve& bound) const override;

    // The position of a registered name hash, or -1.
    int IndexOf(std::uint32_t nameHash) const;

private:
    class Property final : public IAnimationBinding
    {
    public:
        float GetFloatValue(Object* bound) const override;
        void SetFloatValue(Object* bound, float value) const override;
        void SetObjectReferenceValue(Object*, std::int32_t) const override {}
        std::int32_t GetObjectReferenceValue(Object*) const override { return 0; }
        bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                             GenericBinding& outBinding) const override
        {
            return table->GenerateBinding(attributePath, isObjectReference, outBinding);
        }
        const AnimationValueType* BindingValueType(const GenericBinding& binding) const override
        {
            return table->BindingValueType(binding);
        }
        std::string AttributeNameForPath(const std::string&) const override { return {}; }
        std::string AttributeName() const override { return {}; }

        const GenericPropertyBinding* table = nullptr;
        std::uint32_t index = 0;
    };

    std::uint32_t m_NameHashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    void* m_ExtraData[kMaxProperties] = {};
    std::uint32_t m_Count = 0;
    Property m_Properties[kMaxProperties];
};
