#include "Runtime/Shaders/RuntimeShaderBuilder.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderModuleState.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/TexturePropertyValues.h"
#include "Runtime/Shaders/SubProgramBlob.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace
{
constexpr int kLightModeDeferred = 10;
constexpr int kLightModeShadowCaster = 8;
constexpr std::uint32_t kGammaFlag = 0x20;

struct BuildContext
{
    std::vector<PPtr<Shader>>& dependencies;
    bool baked;
    Shader* shader;
    const char* ShaderName() const { return shader != nullptr ? shader->GetName() : ""; }
};

int CurrentRenderer()
{
    const GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr ? device->GetRenderer() : kGfxRendererNull;
}

void WarnOnce(const std::string& message)
{
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!reported.insert(message).second)
            return;
    }
    WarningString(message.c_str());
}

void Warn(const char* message)
{
    WarningString(message);
}

bool CheckProgramTypeSupported(std::int32_t type)
{
    return !IsGpuProgramTypeUnsupported(static_cast<GpuProgramType>(type));
}

ShaderStateValue Convert(const SerializedShaderFloatValue& stored)
{
    if (stored.name == -1)
        return ShaderStateValue{stored.val, -1};
    return ShaderStateValue{0.0f, stored.name};
}

// The stored stencil group is pass, fail, zFail, comp; the runtime face is comp first.
ShaderStencilFace ConvertStencilOp(const SerializedStencilOp& stored)
{
    return ShaderStencilFace{Convert(stored.comp), Convert(stored.pass), Convert(stored.fail),
                             Convert(stored.zFail)};
}

ShaderTagId LightModeValue(const ShaderTagMap& tags)
{
    const auto found = tags.find(kLightModeTagId);
    return found != tags.end() ? found->second : 0;
}

void ConvertPassState(const SerializedShaderState& stored, ShaderPass& pass)
{
    PassState& state = pass.state;
    state.zTest = Convert(stored.zTest);
    state.zWrite = Convert(stored.zWrite);
    state.culling = Convert(stored.culling);
    state.offsetFactor = Convert(stored.offsetFactor);
    state.offsetUnits = Convert(stored.offsetUnits);
    state.alphaToMask = Convert(stored.alphaToMask);
    state.stencilRef = Convert(stored.stencilRef);
    state.stencilReadMask = Convert(stored.stencilReadMask);
    state.stencilWriteMask = Convert(stored.stencilWriteMask);
    state.stencilOp = ConvertStencilOp(stored.stencilOp);
    state.stencilOpFront = ConvertStencilOp(stored.stencilOpFront);
    state.stencilOpBack = ConvertStencilOp(stored.stencilOpBack);
    state.separateMRTBlend = stored.rtSeparateBlend;
    state.gpuProgramID = stored.gpuProgramID;
    for (int rt = 0; rt < state.UsedRenderTargetCount(); ++rt)
    {
        const SerializedShaderRTBlendState& blend = stored.rtBlend[rt];
        ShaderStateValue* record = state.blend[rt];
        record[PassState::kSrcFactor] = Convert(blend.srcBlend);
        record[PassState::kDestFactor] = Convert(blend.destBlend);
        record[PassState::kSrcAlphaFactor] = Convert(blend.srcBlendAlpha);
        record[PassState::kDestAlphaFactor] = Convert(blend.destBlendAlpha);
        record[PassState::kBlendOp] = Convert(blend.blendOp);
        record[PassState::kBlendOpAlpha] = Convert(blend.blendOpAlpha);
        record[PassState::kWriteMask] = Convert(blend.colMask);
    }
    // Shadow casters get their depth offset from the shadow settings instead.
    if (state.offsetFactor.IsFixed(1.0f) && state.offsetUnits.IsFixed(1.0f) &&
        !stored.m_Tags.tags.empty() && kLightModeTagId != 0 &&
        LightModeValue(stored.m_Tags.tags) == LightModeTagIds[kLightModeShadowCaster])
    {
        state.offsetFactor.value = 0.0f;
        state.offsetUnits.value = 0.0f;
    }
    if (state.stencilRef.property != -1 &&
        static_cast<std::uint32_t>(state.stencilRef.property) < 0x40000000u)
        pass.AddProgramPropertyId(state.stencilRef.property);
}

