#include "Runtime/Meshes/Renderers/RendererAnimationBindings.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Web/Crc32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kMaterialSlotPrefix = "m_Materials.Array.data[";
constexpr const char* kMaterialPropertyPrefix = "material.";
constexpr const char* kBlendShapePrefix = "blendShape.";
constexpr const char* kBlendShapePathPrefix = "m_BlendShapeWeights.Array.data[";

RendererAnimationBinding* s_MaterialSlots = nullptr;
RendererMaterialAnimationBinding* s_MaterialProperties = nullptr;
RendererReceiveShadowsBinding* s_ReceiveShadows = nullptr;
BlendshapePropertyBinding* s_BlendShapes = nullptr;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::uint32_t TextCrc(const std::string& text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text.data(), text.size()));
}

Renderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(Renderer::s_TypeRecord)
               ? static_cast<Renderer*>(object)
               : nullptr;
}
} // namespace

// --- Material slots --------------------------------------------------------------------------

bool RendererAnimationBinding::GenerateBinding(const std::string& attributePath,
                                               bool isObjectReference,
                                               GenericBinding& outBinding) const
{
    const std::size_t open = attributePath.find('[');
    if (attributePath.empty() || open == std::string::npos ||
        attributePath.find(']') == std::string::npos || !StartsWith(attributePath, kMaterialSlotPrefix))
        return false;
    const long slot = std::strtol(attributePath.c_str() + open + 1, nullptr, 10);
    if (slot == -1 || !isObjectReference)
        return false;
    outBinding.attribute = std::uint32_t(slot);
    outBinding.isPPtrCurve = 1;
    return true;
}

const AnimationValueType* RendererAnimationBinding::BindingValueType(const GenericBinding&) const
{
    static const AnimationValueType kMaterialType{"Material"};
    return &kMaterialType;
}

void RendererAnimationBinding::SetMaterial(Renderer& renderer, std::uint32_t slot,
                                           std::int32_t materialId)
{
    if (slot < std::uint32_t(renderer.MaterialCount()))
        renderer.SetMaterialSlot(materialId, int(slot));
}

std::int32_t RendererAnimationBinding::GetMaterial(const Renderer& renderer, std::uint32_t slot)
{
    return slot < std::uint32_t(renderer.MaterialCount()) ? renderer.MaterialIdAt(int(slot)) : 0;
}

// --- Material properties ---------------------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attributePath,
                                                       bool isObjectReference,
                                                       GenericBinding& outBinding) const
{
    if (isObjectReference || !StartsWith(attributePath, kMaterialPropertyPrefix))
        return false;
    const std::string rest = attributePath.substr(std::strlen(kMaterialPropertyPrefix));
    const std::size_t dot = rest.find('.');
    std::string name = rest;
    std::uint32_t kind = kMaterialCurveFloat;
    std::uint32_t component = 0;
    if (dot != std::string::npos)
    {
        name = rest.substr(0, dot);
        if (rest.size() != dot + 2)
            return false;
        const char c = rest[dot + 1];
        const char* colour = std::strchr("rgba", c);
        const char* vector = std::strchr("xyzw", c);
        if (c != '\0' && colour != nullptr)
        {
            kind = kMaterialCurveColor;
            component = std::uint32_t(colour - "rgba");
        }
        else if (c != '\0' && vector != nullptr)
        {
            kind = kMaterialCurveVector;
            component = std::uint32_t(vector - "xyzw");
        }
        else
        {
            return false;
        }
    }
    outBinding.attribute = (TextCrc(name) & 0x0FFFFFFFu) | (component << 28) | (kind << 30);
    PropertyIdForName(name.c_str());
    return true;
}

const AnimationValueType*
RendererMaterialAnimationBinding::BindingValueType(const GenericBinding&) const
{
    return &kAnimationFloatValueType;
}

std::uint32_t RendererMaterialAnimationBinding::BindAttribute(std::uint32_t generated)
{
    std::int32_t id = -1;
    FastPropertyName::FindIdByHash(id, MaterialCurveProperty(generated));
    const std::uint32_t property = id == -1 ? 0x0FFFFFFFu : std::uint32_t(id) & 0x0FFFFFFFu;
    return property | (generated & 0xF0000000u);
}

