#include "Runtime/Shaders/PassValueStreams.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;

// Pass stage 0 binds nothing on the device; stages 1 to 5 are the device's stages in order.
int DeviceStageOf(int passStage)
{
    return kShaderStageVertex + passStage - 1;
}

// A stream whose textures all come from the material can be kept; a texture found elsewhere
// (a global one, or a default standing in for a property without a texture) may be replaced
// by another one between draws.
bool TexturesComeFromMaterial(const GpuProgramParameters& parameters,
                              const ShaderPropertySheet* material)
{
    if (!parameters.GetUAVParams().empty())
        return false;
    for (const GpuProgramParameters::TextureParameter& texture : parameters.GetTextureParams())
    {
        const TextureEnvironment* own =
            material != nullptr ? material->FindTexture(texture.nameId) : nullptr;
        if (own == nullptr || !own->Accepts(texture.dimension))
            return false;
    }
    return true;
}
} // namespace

PassValueStreams::PassValueStreams() : m_Bytes(kMemShader) {}

PassValueStreams::~PassValueStreams() = default;

bool PassValueStreams::Matches(Chromaform::SubProgram* const selected[kPassStageCount],
                               const ShaderPropertySheet* material,
                               const ShaderPropertySheet* global) const
{
    if (!m_Reusable || material != m_Material || global != m_Global)
        return false;
    for (int stage = 0; stage < kPassStageCount; ++stage)
    {
        const std::uint64_t serial = selected[stage] != nullptr ? selected[stage]->GetSerial() : 0;
        if (serial != m_Serials[stage])
            return false;
    }
    return true;
}

void PassValueStreams::Prepare(Chromaform::SubProgram* const selected[kPassStageCount],
                               const ShaderPropertySheet* material,
                               const ShaderPropertySheet* global,
                               const BuiltinShaderParamValues* builtins)
{
    m_LastReused = Matches(selected, material, global);
    if (m_LastReused)
        GpuProgramParameters::RefreshPatches(m_Patches, global, builtins, m_Bytes.data());
    else
        Build(selected, material, global, builtins);
    PointAtStreams();
}

void PassValueStreams::Build(Chromaform::SubProgram* const selected[kPassStageCount],
                             const ShaderPropertySheet* material,
                             const ShaderPropertySheet* global,
                             const BuiltinShaderParamValues* builtins)
{
    m_Bytes.Clear();
    m_Patches.clear();
    m_Material = material;
    m_Global = global;
    m_Reusable = true;
    std::fill(parameters, parameters + kShaderStageCount, nullptr);
    std::fill(m_Offsets, m_Offsets + kShaderStageCount, kNoStream);
    for (int stage = 0; stage < kPassStageCount; ++stage)
    {
        m_Serials[stage] = selected[stage] != nullptr ? selected[stage]->GetSerial() : 0;
        if (stage == 0 || selected[stage] == nullptr)
            continue;
        const GpuProgramParameters* layout = selected[stage]->GetParameters();
        if (layout == nullptr)
            continue;
        const int deviceStage = DeviceStageOf(stage);
        parameters[deviceStage] = layout;
        m_Offsets[deviceStage] = static_cast<std::uint32_t>(m_Bytes.size());
        layout->PrepareValuesWithDefaults(material, global, builtins, m_Bytes, &m_Patches, nullptr);
        m_Reusable = m_Reusable && TexturesComeFromMaterial(*layout, material);
    }
}

void PassValueStreams::PointAtStreams()
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        streams[stage] = m_Offsets[stage] != kNoStream ? m_Bytes.data() + m_Offsets[stage] : nullptr;
}