template <class Parameters>
void AddParameterIds(const Parameters& parameters, ShaderPass& pass)
{
    for (const auto& parameter : parameters)
        pass.AddProgramPropertyId(PropertyIdForName(parameter.m_Name.c_str()));
}

struct StereoBuffer
{
    const char* name;
    std::int32_t size;
};
constexpr StereoBuffer kStereoBuffers[] = {{"VeltaStereoGlobals", 1088},
                                           {"VeltaStereoEyeIndex", 16},
                                           {"VeltaStereoEyeIndices", 32},
                                           {"VeltaDrawCallInfo", 16}};

std::int32_t BufferKind(const basic_string& name, std::int32_t size, const BuildContext& context)
{
    for (const StereoBuffer& stereo : kStereoBuffers)
    {
        if (name != stereo.name)
            continue;
        if (size == stereo.size)
        {
            const int renderer = CurrentRenderer();
            if (renderer == 2 || renderer == 13)
                return 2;
            break;
        }
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Expected size of %s constant buffer is %i, but found %i in shader '%s'. "
                      "Stereo rendering may not work.",
                      stereo.name, stereo.size, size, context.ShaderName());
        Warn(message);
        break;
    }
    const std::int32_t drawCallInfo = ShaderModuleState::kDrawCallInfo.index;
    if ((drawCallInfo != -1 && PropertyIdForName(name.c_str()) == drawCallInfo) ||
        name == "VeltaDrawCallInfo" || std::strncmp(name.c_str(), "VeltaInstancing", 15) == 0)
        return 1;
    return 0;
}

bool WithinLimit(std::size_t used, int limit, const char* format, const BuildContext& context)
{
    if (used <= static_cast<std::size_t>(limit < 0 ? 0 : limit))
        return true;
    char message[512];
    std::snprintf(message, sizeof(message), format, context.ShaderName(), static_cast<int>(used),
                  limit);
    WarnOnce(message);
    return false;
}

std::unique_ptr<Chromaform::SubProgram>
CreateSubProgram(const SerializedSubProgram& stored, ShaderPass& pass, const BuildContext& context);

// The sub-program's compiled data from the shader's program blob; null when the variant is
// dropped, the stored record itself (returned through fromBlob = false) when none was found.
std::unique_ptr<Chromaform::SubProgram> CreateFromBlob(const SerializedSubProgram& stored,
                                                       ShaderPass& pass,
                                                       const BuildContext& context, bool* dropped)
{
    *dropped = false;
    if (stored.m_GpuProgramType != 0 && !CheckProgramTypeSupported(stored.m_GpuProgramType))
    {
        *dropped = true;
        return nullptr;
    }
    const char* name = context.shader != nullptr ? context.shader->GetName() : "<unknown shader>";
    char message[512];
    const std::uint8_t* entry = nullptr;
    std::size_t entryLength = 0;
    const bool found =
        context.shader != nullptr && FindBlobEntry(context.shader->GetProgramBlob().data(),
                                                   context.shader->GetProgramBlob().size(),
                                                   stored.m_BlobIndex, &entry, &entryLength);
    if (!found)
    {
        if (CurrentRenderer() != kGfxRendererNull)
        {
            std::snprintf(message, sizeof(message),
                          "Failed to find expected binary shader data in '%s'.", name);
            Warn(message);
        }
        return nullptr;
    }
    const std::uint32_t type = PeekSubProgramBlobType(entry, entry + entryLength);
    if (type != 0 && !CheckProgramTypeSupported(static_cast<std::int32_t>(type)))
    {
        *dropped = true;
        return nullptr;
    }
    std::unique_ptr<SerializedSubProgram> decoded = ParseSubProgramBlob(entry, entry + entryLength);
    if (decoded == nullptr)
    {
        std::snprintf(message, sizeof(message),
                      "Failed to load GpuProgram from binary shader data in '%s'.", name);
        Warn(message);
        return nullptr;
    }
    decoded->m_BlobIndex = SerializedSubProgram::kNoBlobEntry;
    decoded->m_ShaderHardwareTier = stored.m_ShaderHardwareTier;
    *dropped = true; // the decoded record decides alone
    return CreateSubProgram(*decoded, pass, context);
}

