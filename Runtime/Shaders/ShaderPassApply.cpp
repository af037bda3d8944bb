#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/GrabTextures.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/PassValueStreams.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kMaxSelectionRestarts = 10;

bool ReadFloat(const ShaderPropertySheet* sheet, std::int32_t id, float* value)
{
    if (sheet == nullptr)
        return false;
    int count = 0;
    const std::uint8_t* bytes = sheet->FindValue(id, ShaderPropertySheet::kSectionFloats, &count);
    if (bytes == nullptr || count < 1)
        return false;
    std::memcpy(value, bytes, sizeof(float));
    return true;
}

std::uint8_t Clamped(float value, int high)
{
    const int truncated = static_cast<int>(value);
    return static_cast<std::uint8_t>(std::clamp(truncated, 0, high));
}

bool IsDefaultFace(const ShaderStencilFace& face)
{
    return face.comparison.IsFixed(8.0f) && face.pass.IsFixed(0.0f) && face.fail.IsFixed(0.0f) &&
           face.depthFail.IsFixed(0.0f);
}

void AddUnique(dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
{
    if (std::find(sets.begin(), sets.end(), set) == sets.end())
        sets.PushBack(set);
}
} // namespace

namespace
{
void BindPrograms(GfxDevice& device, Chromaform::SubProgram* const selected[PassState::kStageCount],
                  const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                  PassValueStreams* kept)
{
    PassValueStreams local;
    PassValueStreams& values = kept != nullptr ? *kept : local;
    values.Prepare(selected, material, global, &device.GetBuiltinParamValues());
    GpuProgram* gpuPrograms[kShaderStageCount] = {};
    // Device stages start at the vertex stage.
    for (int stage = 1; stage < PassState::kStageCount; ++stage)
        if (selected[stage] != nullptr)
            gpuPrograms[kShaderStageVertex + stage - 1] = selected[stage]->GetGpuProgram();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        threadable->BindShaderProgramsThreadable(gpuPrograms, values.parameters, values.streams);
    else
        device.SetShadersMainThread(gpuPrograms, values.parameters, material, global);
}
} // namespace

float EvaluateStateValue(const ShaderStateValue& value, const ShaderPropertySheet* material,
                         const ShaderPropertySheet* global)
{
    if (value.property == -1)
        return value.value;
    float result = 0.0f;
    if (ReadFloat(material, value.property, &result) || ReadFloat(global, value.property, &result))
        return result;
    return 0.0f;
}

StateObjectSet PassState::MakeStateObjects(const ShaderPropertySheet* material,
                                           const ShaderPropertySheet* global) const
{
    auto eval = [&](const ShaderStateValue& value)
    { return EvaluateStateValue(value, material, global); };
    GfxBlendState blendState;
    for (int rt = 0; rt < UsedRenderTargetCount(); ++rt)
    {
        const ShaderStateValue* record = blend[rt];
        GfxRenderTargetBlendState& target = blendState.renderTargets[rt];
        target.writeMask = Clamped(eval(record[kWriteMask]), 15);
        target.srcBlend = Clamped(eval(record[kSrcFactor]), 10);
        target.dstBlend = Clamped(eval(record[kDestFactor]), 10);
        target.srcBlendAlpha = Clamped(eval(record[kSrcAlphaFactor]), 10);
        target.dstBlendAlpha = Clamped(eval(record[kDestAlphaFactor]), 10);
        target.blendOp = Clamped(eval(record[kBlendOp]), 35);
        target.blendOpAlpha = Clamped(eval(record[kBlendOpAlpha]), 35);
    }
    blendState.separateMRTBlend = separateMRTBlend ? 1 : 0;
    blendState.alphaToMask = eval(alphaToMask) != 0.0f ? 1 : 0;

    GfxDepthState depthState;
    depthState.depthWrite = eval(zWrite) != 0.0f ? 1 : 0;
    depthState.depthFunc = Clamped(eval(zTest), 8);

    GfxRasterState rasterState;
    rasterState.cullMode = std::clamp(static_cast<int>(eval(culling)), 0, 2);
    rasterState.depthBias = static_cast<std::int32_t>(eval(offsetUnits));
    rasterState.slopeScaledDepthBias = eval(offsetFactor);

    GfxStencilState stencilState;
    stencilState.readMask = static_cast<std::uint8_t>(static_cast<int>(eval(stencilReadMask)));
    stencilState.writeMask = static_cast<std::uint8_t>(static_cast<int>(eval(stencilWriteMask)));
    const ShaderStencilFace* front = &stencilOpFront;
    const ShaderStencilFace* back = &stencilOpBack;
    if (!IsDefaultFace(stencilOp))
    {
        front = rasterState.cullMode == 1 ? &stencilOpFront : &stencilOp;
        back = rasterState.cullMode == 2 ? &stencilOpBack : &stencilOp;
    }
    auto writeFace = [&](const ShaderStencilFace& source, GfxStencilFaceState& face)
    {
        if (IsDefaultFace(source))
            return;
        face.func = Clamped(eval(source.comparison), 8);
        face.pass = Clamped(eval(source.pass), 7);
        face.fail = Clamped(eval(source.fail), 7);
        face.zFail = Clamped(eval(source.depthFail), 7);
        stencilState.stencilEnable = 1;
    };
    writeFace(*front, stencilState.front);
    writeFace(*back, stencilState.back);

    StateObjectSet set;
    if (GfxDevice* device = GetGfxDevicePointer())
    {
        set.blend = device->MakeBlendStateObject(blendState);
        set.depth = device->MakeDepthStateObject(depthState);
        set.stencil = device->MakeStencilStateObject(stencilState);
        set.raster = device->MakeRasterStateObject(rasterState);
    }
    return set;
}