void RendererMaterialAnimationBinding::SetValue(Renderer& renderer, std::uint32_t bound, float value)
{
    ShaderPropertySheet* sheet = renderer.UnsharePropertyBlock();
    const std::int32_t property = std::int32_t(MaterialCurveProperty(bound));
    const std::uint32_t kind = MaterialCurveKindOf(bound);
    if (kind == kMaterialCurveVector || kind == kMaterialCurveColor)
    {
        Vector4f current(0.0f, 0.0f, 0.0f, 0.0f);
        int count = 0;
        if (const std::uint8_t* found =
                sheet->FindValue(property, ShaderPropertySheet::kSectionVectors, &count))
            std::memcpy(&current, found, sizeof(current));
        current[int(MaterialCurveComponent(bound))] = value;
        sheet->SetVectorValue(property, current);
    }
    else if (kind == kMaterialCurveFloat)
    {
        sheet->SetFloatValue(property, value);
    }
}

float RendererMaterialAnimationBinding::GetValue(Renderer& renderer, std::uint32_t bound)
{
    const std::int32_t property = std::int32_t(MaterialCurveProperty(bound));
    const std::uint32_t kind = MaterialCurveKindOf(bound);
    const int component = int(MaterialCurveComponent(bound));
    const bool vector = kind == kMaterialCurveVector || kind == kMaterialCurveColor;
    if (const ShaderPropertySheet* sheet = renderer.CustomPropertiesOrNull())
    {
        int count = 0;
        const std::uint8_t* found = sheet->FindValue(
            property,
            vector ? ShaderPropertySheet::kSectionVectors : ShaderPropertySheet::kSectionFloats,
            &count);
        if (found != nullptr)
        {
            float values[4];
            std::memcpy(values, found, vector ? 16 : 4);
            return vector ? values[component] : values[0];
        }
    }
    for (int i = 0; i < renderer.MaterialCount(); ++i)
    {
        Material* material = PPtr<Material>(renderer.MaterialIdAt(i)).Get();
        if (material == nullptr || !material->HasProperty(property))
            continue;
        return vector ? material->GetColor(property)[component] : material->GetFloat(property);
    }
    return 0.0f;
}

// --- Receive shadows -------------------------------------------------------------------------

float RendererReceiveShadowsBinding::GetFloatValue(Object* bound) const
{
    const Renderer* renderer = AsRenderer(bound);
    return renderer != nullptr && renderer->GetReceiveShadows() ? 1.0f : 0.0f;
}

void RendererReceiveShadowsBinding::SetFloatValue(Object* bound, float value) const
{
    if (Renderer* renderer = AsRenderer(bound))
        renderer->SetReceiveShadows(value < -0.001f || value > 0.001f);
}

bool RendererReceiveShadowsBinding::GenerateBinding(const std::string& attributePath,
                                                    bool isObjectReference,
                                                    GenericBinding& outBinding) const
{
    if (isObjectReference || attributePath != "m_ReceiveShadows")
        return false;
    outBinding.attribute = TextCrc(attributePath);
    return true;
}

const AnimationValueType*
RendererReceiveShadowsBinding::BindingValueType(const GenericBinding&) const
{
    static const AnimationValueType kBoolType{"bool"};
    return &kBoolType;
}

// --- Blend shapes ----------------------------------------------------------------------------

bool BlendshapePropertyBinding::GenerateBinding(const std::string& attributePath,
                                                bool isObjectReference,
                                                GenericBinding& outBinding) const
{
    return ParseAttribute(attributePath, isObjectReference ? 1u : 0u, outBinding);
}

const AnimationValueType* BlendshapePropertyBinding::BindingValueType(const GenericBinding&) const
{
    return &kAnimationFloatValueType;
}