std::unique_ptr<Chromaform::SubProgram>
CreateSubProgram(const SerializedSubProgram& stored, ShaderPass& pass, const BuildContext& context)
{
    if (stored.m_ShaderHardwareTier <= 2 &&
        stored.m_ShaderHardwareTier != GetGraphicsCaps().activeTier)
        return nullptr;
    if (stored.m_BlobIndex != SerializedSubProgram::kNoBlobEntry)
    {
        bool decided = false;
        std::unique_ptr<Chromaform::SubProgram> fromBlob =
            CreateFromBlob(stored, pass, context, &decided);
        if (decided)
            return fromBlob;
    }
    if (!CheckProgramTypeSupported(stored.m_GpuProgramType))
        return nullptr;
    auto subProgram = std::make_unique<Chromaform::SubProgram>(
        stored.m_GpuProgramType, stored.m_KeywordSet, stored.m_ProgramCode);
    for (const ShaderBindChannel& channel : stored.m_Channels.m_Channels)
        if (channel.source >= 0 && channel.source < Chromaform::SubProgram::kTexcoordChannelCount &&
            channel.target >= 12 && channel.target <= 27)
            subProgram->texcoordRemap[channel.source] = channel.target - 12;
    subProgram->vertexInputMask = stored.m_Channels.m_SourceMap != 0
                                      ? static_cast<std::uint32_t>(stored.m_Channels.m_SourceMap)
                                      : 1u;
    AddParameterIds(stored.m_VectorParams, pass);
    AddParameterIds(stored.m_MatrixParams, pass);
    for (const ConstantBuffer& buffer : stored.m_ConstantBuffers)
    {
        Chromaform::SubProgram::ConstantBufferSlot slot;
        slot.propertyId = PropertyIdForName(buffer.m_Name.c_str());
        slot.size = (buffer.m_Size + 15) & ~15;
        for (const BufferBinding& binding : stored.m_ConstantBufferBindings)
            if (binding.m_Name == buffer.m_Name)
                slot.bindIndex = binding.m_Index;
        slot.kind = BufferKind(buffer.m_Name, slot.size, context);
        if (GfxDevice* device = GetGfxDevicePointer())
            device->UploadConstantBuffer(static_cast<std::uint32_t>(slot.propertyId),
                                         static_cast<std::uint32_t>(slot.size), nullptr);
        subProgram->constantBuffers.PushBack(slot);
        AddParameterIds(buffer.m_VectorParams, pass);
        AddParameterIds(buffer.m_MatrixParams, pass);
    }
    AddParameterIds(stored.m_TextureParams, pass);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!WithinLimit(stored.m_TextureParams.size(), caps.maxTextureUnits,
                     "Shader '%s' uses %d texture parameters, more than the %d supported by the "
                     "current graphics device.",
                     context))
        return nullptr;
    if (!WithinLimit(stored.m_UAVParams.size(), caps.maxRandomWriteTargets,
                     "Shader '%s' uses %d random write textures, more than the %d supported by "
                     "the current graphics device.",
                     context))
        return nullptr;
    return subProgram;
}