void ParsedShader::EnsureStateObjects(std::int32_t key, const ShaderPropertySheet* material,
                                      const ShaderPropertySheet* global)
{
    for (SubShader* subShader : subShaders)
        for (ShaderPass* pass : subShader->passes)
        {
            std::vector<StateObjectSet>& sets = pass->state.stateObjectSets;
            if (std::any_of(sets.begin(), sets.end(),
                            [key](const StateObjectSet& set) { return set.key == key; }))
                continue;
            StateObjectSet set = pass->state.MakeStateObjects(material, global);
            set.key = key;
            sets.push_back(set);
        }
}

void PassState::SelectSubPrograms(const ShaderKeywordSet& keywords, bool jobified,
                                  const Shader* owner, Chromaform::SubProgram* out[kStageCount])
{
    int restarts = 0;
    bool failed = false;
    dynamic_array<ShaderKeywordSet> failedSets;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        out[stage] = nullptr;
        if (programs[stage] == nullptr)
            continue;
        ShaderKeywordSet substitute;
        int status = Chromaform::Program::kSelectFine;
        out[stage] = programs[stage]->SelectSubProgram(keywords, &substitute, &status);
        if (status != Chromaform::Program::kSelectRetry)
            continue;
        failed = true;
        AddUnique(failedSets, keywords);
        AddUnique(failedSets, substitute);
        for (Chromaform::Program* program : programs)
            if (program != nullptr)
            {
                program->MarkUnsupported(keywords);
                program->MarkUnsupported(substitute);
            }
        if (++restarts >= kMaxSelectionRestarts)
            continue;
        // The failed variant is taken out of every stage, then all stages choose again.
        for (const ShaderKeywordSet& set : failedSets)
            AddUnique(unsupportedKeywordSets, set);
        bool removable = false;
        for (const Chromaform::Program* program : programs)
            removable = removable || (program != nullptr && program->UsesUnsupported(failedSets));
        if (removable && jobified)
            WarningString("ShaderProgram is unsupported, but because jobified rendering is "
                          "enabled the ShaderProgram can not be removed.");
        else if (removable)
            for (Chromaform::Program* program : programs)
                if (program != nullptr)
                {
                    program->RemoveSubPrograms(failedSets);
                    if (program->GetSubProgramCount() == 0)
                        unusable = true;
                }
        std::fill(out, out + kStageCount, nullptr);
        stage = -1;
    }
    if (!(failed && (unusable || restarts >= kMaxSelectionRestarts)))
        return;
    const Shader* errorShader = Shader::GetErrorShader();
    const ParsedShader* errorForm =
        errorShader != nullptr ? errorShader->GetRuntimeForm() : nullptr;
    if (errorForm != nullptr && !errorForm->subShaders.empty())
    {
        const SubShader& active =
            *errorForm->subShaders[static_cast<std::size_t>(errorForm->activeSubShader)];
        const PassState& errorState = active.passes.front()->state;
        for (int stage = 0; stage < kStageCount; ++stage)
        {
            Chromaform::Program* program = errorState.programs[stage];
            out[stage] = program != nullptr ? program->FirstSubProgram() : nullptr;
            if (out[stage] != nullptr)
                out[stage]->EnsureBuilt();
        }
    }
    if (failed)
        Shader::ScheduleSubShaderRecheck(owner);
    else
        Shader::ScheduleErrorFallback(owner);
}

std::int32_t ShaderPass::Apply(std::int32_t stateKey, const ShaderPropertySheet* material,
                               PassContext& context, const Shader* owner, int passIndex,
                               Chromaform::SubProgram* outSubPrograms[PassState::kStageCount],
                               PassValueStreams* kept,
                               GrabPassPreparationMap* preparedGrabPasses)
{
    (void)passIndex;
    if (type != kTypeNormal)
    {
        if (type == kTypeGrab && preparedGrabPasses != nullptr)
            ApplyPreparedGrabPass(*preparedGrabPasses, *this, context);
        else if (type == kTypeGrab)
            ApplyGrabPassNow(*this, context);
        if (outSubPrograms != nullptr)
            std::fill(outSubPrograms, outSubPrograms + PassState::kStageCount, nullptr);
        return -1;
    }
    Chromaform::SubProgram* selected[PassState::kStageCount] = {};
    state.SelectSubPrograms(context.keywords, context.renderJobsEnabled != 0, owner, selected);
    if (outSubPrograms != nullptr)
        std::copy(selected, selected + PassState::kStageCount, outSubPrograms);
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr)
        BindPrograms(*device, selected, material, context.properties, kept);
    const std::int32_t result = selected[1] != nullptr ? selected[1]->GetDeviceValue() : -1;
    if (device == nullptr)
        return result;
    const ShaderPropertySheet* global = context.properties;
    StateObjectSet fresh;
    const StateObjectSet* set = nullptr;
    if (state.dependsOnUndeclaredProperties || state.stateObjectSets.empty())
    {
        fresh = state.MakeStateObjects(material, global);
        set = &fresh;
    }
    else
    {
        set = &state.stateObjectSets.front();
        for (const StateObjectSet& candidate : state.stateObjectSets)
            if (candidate.key == stateKey)
                set = &candidate;
    }
    device->BindBlendStateObject(set->blend);
    device->BindDepthStateObject(set->depth);
    device->BindRasterStateObject(set->raster);
    const int stencilRef = static_cast<int>(EvaluateStateValue(state.stencilRef, material, global));
    if (context.flag != 0)
        device->BindStencilStateObject(set->stencil, stencilRef);
    else
        device->SetStencilRefExtraBits(static_cast<std::uint32_t>(stencilRef));
    return result;
}
