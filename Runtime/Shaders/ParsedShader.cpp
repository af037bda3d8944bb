#include "Runtime/Shaders/ParsedShader.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GrabTextures.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kLightModeShadowCaster = 8;
constexpr int kLightModeForwardBase = 4;
constexpr int kLightModeForwardAdd = 5;
// The render path of each light mode, -1 for none.
constexpr int kLightModeRenderPath[ShaderPass::kLightModeUnknown + 1] = {-1, 0,  1,  1, 2,  2, 3,
                                                                         3,  -1, -1, 4, -1, 5, -1};
// The built-in keywords whose forward-add variants cast shadows.
constexpr int kShadowKeywordsFirst = 5;
constexpr int kShadowKeywordsLast = 7;

basic_string UpperCase(basic_string text)
{
    char* chars = text.MutableData();
    for (std::size_t i = 0; i < text.size(); ++i)
        if (chars[i] >= 'a' && chars[i] <= 'z')
            chars[i] = static_cast<char>(chars[i] - 'a' + 'A');
    return text;
}

ShaderTagId FindIn(const ShaderTagMap& tags, ShaderTagId name)
{
    const auto found = tags.find(name);
    return found != tags.end() ? found->second : 0;
}

bool IsUserPropertyId(std::int32_t id)
{
    return id != -1 && !FastPropertyName::IsBuiltinPropertyId(id);
}

void InsertSorted(dynamic_array<std::int32_t>& ids, std::int32_t id)
{
    std::int32_t* position = std::lower_bound(ids.begin(), ids.end(), id);
    if (position != ids.end() && *position == id)
        return;
    const std::size_t at = static_cast<std::size_t>(position - ids.begin());
    ids.PushBack(id);
    std::rotate(ids.begin() + at, ids.end() - 1, ids.end());
}

// The shaders found for fallbacks and dependencies: built first when they still need it.
Shader* FindReferencedShader(const basic_string& name, std::vector<PPtr<Shader>>& dependencies,
                             bool baked)
{
    return Shader::FindDependencyShader(name.c_str(), dependencies, baked);
}

// The built-in keywords, then the pass tags, are registered by the start-up pass.
FastPropertyName s_GrabTextureName;
struct PassModuleRegistration
{
    PassModuleRegistration()
    {
        FastPropertyName::InitByName(s_GrabTextureName, "_GrabTexture");
        ResetGrabTextures();
        RegisterInitCleanupPair(
            [](void*)
            {
                ShaderKeywordRegistry::Initialize();
                ShaderTagRegistry::Initialize();
            },
            [](void*)
            {
                ShaderTagRegistry::Cleanup();
                ShaderKeywordRegistry::Cleanup();
            },
            0, nullptr);
    }
};
const PassModuleRegistration s_PassModuleRegistration;

const char* OwnerName(const Shader* owner)
{
    return owner != nullptr ? owner->GetName() : "Unknown";
}

void ParseQueueTag(const ShaderTagMap& tags, const Shader* owner, int* queue)
{
    const ShaderTagId value = FindIn(tags, kQueueTagId);
    if (value == 0)
        return;
    const basic_string text = ShaderTagIdToName(value);
    if (ParseRenderQueue(text, queue))
        return;
    char message[512];
    std::snprintf(message, sizeof(message), "Shader %s uses undefined Queue: '%s'",
                  OwnerName(owner), text.c_str());
    ErrorStringObject(static_cast<const char*>(message),
                      owner != nullptr ? owner->GetInstanceID() : 0);
}
} // namespace

