// Material creation, copying, object-model hooks and the stored fields.
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/ShaderTransferHelpers.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <map>

namespace
{
constexpr const char* kEditModeInstantiateMessage =
    "Instantiating material due to calling renderer.material during edit mode. This will leak "
    "materials into the scene. You most likely want to use renderer.sharedMaterial instead.";

constexpr std::int32_t kAwakeFromCode = 4;

Material* s_EmptyMaterial = nullptr;
Material* s_DefaultMaterial = nullptr;
Material* s_StencilWriteMaterial = nullptr;
} // namespace

Material* Material::GetEmptyMaterial()
{
    if (s_EmptyMaterial == nullptr)
    {
        s_EmptyMaterial = CreateObject(kAwakeFromCode, kMemBaseObject);
        if (s_EmptyMaterial != nullptr)
            s_EmptyMaterial->SetHideFlags(kBuiltinHideFlags);
    }
    return s_EmptyMaterial;
}

Material* Material::CreateBuiltinWithShader(const char* shaderName)
{
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(shaderName);
    return CreateWithShader(shader != nullptr ? shader : ErrorShader(), kBuiltinHideFlags);
}

Material* Material::GetDefaultMaterial()
{
    if (s_DefaultMaterial == nullptr)
        s_DefaultMaterial = CreateBuiltinWithShader("Standard");
    return s_DefaultMaterial;
}

Material* Material::GetStencilWriteMaterial()
{
    if (s_StencilWriteMaterial == nullptr)
        s_StencilWriteMaterial = CreateBuiltinWithShader("Hidden/Internal-StencilWrite");
    return s_StencilWriteMaterial;
}

void Material::ForgetBuiltinMaterials()
{
    s_EmptyMaterial = nullptr;
    s_DefaultMaterial = nullptr;
    s_StencilWriteMaterial = nullptr;
}