Chromaform::Program* CreateChromaformProgram(const SerializedProgram& stored, int type,
                                             std::int32_t gpuProgramID, ShaderPass& pass,
                                             const BuildContext& context)
{
    auto* program = new Chromaform::Program(static_cast<int>(stored.m_SubPrograms.size()), type);
    program->storedId = gpuProgramID;
    bool first = true;
    for (const SerializedSubProgram& storedSub : stored.m_SubPrograms)
    {
        std::unique_ptr<Chromaform::SubProgram> subProgram =
            CreateSubProgram(storedSub, pass, context);
        if (subProgram == nullptr)
            continue;
        // Only the first variant is compiled now; the rest on first use.
        if (first)
            subProgram->EnsureBuilt();
        first = false;
        program->AddSubProgram(std::move(subProgram));
    }
    return program;
}

ShaderPass* CreatePass(const SerializedPass& stored, const BuildContext& context)
{
    const SerializedShaderState& state = stored.m_State;
    if (!GetGraphicsCaps().supportsRenderingPath3 && kLightModeTagId != 0 &&
        LightModeValue(state.m_Tags.tags) == LightModeTagIds[kLightModeDeferred])
        return nullptr;
    auto* pass = new ShaderPass(ShaderPass::kTypeNormal);
    ConvertPassState(state, *pass);
    pass->tags = state.m_Tags.tags;
    if (state.lighting && pass->tags.find(kLightModeTagId) == pass->tags.end())
        pass->tags[kLightModeTagId] = kVertexTagId;
    pass->hasInstancingVariant = stored.m_HasInstancingVariant;
    pass->name = state.m_Name;
    for (int type = 0; type < SerializedPass::kProgramTypeCount; ++type)
        if ((stored.m_ProgramMask & (1u << type)) != 0)
            pass->state.SetProgram(type,
                                   CreateChromaformProgram(stored.m_Programs[type], type,
                                                           state.gpuProgramID, *pass, context));
    for (const Chromaform::Program* program : pass->state.programs)
        if (program != nullptr && program->GetSubProgramCount() == 0)
            pass->state.unusable = true;
    pass->ReadPassTags();
    return pass;
}

ShaderPass* CreateGrabPass(const SerializedPass& stored)
{
    auto* pass = new ShaderPass(ShaderPass::kTypeGrab);
    pass->name = stored.m_Name;
    pass->tags = stored.m_Tags.tags;
    if (!stored.m_TextureName.empty())
        pass->grabTextureName = PropertyIdForName(stored.m_TextureName.c_str());
    pass->ReadPassTags();
    return pass;
}

// Appends the passes a UsePass name resolves to; false when it resolves to none.
bool AppendUsedPasses(const basic_string& useName, SubShader& target, const BuildContext& context)
{
    const char* text = useName.c_str();
    const char* last = std::strrchr(text, '/');
    if (last == nullptr || last == text)
        return false;
    const std::size_t slash = static_cast<std::size_t>(last - text);
    const basic_string shaderName = basic_string::Substring(useName, 0, slash);
    const basic_string passName = basic_string::Substring(useName, slash + 1);
    Shader* used =
        Shader::FindDependencyShader(shaderName.c_str(), context.dependencies, context.baked);
    const ParsedShader* form = used != nullptr ? used->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return false;
    const int before = target.passCount;
    SubShader::CollectPassesByName(*form->subShaders.front(), passName, target);
    return target.passCount > before;
}

SubShader* CreateSubShader(const SerializedSubShader& stored, const BuildContext& context)
{
    auto subShader = std::make_unique<SubShader>();
    subShader->passes.reserve(stored.m_Passes.size());
    for (const SerializedPass& pass : stored.m_Passes)
    {
        if (pass.m_Type == SerializedPass::kTypeNormal)
        {
            if (ShaderPass* created = CreatePass(pass, context))
                subShader->AddPass(created);
        }
        else if (pass.m_Type == SerializedPass::kTypeGrab)
            subShader->AddPass(CreateGrabPass(pass));
        else if (pass.m_Type == SerializedPass::kTypeUse &&
                 !AppendUsedPasses(pass.m_UseName, *subShader, context))
            return nullptr;
    }
    subShader->tags = stored.m_Tags.tags;
    subShader->lod = stored.m_LOD;
    return subShader.release();
}