bool ParseRenderQueue(const basic_string& text, int* value)
{
    struct QueueName
    {
        const char* name;
        int value;
    };
    static constexpr QueueName kQueues[] = {{"BACKGROUND", 1000},
                                            {"GEOMETRY", 2000},
                                            {"ALPHATEST", 2450},
                                            {"TRANSPARENT", 3000},
                                            {"OVERLAY", 4000}};
    const basic_string upper = UpperCase(text);
    for (const QueueName& queue : kQueues)
    {
        const std::size_t length = std::char_traits<char>::length(queue.name);
        if (upper.size() < length || std::strncmp(upper.c_str(), queue.name, length) != 0)
            continue;
        if (upper.size() == length)
        {
            *value = queue.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        if (end != rest)
        {
            *value = queue.value + static_cast<int>(offset);
            return true;
        }
    }
    return false;
}

// ---- PassState

PassState::~PassState()
{
    for (Chromaform::Program*& program : programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

void PassState::SetProgram(int stage, Chromaform::Program* program)
{
    if (stage < 0 || stage >= kStageCount)
    {
        if (program != nullptr)
            program->Release();
        return;
    }
    if (programs[stage] != nullptr)
        programs[stage]->Release();
    programs[stage] = program;
}

void PassState::CollectStateProperties(const ShaderPropertySheet* defaults)
{
    auto visit = [&](const ShaderStateValue& value)
    {
        if (!IsUserPropertyId(value.property))
            return;
        if (std::find(statePropertyIds.begin(), statePropertyIds.end(), value.property) ==
            statePropertyIds.end())
            statePropertyIds.PushBack(value.property);
        if (defaults == nullptr ||
            defaults->FindInSection(value.property, ShaderPropertySheet::kSectionFloats) < 0)
            dependsOnUndeclaredProperties = true;
    };
    for (int rt = 0; rt < UsedRenderTargetCount(); ++rt)
    {
        const ShaderStateValue* record = blend[rt];
        for (int field : {kSrcFactor, kDestFactor, kSrcAlphaFactor, kDestAlphaFactor, kWriteMask,
                          kBlendOp, kBlendOpAlpha})
            visit(record[field]);
    }
    visit(alphaToMask);
    for (const ShaderStateValue* value : {&zWrite, &zTest, &culling, &offsetUnits, &offsetFactor,
                                          &stencilReadMask, &stencilWriteMask})
        visit(*value);
    for (const ShaderStencilFace* face : {&stencilOp, &stencilOpFront, &stencilOpBack})
        for (const ShaderStateValue* value :
             {&face->comparison, &face->pass, &face->fail, &face->depthFail})
            visit(*value);
}

// ---- ShaderPass

ShaderPass::ShaderPass(Type passType) : type(passType) {}

void ShaderPass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void ShaderPass::AddProgramPropertyId(std::int32_t id)
{
    if (id != -1)
        InsertSorted(programPropertyIds, id);
}

int ShaderPass::RenderPath() const
{
    return kLightModeRenderPath[lightMode];
}

void ShaderPass::ReadPassTags()
{
    lightMode = kLightModeNone;
    if (const ShaderTagId value = FindIn(tags, kLightModeTagId); value != 0)
    {
        lightMode = kLightModeUnknown;
        for (int mode = 0; mode < kLightModeCount; ++mode)
            if (LightModeTagIds[mode] == value)
            {
                lightMode = mode;
                break;
            }
    }
    requirements = 0;
    if (UpperCase(ShaderTagIdToName(FindIn(tags, kRequireOptionsTagId))).Find("SOFTVEGETATION") !=
        basic_string::npos)
        requirements |= kRequireSoftVegetation;
    if (UpperCase(ShaderTagIdToName(FindIn(tags, kPassFlagsTagId))).Find("ONLYDIRECTIONAL") !=
        basic_string::npos)
        requirements |= kRequireOnlyDirectional;
}

bool ShaderPass::BlendSupported() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (state.separateMRTBlend && !caps.hasMRTIndependentBlend)
        return false;
    auto fixed = [](const ShaderStateValue& value) { return static_cast<int>(value.value); };
    auto in = [](int v, int low, int high) { return v >= low && v <= high; };
    for (int rt = 0; rt < state.UsedRenderTargetCount(); ++rt)
    {
        const ShaderStateValue* record = state.blend[rt];
        const int op = fixed(record[PassState::kBlendOp]);
        const int opA = fixed(record[PassState::kBlendOpAlpha]);
        if (!caps.hasSeparateAlphaBlend &&
            (record[PassState::kSrcFactor].value != record[PassState::kSrcAlphaFactor].value ||
             record[PassState::kDestFactor].value != record[PassState::kDestAlphaFactor].value ||
             record[PassState::kSrcFactor].property !=
                 record[PassState::kSrcAlphaFactor].property ||
             record[PassState::kDestFactor].property !=
                 record[PassState::kDestAlphaFactor].property ||
             op != opA))
            return false;
        if ((in(op, 1, 2) || in(opA, 1, 2)) && !caps.hasBlendSubtract)
            return false;
        if ((in(op, 3, 4) || in(opA, 3, 4)) && !caps.hasBlendMinMax)
            return false;
        if (in(op, 5, 20) && !caps.hasBlendLogicOps)
            return false;
        if (in(op, 21, 35) && (op != opA || !caps.hasBlendAdvanced))
            return false;
        if (!in(op, 21, 35) && in(opA, 21, 35))
            return false;
    }
    return true;
}

bool ShaderPass::IsSupported(const char* shaderName) const
{
    if (type == kTypeUse)
        return false;
    if (type == kTypeGrab)
        return GetGraphicsCaps().npotRenderTextureSupport != 0;
    const char* missing = state.programs[1] == nullptr   ? "vertex"
                          : state.programs[2] == nullptr ? "fragment"
                                                         : nullptr;
    if (missing != nullptr)
    {
        PrintfToConsole("WARNING: Shader ");
        PrintfToConsole("Unsupported: '%s' - Pass '%s' has no %s shader\n", shaderName,
                        name.c_str(), missing);
        return false;
    }
    if (state.unusable)
        return false;
    return BlendSupported();
}

// ---- SubShader

SubShader::SubShader(const SubShader& source)
    : passes(source.passes), passCount(source.passCount), tags(source.tags), lod(source.lod),
      castsShadows(source.castsShadows), shadowCasterPass(source.shadowCasterPass)
{
    for (ShaderPass* pass : passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (ShaderPass* pass : passes)
        pass->Release();
}

void SubShader::AddPass(ShaderPass* pass)
{
    passes.push_back(pass);
    passCount = static_cast<int>(passes.size());
}

void SubShader::CollectPassesByName(const SubShader& source, const basic_string& name,
                                    SubShader& target)
{
    for (ShaderPass* pass : source.passes)
    {
        if (pass->name != name)
            continue;
        pass->Retain();
        target.AddPass(pass);
    }
}

ShaderTagId SubShader::FindTag(ShaderTagId name) const
{
    return FindIn(tags, name);
}

void SubShader::RemovePassAt(std::size_t index)
{
    passes[index]->Release();
    passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(index));
    passCount = static_cast<int>(passes.size());
}

bool SubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    std::uint32_t removedPaths = 0;
    std::uint32_t removedLightModes = 0;
    bool removed = false;
    for (std::size_t i = 0; i < passes.size();)
    {
        ShaderPass* pass = passes[i];
        pass->ReadPassTags();
        if (pass->IsSupported(shaderName))
        {
            ++i;
            continue;
        }
        const ShaderTagId lightModeValue = FindIn(pass->tags, kLightModeTagId);
        if (lightModeValue == 0 || lightModeValue == kVertexTagId ||
            lightModeValue == kVertexLMTagId || lightModeValue == kVertexLMRGBMTagId)
            return false;
        if (pass->RenderPath() >= 0)
            removedPaths |= 1u << pass->RenderPath();
        removedLightModes |= 1u << pass->lightMode;
        RemovePassAt(i);
        removed = true;
    }
    if (removed)
    {
        for (std::size_t i = 0; i < passes.size();)
        {
            const ShaderPass* pass = passes[i];
            const bool pathGone =
                pass->RenderPath() >= 0 && (removedPaths & (1u << pass->RenderPath())) != 0;
            if (pathGone || (removedLightModes & (1u << pass->lightMode)) != 0)
                RemovePassAt(i);
            else
                ++i;
        }
        if (shadowCasterPass != -1)
            shadowCasterPass = FindShadowCasterPass();
    }
    if (!passes.empty())
        return true;
    PrintfToConsole("WARNING: Shader ");
    PrintfToConsole("Unsupported: '%s' - All passes removed\n", shaderName);
    return false;
}

int SubShader::FindShadowCasterPass() const
{
    for (std::size_t i = 0; i < passes.size(); ++i)
        if (passes[i]->lightMode == kLightModeShadowCaster)
            return static_cast<int>(i);
    return -1;
}

void SubShader::PostLoad(const Shader* owner)
{
    renderPathMask = 0;
    hasForwardAddPass = forwardBaseOnlyDirectional = forwardAddShadows = false;
    bool hasAlwaysPass = false;
    for (ShaderPass* pass : passes)
    {
        pass->ReadPassTags();
        if (pass->RenderPath() >= 0)
            renderPathMask |= 1u << pass->RenderPath();
        if (pass->lightMode == ShaderPass::kLightModeNone)
            hasAlwaysPass = true;
        if (pass->lightMode == kLightModeForwardBase &&
            (pass->requirements & ShaderPass::kRequireOnlyDirectional) != 0)
            forwardBaseOnlyDirectional = true;
        if (pass->lightMode != kLightModeForwardAdd)
            continue;
        hasForwardAddPass = true;
        bool shadows = FindIn(pass->tags, kShadowSupportTagId) != 0;
        for (const Chromaform::Program* program : pass->state.programs)
            for (int keyword = kShadowKeywordsFirst;
                 program != nullptr && !shadows && keyword <= kShadowKeywordsLast; ++keyword)
                shadows = program->HasVariantWithKeyword(keyword);
        forwardAddShadows = forwardAddShadows || shadows;
    }
    if (renderPathMask == 0 && hasAlwaysPass)
        renderPathMask = 5;
    hasLitPasses = (renderPathMask & 0xD) != 0;
    shadowCasterPass = FindShadowCasterPass();
    if (FindTag(kForceNoShadowCastingTagId) == kTrueTagId && kTrueTagId != 0)
        castsShadows = 0;
    renderQueue = -1;
    ParseQueueTag(tags, owner, &renderQueue);
}

// ---- ParsedShader

ParsedShader::~ParsedShader()
{
    for (SubShader* subShader : subShaders)
        delete subShader;
    if (defaultProperties != nullptr)
        defaultProperties->Release();
}

void ParsedShader::SetDefaultProperties(ShaderPropertySheet* sheet)
{
    if (defaultProperties != nullptr)
        defaultProperties->Release();
    defaultProperties = sheet;
}

ShaderPropertySheet* ParsedShader::CreatePropertySheet(MemLabelIdentifier label) const
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(label);
    if (defaultProperties != nullptr)
        sheet->CopyFrom(*defaultProperties);
    return sheet;
}

