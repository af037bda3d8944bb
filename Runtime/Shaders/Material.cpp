#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Shaders/ShaderTransferHelpers.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/TexturePropertyValues.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Web/Crc32.h"

#include <cstring>
#include <map>

TypeRecord Material::s_TypeRecord;

namespace
{
Shader* ShaderOfId(std::int32_t instanceId)
{
    return static_cast<Shader*>(InstanceIdToObjectOfType(instanceId, Shader::s_TypeRecord));
}

struct HashWriter
{
    std::uint32_t crc = Crc32Initial();
    template <class T>
    void Add(const T& value)
    {
        crc = Crc32Update(crc, &value, sizeof(value));
    }
};

// The value of a property in any section of the sheet; null when absent.
const std::uint8_t* FindAnyValue(const ShaderPropertySheet& sheet, std::int32_t id,
                                 std::size_t* bytes)
{
    for (int s = 0; s < ShaderPropertySheet::kSectionCount; ++s)
    {
        const auto section = static_cast<ShaderPropertySheet::Section>(s);
        int count = 0;
        if (const std::uint8_t* value = sheet.FindValue(id, section, &count))
        {
            *bytes = static_cast<std::size_t>(count) * ShaderPropertySheet::ElementSize(section);
            return value;
        }
    }
    return nullptr;
}

// Each id with its value from the material's sheet, else from the global properties.
void HashPropertyValues(HashWriter& hash, const dynamic_array<std::int32_t>& ids,
                        const ShaderPropertySheet& sheet, const ShaderPropertySheet* globals)
{
    for (std::int32_t id : ids)
    {
        hash.Add(id);
        std::size_t bytes = 0;
        const std::uint8_t* value = FindAnyValue(sheet, id, &bytes);
        if (value == nullptr && globals != nullptr)
            value = FindAnyValue(*globals, id, &bytes);
        if (value != nullptr)
            hash.crc = Crc32Update(hash.crc, value, bytes);
    }
}

Vector4f ReadVector(const std::uint8_t* bytes)
{
    Vector4f value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}
} // namespace

Shader* Material::ErrorShader()
{
    return Shader::GetErrorShader();
}

// Null while the shader has no runtime form.
const ShaderPropertySheet* Material::RuntimeDefaultPropertiesOf(const Shader* shader)
{
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    return form != nullptr ? form->GetDefaultProperties() : nullptr;
}

namespace
{
bool Contains(const dynamic_array<std::int32_t>& ids, std::int32_t id)
{
    for (std::int32_t entry : ids)
        if (entry == id)
            return true;
    return false;
}
} // namespace

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

Object* Material::Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<Material>(label, mode);
}

// --- live data ---

void Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = new SharedMaterialData();
}