ShaderPropertySheet* CreateDefaultProperties(const SerializedShader& parsed)
{
    auto* sheet = new ShaderPropertySheet(kMemShader);
    for (const SerializedProperty& property : parsed.m_Props)
    {
        const std::int32_t id = PropertyIdForName(property.m_Name.c_str());
        const float* v = property.m_DefValue;
        switch (property.m_Type)
        {
        case 0:
        case 1:
            sheet->SetVectorValue(id, Vector4f(v[0], v[1], v[2], v[3]));
            break;
        case 2:
        case 3:
            sheet->SetFloatValue(id, v[0]);
            break;
        case 4:
            AddDeclaredTextureProperty(*sheet, id, property.m_DefTexture.m_TexDim,
                                       property.m_DefTexture.m_DefaultName.c_str());
            break;
        default:
            break;
        }
    }
    return sheet;
}

ParsedShader* CreateRuntimeShader(const SerializedShader& parsed, const BuildContext& context)
{
    if (!context.baked)
        context.dependencies.clear();
    auto form = std::make_unique<ParsedShader>();
    if (!parsed.m_FallbackName.empty() && parsed.m_FallbackName != parsed.m_Name)
        form->fallbackName = parsed.m_FallbackName;
    form->name = parsed.m_Name;
    form->customEditorName = parsed.m_CustomEditorName;
    for (const SerializedShaderDependency& dependency : parsed.m_Dependencies)
        form->dependencies.emplace_back(dependency.from, dependency.to);
    form->SetDefaultProperties(CreateDefaultProperties(parsed));
    for (const SerializedSubShader& subShader : parsed.m_SubShaders)
        if (SubShader* created = CreateSubShader(subShader, context))
            form->subShaders.push_back(created);
    form->AddFallbackSubShaders(context.shader, context.dependencies, context.baked);
    form->CheckDependencies(context.shader, context.dependencies, context.baked);
    return form.release();
}
} // namespace

ParsedShader* BuildRuntimeShader(const SerializedShader& parsed,
                                 std::vector<PPtr<Shader>>& dependencies, bool baked,
                                 Shader* shader)
{
    const BuildContext context{dependencies, baked, shader};
    std::unique_ptr<ParsedShader> form(CreateRuntimeShader(parsed, context));
    if (!form->subShaders.empty())
        return form.release();
    if (!parsed.m_DisableNoSubshadersMessage)
    {
        PrintfToConsole("ERROR: Shader ");
        PrintfToConsole("%s", "Shader is not supported on this GPU (none of subshaders/fallbacks "
                              "are suitable)");
    }
    return nullptr;
}

bool IsValidChannelBinding(std::int32_t source, std::int32_t target, ShaderErrors* errors)
{
    const bool valid = (source == 0 && target == 0) || target == -1 ||
                       (target >= 12 && target <= 27) || (source == 1 && target == 2) ||
                       (source == 2 && target == 1) ||
                       (source >= 3 && source <= 7 && target >= 3 && target <= 11);
    if (!valid && errors != nullptr)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source,
                      target);
        ShaderErrors::AddError(*errors, message, 0, 0);
    }
    return valid;
}

void AddChannelBinding(ParserBindChannels& channels, std::int32_t source, std::int32_t target,
                       bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidChannelBinding(source, target, errors))
        return;
    if (target != -1)
    {
        bool replaced = false;
        for (ShaderBindChannel& channel : channels.m_Channels)
            if (channel.target == target)
            {
                channel.source = source;
                replaced = true;
                break;
            }
        if (!replaced)
            channels.m_Channels.push_back(ShaderBindChannel{source, target});
    }
    channels.m_SourceMap =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(channels.m_SourceMap) |
                                  (1u << (static_cast<std::uint32_t>(source) % 32u)));
}