void ParsedShader::AddFallbackSubShaders(Shader* shader, std::vector<PPtr<Shader>>& found,
                                         bool baked)
{
    if (fallbackName.empty())
        return;
    Shader* fallback = FindReferencedShader(fallbackName, found, baked);
    if (fallback == nullptr)
    {
        PrintfToConsole("Shader '%s': fallback shader '%s' not found\n", shader->GetName(),
                        fallbackName.c_str());
        return;
    }
    const ParsedShader* form = fallback->GetRuntimeForm();
    if (form == nullptr)
    {
        PrintfToConsole("Shader '%s': failed to set fallback shader '%s'\n", shader->GetName(),
                        fallbackName.c_str());
        return;
    }
    subShaders.reserve(subShaders.size() + form->subShaders.size());
    for (const SubShader* subShader : form->subShaders)
        subShaders.push_back(new SubShader(*subShader));
}

void ParsedShader::CheckDependencies(Shader* shader, std::vector<PPtr<Shader>>& found, bool baked)
{
    for (const auto& [dependencyName, shaderName] : dependencies)
        if (FindReferencedShader(shaderName, found, baked) == nullptr)
            PrintfToConsole("Shader '%s': dependency '%s' shader '%s' not found\n",
                            shader->GetName(), dependencyName.c_str(), shaderName.c_str());
    RemoveUnsupportedSubShaders();
    for (SubShader* subShader : subShaders)
        for (ShaderPass* pass : subShader->passes)
        {
            pass->state.CollectStateProperties(defaultProperties);
            for (std::int32_t id : pass->state.statePropertyIds)
                if (std::find(statePropertyIds.begin(), statePropertyIds.end(), id) ==
                    statePropertyIds.end())
                    statePropertyIds.PushBack(id);
        }
}