Material* Material::CreateObject(std::int32_t awakeMode, MemLabelIdentifier label)
{
    Object* object = ProduceObject(s_TypeRecord, 0, label, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    Material* material = static_cast<Material*>(object);
    material->ResetToDefaults();
    material->ActivateAfterLoad(awakeMode);
    return material;
}

Material* Material::CreateWithShader(Shader* shader, std::uint32_t hideFlags)
{
    Material* material = CreateObject(kAwakeFromCode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = shader != nullptr ? shader->GetInstanceID() : 0;
    material->EnsureSharedData();
    material->UnshareSharedData();
    material->m_SharedData->shader = shader;
    material->BuildPropertySheet();
    return material;
}

Material* Material::CreateCopy(const Material& source, std::uint32_t hideFlags)
{
    Material* material = CreateObject(kAwakeFromCode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->EnsureSharedData();
    material->UnshareSharedData();
    material->m_SharedData->shader = ShaderOfSourceOrNull(source);
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildPropertySheet();
    CopySettingsFrom(*material, const_cast<Material&>(source));
    return material;
}

Shader* Material::ShaderOfSourceOrNull(const Material& source)
{
    return static_cast<Shader*>(InstanceIdToObjectOfType(source.m_Shader, Shader::s_TypeRecord));
}

void Material::CopySettingsFrom(Material& destination, Material& source)
{
    destination.EnsureLiveSheet();
    destination.m_ShaderKeywords = source.m_ShaderKeywords;
    destination.m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    destination.m_DoubleSidedGI = source.m_DoubleSidedGI;
    destination.m_LightmapFlags = source.m_LightmapFlags;
    destination.m_CustomRenderQueue = source.m_CustomRenderQueue;
    destination.UnshareSharedData();
    if (source.m_SharedData == nullptr)
        return;
    SharedMaterialData& to = *destination.m_SharedData;
    const SharedMaterialData& from = *source.m_SharedData;
    to.keywords = from.keywords;
    if (&to != &from)
        to.tagOverrides = from.tagOverrides;
    to.disabledPasses = from.disabledPasses;
    to.Set(SharedMaterialData::kInstancingEnabled,
           from.Has(SharedMaterialData::kInstancingEnabled));
}

void Material::CopyPropertiesFrom(Material& destination, Material& source)
{
    if (&destination != &source)
        destination.m_SavedProperties = source.m_SavedProperties;
    destination.EnsureSharedData();
    destination.UnshareSharedData();
    source.EnsureSharedData();
    if (!source.m_SharedData->Has(SharedMaterialData::kSheetValid))
        source.BuildPropertySheet();
    if (destination.m_SharedData != source.m_SharedData)
        destination.m_SharedData->sheet.CopyFrom(source.m_SharedData->sheet);
    destination.m_SharedData->Set(SharedMaterialData::kSheetValid, true);
    CopySettingsFrom(destination, source);
    destination.UnshareSharedData();
    destination.m_SharedData->Set(SharedMaterialData::kHashesStale, true);
}

Material* Material::InstantiateForRenderer(Material* material, const Object& renderer,
                                           std::uint32_t flags)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRenderer == renderer.GetInstanceID())
        return material;
    if ((flags & 1u) == 0 && !IsWorldPlaying())
        ErrorStringObject(kEditModeInstantiateMessage, renderer.GetInstanceID());
    material->EnsureLiveSheet();

    Material* copy = CreateObject(kAwakeFromCode, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    basic_string name(material->GetName());
    name += " (Instance)";
    copy->SetName(name.c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRenderer = renderer.GetInstanceID();
    if (copy->m_SharedData != nullptr)
        copy->m_SharedData->Release();
    copy->m_SharedData = new SharedMaterialData(*material->m_SharedData);
    copy->m_SharedData->materialInstanceId = copy->GetInstanceID();
    CopySettingsFrom(*copy, *material);
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

void Material::ReplaceShaderInMaterials(const Shader* shader)
{
    std::vector<Object*> materials;
    CollectObjectsOfTypeRecord(s_TypeRecord, materials, false);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        if (material.m_SharedData == nullptr)
            continue;
        material.UnshareSharedData();
        if (material.m_SharedData->shader == shader)
            material.m_SharedData->shader = ErrorShader();
    }
}

// --- object-model hooks ---

void Material::ResetToDefaults()
{
    ResetWithShader(ShaderOfSourceOrNull(*this));
}

void Material::ResetWithShader(Shader* shader)
{
    EnsureSharedData();
    UnshareSharedData();
    m_SharedData->sheet.ClearAndRelease();
    m_SharedData->Set(SharedMaterialData::kSheetValid, false);
    m_SavedProperties = VeltaPropertySheet();
    m_SharedData->shader = shader;
    if (shader == nullptr && GetShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    ApplyShaderChange();
}

void Material::ApplyShaderChange()
{
    m_CustomRenderQueue = -1;
    SetStringTag(ShaderTagNameToId(basic_string("RenderType")), 0);
    UnshareSharedData();
    ShaderKeywordSet::ParseNames(m_ShaderKeywords.c_str(), m_SharedData->keywords);
    ClearPropertySheet();
    BuildPropertySheet();
}

void Material::ActivateAfterLoad(std::int32_t awakeMode)
{
    (void)awakeMode;
    EnsureSharedData();
    UnshareSharedData();
    ShaderKeywordSet::ParseNames(m_ShaderKeywords.c_str(), m_SharedData->keywords);
    m_SharedData->sheet.ClearAndRelease();
    m_SharedData->Set(SharedMaterialData::kSheetValid, false);
    m_SharedData->Set(SharedMaterialData::kInstancingEnabled, m_EnableInstancingVariants);
    BuildPropertySheet();
}

void Material::SetEnableInstancingVariants(bool enable)
{
    m_EnableInstancingVariants = enable;
    EnsureSharedData();
    UnshareSharedData();
    m_SharedData->Set(SharedMaterialData::kInstancingEnabled, enable);
}

void Material::ReleaseBeforeDestroy()
{
    if (m_SharedData == nullptr)
        return;
    m_SharedData->Set(SharedMaterialData::kSheetValid, false);
    m_SharedData->Release();
    m_SharedData = nullptr;
}

// --- stored fields ---

void Material::FillMissingSavedProperties()
{
    if (m_SharedData != nullptr && m_SharedData->Has(SharedMaterialData::kSheetValid))
        return;
    if (const ShaderPropertySheet* defaults = RuntimeDefaultPropertiesOf(GetShader()))
        m_SavedProperties.AddMissingFromSheet(*defaults);
}

template <class TransferFunction>
void Material::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    if constexpr (TransferFunction::IsWriting())
        FillMissingSavedProperties();
    PPtr<Shader> shader(m_Shader);
    transfer.Transfer(shader, "m_Shader");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsReferenceRemap())
        m_Shader = shader.GetInstanceID();
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        return;
    }
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    transfer.Align();
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    std::map<basic_string, basic_string> tags;
    std::vector<basic_string> disabledPasses;
    if constexpr (!TransferFunction::IsReading())
    {
        if (m_SharedData != nullptr)
        {
            for (const auto& [tag, value] : m_SharedData->tagOverrides)
                tags.emplace(ShaderTagIdToName(tag), ShaderTagIdToName(value));
            for (std::int32_t pass : m_SharedData->disabledPasses)
                disabledPasses.push_back(ShaderTagIdToName(pass));
        }
    }
    TransferStringTagMap(transfer, tags, "stringTagMap");
    transfer.Transfer(disabledPasses, "disabledShaderPasses");
    if constexpr (TransferFunction::IsReading())
    {
        EnsureSharedData();
        UnshareSharedData();
        m_SharedData->tagOverrides.clear();
        for (const auto& [tag, value] : tags)
            m_SharedData->SetTagOverride(ShaderTagNameToId(tag), ShaderTagNameToId(value));
        m_SharedData->disabledPasses.Clear();
        for (const basic_string& pass : disabledPasses)
            m_SharedData->disabledPasses.PushBack(ShaderTagNameToId(pass));
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

void Material::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}
void Material::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}
void Material::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    TransferFields(transfer);
}
void Material::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void Material::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void Material::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    TransferFields(transfer);
}
