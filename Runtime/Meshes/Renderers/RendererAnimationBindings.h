#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>
#include <string>

class Object;
class Renderer;

// The attribute of a material-property curve: bits 0-27 the property (the name's 28-bit hash
// when generated, the shader property id when bound), 28-29 the component, 30-31 the kind.
enum MaterialCurveKind : std::uint32_t
{
    kMaterialCurveVector = 0,
    kMaterialCurveColor = 1,
    kMaterialCurveFloat = 2,
};

inline std::uint32_t MaterialCurveProperty(std::uint32_t attribute)
{
    return attribute & 0x0FFFFFFFu;
}
inline std::uint32_t MaterialCurveComponent(std::uint32_t attribute)
{
    return (attribute >> 28) & 3u;
}
inline std::uint32_t MaterialCurveKindOf(std::uint32_t attribute)
{
    return attribute >> 30;
}

// The binding's calls that need the bound attribute take it explicitly: the generic interface
// hands a binding only the target object.

// What the renderer bindings do not animate: no floats, no object references, no names of
// their own; each binding overrides what it handles.
class RendererBindingBase : public IAnimationBinding
{
public:
    float GetFloatValue(Object*) const override { return 0.0f; }
    void SetFloatValue(Object*, float) const override {}
    void SetObjectReferenceValue(Object*, std::int32_t) const override {}
    std::int32_t GetObjectReferenceValue(Object*) const override { return 0; }
    std::string AttributeNameForPath(const std::string&) const override { return {}; }
    std::string AttributeName() const override { return {}; }
};

// Object-reference curves into a renderer's material slots: "m_Materials.Array.data[N]".
class RendererAnimationBinding final : public RendererBindingBase
{
public:
    static constexpr int kBindingKind = 21;

    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;

    // A slot at or past the material count is left alone and reads as 0.
    static void SetMaterial(Renderer& renderer, std::uint32_t slot, std::int32_t materialId);
    static std::int32_t GetMaterial(const Renderer& renderer, std::uint32_t slot);
};

// Float curves into the renderer's own property block: "material.<name>" for a float,
// "material.<name>.<c>" for one component of a vector (x y z w) or colour (r g b a).
class RendererMaterialAnimationBinding final : public RendererBindingBase
{
public:
    static constexpr int kBindingKind = 22;

    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    // The float type; BindAttribute gives the bound attribute.
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;

    // The generated attribute with its hash replaced by the property id registered under a name
    // of that hash (all 28 bits set when none is).
    static std::uint32_t BindAttribute(std::uint32_t generated);
    // Writes into the renderer's own copy of its property block.
    static void SetValue(Renderer& renderer, std::uint32_t bound, float value);
    // The property block's value, else the first material's that has the property, else 0.
    static float GetValue(Renderer& renderer, std::uint32_t bound);
};

// The receive-shadows flag as a float curve "m_ReceiveShadows": 1 set, 0 clear.
class RendererReceiveShadowsBinding final : public RendererBindingBase
{
public:
    static constexpr int kBindingKind = 26;

    float GetFloatValue(Object* bound) const override;
    void SetFloatValue(Object* bound, float value) const override;
    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;
};

// Blend-shape weights of skinned renderers: "blendShape.<channel name>".
class BlendshapePropertyBinding final : public RendererBindingBase
{
public:
    static constexpr int kBindingKind = 20;

    bool GenerateBinding(const std::string& attributePath, bool isObjectReference,
                         GenericBinding& outBinding) const override;
    const AnimationValueType* BindingValueType(const GenericBinding& binding) const override;

    // Flag bit 0: an object-reference curve, which is never parsed.
    static bool ParseAttribute(const std::string& attribute, std::uint32_t flags,
                               GenericBinding& out);
    // The first channel of the target's mesh with the binding's hash; null without one.
    static const AnimationValueType* BindTarget(Object& target, const GenericBinding& binding,
                                                std::uint32_t& channel);
    static std::string PropertyPathToAttribute(Object& target, const std::string& path);
    static std::string AttributeToPropertyPath(std::uint32_t channel);
    static float GetWeight(Object& target, std::uint32_t channel);
    static void SetWeight(Object& target, std::uint32_t channel, float weight);

    static void Register();
    static void Unregister();
};

// The renderer bindings registered for every renderer class, when the animation module is
// there.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