void Material::UnshareSharedData()
{
    if (m_SharedData == nullptr)
        return;
    if (m_SharedData->RefCount() == 1)
    {
        m_SharedData->ForgetKeptValueStreams();
        return;
    }
    SharedMaterialData* copy = new SharedMaterialData(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

SharedMaterialData* Material::AcquireSharedData()
{
    EnsureSharedData();
    if (!m_SharedData->Has(SharedMaterialData::kSheetValid) || m_SharedData->shader == nullptr)
        BuildPropertySheet();
    if (m_SharedData->Has(SharedMaterialData::kHashesStale))
        UpdateStateHashes();
    m_SharedData->Retain();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return m_SharedData;
}

SharedMaterialData* Material::TryAcquireSharedData()
{
    if (m_SharedData == nullptr || !m_SharedData->Has(SharedMaterialData::kSheetValid) ||
        m_SharedData->Has(SharedMaterialData::kHashesStale))
        return nullptr;
    m_SharedData->Retain();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return m_SharedData;
}

void Material::BuildPropertySheet()
{
    Shader* shader = GetShader();
    const ShaderPropertySheet* defaults = RuntimeDefaultPropertiesOf(shader);
    if (shader == nullptr || defaults == nullptr)
        return;
    EnsureSharedData();
    UnshareSharedData();
    m_SharedData->sheet.CopyFrom(*defaults);
    m_SavedProperties.AddMissingFromSheet(*defaults);
    m_SavedProperties.ApplyToSheet(m_SharedData->sheet);
    m_SharedData->shader = shader;
    m_SharedData->Set(SharedMaterialData::kSheetValid, true);
    m_SharedData->materialInstanceId = GetInstanceID();
    UpdateStateHashes();
}

void Material::UpdateStateHashes()
{
    if (m_SharedData == nullptr)
        return;
    UnshareSharedData();
    m_SharedData->Set(SharedMaterialData::kHashesStale, false);
    m_SharedData->shadowCasterHash = 0;
    m_SharedData->stateHash = 0;
    Shader* shader = ShaderOfId(m_Shader);
    ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || !m_SharedData->Has(SharedMaterialData::kSheetValid))
        return;
    const PassContext* context = PassContext::GetGlobal();
    const ShaderPropertySheet* globals = context != nullptr ? context->properties : nullptr;
    if (const ShaderPass* shadowCaster = shader->GetShadowCasterPass())
    {
        HashWriter hash;
        HashPropertyValues(hash, shadowCaster->programPropertyIds, m_SharedData->sheet, globals);
        if (context != nullptr)
            for (std::uint64_t word : context->keywords.words)
                hash.Add(word);
        m_SharedData->shadowCasterHash = Crc32Final(hash.crc);
    }
    HashWriter hash;
    HashPropertyValues(hash, form->statePropertyIds, m_SharedData->sheet, globals);
    m_SharedData->stateHash = Crc32Final(hash.crc);
    form->EnsureStateObjects(static_cast<std::int32_t>(m_SharedData->stateHash),
                             &m_SharedData->sheet, globals);
}

void Material::OnPropertyChanged(std::int32_t propertyId)
{
    if (m_SharedData == nullptr || !m_SharedData->Has(SharedMaterialData::kSheetValid))
        return;
    Shader* shader = ShaderOfId(m_Shader);
    if (shader == nullptr)
        return;
    UnshareSharedData();
    m_SharedData->shader = shader;
    const ShaderPass* shadowCaster = shader->GetShadowCasterPass();
    const ParsedShader* form = shader->GetRuntimeForm();
    if ((shadowCaster != nullptr && Contains(shadowCaster->programPropertyIds, propertyId)) ||
        (form != nullptr && Contains(form->statePropertyIds, propertyId)))
        m_SharedData->Set(SharedMaterialData::kHashesStale, true);
}

void Material::ClearPropertySheet()
{
    if (m_SharedData == nullptr)
        return;
    UnshareSharedData();
    m_SharedData->sheet.ClearAndRelease();
    m_SharedData->Set(SharedMaterialData::kSheetValid, false);
}

void Material::EnsureLiveSheet()
{
    EnsureSharedData();
    if (!m_SharedData->Has(SharedMaterialData::kSheetValid) || m_SharedData->shader == nullptr)
        BuildPropertySheet();
    UnshareSharedData();
}

// --- setters and getters ---

void Material::SetFloat(std::int32_t id, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(id);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    EnsureLiveSheet();
    m_SharedData->sheet.SetFloatValue(id, value);
    OnPropertyChanged(id);
}

void Material::SetColor(std::int32_t id, const Vector4f& value)
{
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = SavedColor{value.x, value.y, value.z, value.w};
    EnsureLiveSheet();
    m_SharedData->sheet.SetVectorValue(id, value);
    OnPropertyChanged(id);
}

void Material::SetColorComponent(std::int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    EnsureLiveSheet();
    int count = 0;
    const std::uint8_t* bytes =
        m_SharedData->sheet.FindValue(id, ShaderPropertySheet::kSectionVectors, &count);
    Vector4f current = bytes != nullptr ? ReadVector(bytes) : Vector4f();
    (&current.x)[component] = value;
    m_SharedData->sheet.SetVectorValue(id, current);
    OnPropertyChanged(id);
}

void Material::SetTexture(std::int32_t id, Object* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture != nullptr ? texture->GetInstanceID() : 0;
    Shader* shader = ShaderOfId(m_Shader);
    if (shader == nullptr || RuntimeDefaultPropertiesOf(shader) == nullptr)
        return;
    EnsureLiveSheet();
    // The live value names the texture's device id, so the pass binds it.
    const Texture* bound = texture != nullptr && texture->IsDerivedFrom(Texture::s_TypeRecord)
                               ? static_cast<const Texture*>(texture)
                               : nullptr;
    SetTextureFromObject(m_SharedData->sheet, id, bound);
    OnPropertyChanged(id);
}

void Material::SetTextureScaleOffset(std::int32_t id, float scaleX, float scaleY, float offsetX,
                                     float offsetY)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = Vector2f(scaleX, scaleY);
        saved->second.m_Offset = Vector2f(offsetX, offsetY);
    }
    EnsureLiveSheet();
    m_SharedData->sheet.SetVectorValue(ScaleOffsetCompanionId(id),
                                       Vector4f(scaleX, scaleY, offsetX, offsetY));
    OnPropertyChanged(id);
}