void ParsedShader::RemoveUnsupportedSubShaders()
{
    for (std::size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(name.c_str()))
            continue;
        delete subShaders[i];
        subShaders.erase(subShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ParsedShader::PostLoad(const Shader* owner)
{
    hasLitPasses = false;
    for (SubShader* subShader : subShaders)
    {
        subShader->PostLoad(owner);
        hasLitPasses = hasLitPasses || subShader->hasLitPasses;
    }
    const int maxLOD = maximumLOD != -1 ? maximumLOD : Shader::GetGlobalMaximumLOD();
    auto eligible = [&](const SubShader& subShader)
    {
        if (subShader.passes.empty() || subShader.lod > maxLOD)
            return false;
        const ShaderTagId pipeline = subShader.FindTag(kRenderPipelineTagId);
        // No render pipeline is ever named, so any pipeline tag excludes the sub-shader.
        return pipeline == 0 || ShaderTagIdToName(pipeline).empty();
    };
    activeSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        bestSubShaderForPath[path] = -1;
        for (std::size_t i = 0; i < subShaders.size(); ++i)
        {
            if (!eligible(*subShaders[i]))
                continue;
            if (activeSubShader == -1)
                activeSubShader = static_cast<int>(i);
            if ((subShaders[i]->renderPathMask & (1u << path)) != 0)
            {
                bestSubShaderForPath[path] = static_cast<int>(i);
                break;
            }
        }
    }
    for (int path = 2; path < kRenderPathCount; ++path)
        for (int earlier = 0; earlier < path && bestSubShaderForPath[path] != -1; ++earlier)
            if (bestSubShaderForPath[earlier] != -1 &&
                bestSubShaderForPath[earlier] < bestSubShaderForPath[path])
                bestSubShaderForPath[path] = -1;
    if (activeSubShader == -1)
        activeSubShader = 0;
    renderQueue = kDefaultRenderQueue;
    ignoreProjector = false;
    disableBatching = 0;
    if (static_cast<std::size_t>(activeSubShader) >= subShaders.size())
        return;
    const SubShader& active = *subShaders[static_cast<std::size_t>(activeSubShader)];
    ParseQueueTag(active.tags, owner, &renderQueue);
    ignoreProjector = kTrueTagId != 0 && active.FindTag(kIgnoreProjectorTagId) == kTrueTagId;
    const ShaderTagId batching = active.FindTag(kDisableBatchingTagId);
    if (batching != 0 && batching == kTrueTagId)
        disableBatching = 1;
    else if (batching != 0 && batching == kLodFadingTagId)
        disableBatching = 2;
}

ShaderTagId ParsedShader::FindTagValue(ShaderTagId tagName, bool activeOnly) const
{
    if (activeOnly)
    {
        if (static_cast<std::size_t>(activeSubShader) >= subShaders.size())
            return 0;
        return subShaders[static_cast<std::size_t>(activeSubShader)]->FindTag(tagName);
    }
    for (const SubShader* subShader : subShaders)
        if (const ShaderTagId value = subShader->FindTag(tagName); value != 0)
            return value;
    return 0;
}

const char* ParsedShader::FindDependency(const char* dependencyName) const
{
    for (const auto& [from, to] : dependencies)
        if (from == dependencyName)
            return to.c_str();
    return nullptr;
}

int ParsedShader::SubShaderRenderQueue(int subShaderIndex) const
{
    if (subShaderIndex < 0 || static_cast<std::size_t>(subShaderIndex) >= subShaders.size())
        return renderQueue;
    const int queue = subShaders[static_cast<std::size_t>(subShaderIndex)]->renderQueue;
    return queue != -1 ? queue : renderQueue;
}