bool BlendshapePropertyBinding::ParseAttribute(const std::string& attribute, std::uint32_t flags,
                                               GenericBinding& out)
{
    if ((flags & 1u) != 0 || !StartsWith(attribute, kBlendShapePrefix))
        return false;
    const std::string rest = attribute.substr(std::strlen(kBlendShapePrefix));
    out.attribute = rest.empty() ? 0u : TextCrc(rest);
    return true;
}

const AnimationValueType* BlendshapePropertyBinding::BindTarget(Object& target,
                                                                const GenericBinding& binding,
                                                                std::uint32_t& channel)
{
    if (!target.IsDerivedFrom(SkinnedMeshRenderer::s_TypeRecord))
        return nullptr;
    const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr)
        return nullptr;
    const dynamic_array<MeshBlendShapeChannel>& channels = mesh->m_Shapes.channels;
    for (std::size_t i = 0; i < channels.size(); ++i)
    {
        if (channels[i].nameHash == binding.attribute)
        {
            channel = std::uint32_t(i);
            return &kAnimationFloatValueType;
        }
    }
    return nullptr;
}

std::string BlendshapePropertyBinding::PropertyPathToAttribute(Object& target,
                                                               const std::string& path)
{
    if (!StartsWith(path, kBlendShapePathPrefix))
        return {};
    const long index = std::strtol(path.c_str() + std::strlen(kBlendShapePathPrefix), nullptr, 10);
    if (!target.IsDerivedFrom(SkinnedMeshRenderer::s_TypeRecord))
        return {};
    const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr || index >= long(mesh->m_Shapes.channels.size()))
        return {};
    if (index < 0)
        return kBlendShapePrefix;
    return std::string(kBlendShapePrefix) + mesh->m_Shapes.channels[std::size_t(index)].name.c_str();
}

std::string BlendshapePropertyBinding::AttributeToPropertyPath(std::uint32_t channel)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s%i]", kBlendShapePathPrefix, int(channel));
    return text;
}

float BlendshapePropertyBinding::GetWeight(Object& target, std::uint32_t channel)
{
    if (!target.IsDerivedFrom(SkinnedMeshRenderer::s_TypeRecord))
        return 0.0f;
    return static_cast<SkinnedMeshRenderer&>(target).GetBlendShapeWeight(channel);
}

void BlendshapePropertyBinding::SetWeight(Object& target, std::uint32_t channel, float weight)
{
    if (target.IsDerivedFrom(SkinnedMeshRenderer::s_TypeRecord))
        static_cast<SkinnedMeshRenderer&>(target).SetBlendShapeWeight(channel, weight);
}

void BlendshapePropertyBinding::Register()
{
    IAnimation* animation = GetIAnimationInterface();
    if (animation == nullptr || s_BlendShapes != nullptr)
        return;
    s_BlendShapes = new BlendshapePropertyBinding();
    animation->RegisterBinding(SkinnedMeshRenderer::s_TypeRecord, kBindingKind, s_BlendShapes);
}

void BlendshapePropertyBinding::Unregister()
{
    delete s_BlendShapes;
    s_BlendShapes = nullptr;
}

void RegisterRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimationInterface();
    if (animation == nullptr || s_MaterialSlots != nullptr)
        return;
    s_MaterialSlots = new RendererAnimationBinding();
    s_MaterialProperties = new RendererMaterialAnimationBinding();
    s_ReceiveShadows = new RendererReceiveShadowsBinding();
    animation->RegisterBinding(Renderer::s_TypeRecord, RendererAnimationBinding::kBindingKind,
                               s_MaterialSlots);
    animation->RegisterBinding(Renderer::s_TypeRecord, RendererMaterialAnimationBinding::kBindingKind,
                               s_MaterialProperties);
    animation->RegisterBinding(Renderer::s_TypeRecord, RendererReceiveShadowsBinding::kBindingKind,
                               s_ReceiveShadows);
}

void UnregisterRendererAnimationBindings()
{
    delete s_MaterialSlots;
    delete s_MaterialProperties;
    delete s_ReceiveShadows;
    s_MaterialSlots = nullptr;
    s_MaterialProperties = nullptr;
    s_ReceiveShadows = nullptr;
}