void Material::SetTextureScaleOffsetComponent(std::int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    Vector4f current = GetTextureScaleOffset(id);
    (&current.x)[component] = value;
    SetTextureScaleOffset(id, current.x, current.y, current.z, current.w);
}

void Material::SetVectorLiveOnly(std::int32_t id, const Vector4f& value)
{
    EnsureLiveSheet();
    m_SharedData->sheet.SetVectorValue(id, value);
    OnPropertyChanged(id);
}

void Material::SetMatrix(std::int32_t id, const Matrix4x4f& value)
{
    EnsureLiveSheet();
    m_SharedData->sheet.SetMatrixValue(id, value);
    OnPropertyChanged(id);
}

void Material::SetFloatArray(std::int32_t id, const float* values, int count)
{
    EnsureLiveSheet();
    m_SharedData->sheet.SetArrayValue(id, ShaderPropertySheet::kSectionFloats, values, count);
    OnPropertyChanged(id);
}

void Material::SetVectorArray(std::int32_t id, const Vector4f* values, int count)
{
    EnsureLiveSheet();
    m_SharedData->sheet.SetArrayValue(id, ShaderPropertySheet::kSectionVectors, values, count);
    OnPropertyChanged(id);
}

void Material::SetBuffer(std::int32_t id, std::uint32_t bufferHandle)
{
    EnsureLiveSheet();
    m_SharedData->sheet.SetBufferValue(id, bufferHandle);
    OnPropertyChanged(id);
}

float Material::GetFloat(std::int32_t id)
{
    EnsureLiveSheet();
    int count = 0;
    const std::uint8_t* bytes =
        m_SharedData->sheet.FindValue(id, ShaderPropertySheet::kSectionFloats, &count);
    float value = 0.0f;
    if (bytes != nullptr)
        std::memcpy(&value, bytes, sizeof(value));
    return value;
}

Vector4f Material::GetColor(std::int32_t id)
{
    EnsureLiveSheet();
    int count = 0;
    const std::uint8_t* bytes =
        m_SharedData->sheet.FindValue(id, ShaderPropertySheet::kSectionVectors, &count);
    return bytes != nullptr ? ReadVector(bytes) : Vector4f();
}

Object* Material::GetTexture(std::int32_t id)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    return saved != m_SavedProperties.m_TexEnvs.end() ? InstanceIdToObject(saved->second.m_Texture)
                                                      : nullptr;
}

Vector4f Material::GetTextureScaleOffset(std::int32_t id)
{
    EnsureLiveSheet();
    const ShaderPropertySheet& sheet = m_SharedData->sheet;
    int count = 0;
    if (sheet.FindInSection(id, ShaderPropertySheet::kSectionTextures) != -1)
    {
        const std::uint8_t* st = sheet.FindValue(ScaleOffsetCompanionId(id),
                                                 ShaderPropertySheet::kSectionVectors, &count);
        return st != nullptr ? ReadVector(st) : Vector4f(1, 1, 0, 0);
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x,
                        saved->second.m_Offset.y);
    return Vector4f(1, 1, 0, 0);
}

bool Material::HasProperty(std::int32_t id)
{
    EnsureLiveSheet();
    const ShaderPropertySheet& sheet = m_SharedData->sheet;
    for (int s = 0; s < ShaderPropertySheet::kSectionCount; ++s)
        if (sheet.FindInSection(id, static_cast<ShaderPropertySheet::Section>(s)) != -1)
            return true;
    return false;
}

// --- shader, queue, keywords, tags ---

Shader* Material::GetShader() const
{
    Shader* shader = ShaderOfId(m_Shader);
    return shader != nullptr ? shader : ErrorShader();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader != nullptr ? shader->GetInstanceID() : 0;
    ApplyShaderChange();
}

int Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    return form != nullptr ? form->renderQueue : ParsedShader::kDefaultRenderQueue;
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 ||
        form->activeSubShader >= static_cast<int>(form->subShaders.size()))
        return 0;
    return form->subShaders[form->activeSubShader]->passCount;
}

void Material::EnableKeyword(const char* name)
{
    EnsureSharedData();
    UnshareSharedData();
    const std::int32_t index = ShaderKeyword::Create(name);
    if (m_SharedData->keywords.IsEnabled(index))
        return;
    m_SharedData->keywords.Enable(index);
    UpdateKeywordString();
}

void Material::DisableKeyword(const char* name)
{
    EnsureSharedData();
    UnshareSharedData();
    const std::int32_t index = ShaderKeyword::Create(name);
    if (!m_SharedData->keywords.IsEnabled(index))
        return;
    m_SharedData->keywords.Disable(index);
    UpdateKeywordString();
}

void Material::SetKeywordSet(const ShaderKeywordSet& set)
{
    EnsureSharedData();
    UnshareSharedData();
    if (m_SharedData->keywords == set)
        return;
    m_SharedData->keywords = set;
    UpdateKeywordString();
}

void Material::GetKeywordNames(std::vector<basic_string>& out) const
{
    out.clear();
    if (m_SharedData != nullptr)
        ShaderKeywordSet::GetNames(m_SharedData->keywords, out);
}

void Material::UpdateKeywordString()
{
    ShaderKeywordSet keywords;
    if (m_SharedData != nullptr)
        keywords = m_SharedData->keywords;
    ShaderKeywordSet::ToString(keywords, m_ShaderKeywords);
    if (m_SharedData == nullptr)
        return;
    UnshareSharedData();
    m_SharedData->Set(SharedMaterialData::kHashesStale, true);
}

void Material::SetStringTag(std::int32_t tagId, std::int32_t valueId)
{
    EnsureSharedData();
    UnshareSharedData();
    m_SharedData->SetTagOverride(tagId, valueId);
}

std::uint32_t Material::ComputeHash() const
{
    HashWriter hash;
    hash.Add(m_Shader);
    ShaderKeywordSet keywords;
    if (m_SharedData != nullptr)
        keywords = m_SharedData->keywords;
    for (std::uint64_t word : keywords.words)
        hash.Add(word);
    for (const auto& [id, slot] : m_SavedProperties.m_TexEnvs)
    {
        hash.Add(id);
        hash.Add(slot.m_Scale.x);
        hash.Add(slot.m_Scale.y);
        hash.Add(slot.m_Offset.x);
        hash.Add(slot.m_Offset.y);
        hash.Add(slot.m_Texture);
    }
    for (const auto& [id, value] : m_SavedProperties.m_Floats)
    {
        hash.Add(id);
        hash.Add(value);
    }
    for (const auto& [id, color] : m_SavedProperties.m_Colors)
    {
        hash.Add(id);
        hash.Add(color.r);
        hash.Add(color.g);
        hash.Add(color.b);
        hash.Add(color.a);
    }
    return Crc32Final(hash.crc);
}
