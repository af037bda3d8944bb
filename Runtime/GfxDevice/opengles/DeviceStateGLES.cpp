#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/TranslationGLES.h"

namespace
{
DeviceStateGLES* s_CurrentDeviceState = nullptr;

bool IsMinMax(std::uint8_t operation)
{
    return operation == kBlendOpMin || operation == kBlendOpMax;
}

bool IsAdvanced(std::uint8_t operation)
{
    return operation >= 21 && operation <= 35;
}

std::uint16_t GL16(GLenum value)
{
    return static_cast<std::uint16_t>(value);
}
} // namespace

BlendStateGLES TranslateBlendState(const GfxBlendState& description)
{
    BlendStateGLES state;
    state.sourceState = description;
    bool differsFromDefault = false;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        const GfxRenderTargetBlendState& in = description.renderTargets[i];
        BlendStateGLES::Target& out = state.targets[i];
        out.srcColor = GL16(GetBlendFactor(in.srcBlend));
        out.dstColor = GL16(GetBlendFactor(in.dstBlend));
        out.srcAlpha = GL16(GetBlendFactor(in.srcBlendAlpha));
        out.dstAlpha = GL16(GetBlendFactor(in.dstBlendAlpha));
        out.colorEquation = GL16(GetBlendOperation(in.blendOp));
        out.alphaEquation = GL16(GetBlendOperation(in.blendOpAlpha));
        out.mode = 0;
        if (IsMinMax(in.blendOp) || IsMinMax(in.blendOpAlpha))
            out.mode |= BlendStateGLES::kModeMinMax;
        if (IsAdvanced(in.blendOp) || IsAdvanced(in.blendOpAlpha))
            out.mode |= BlendStateGLES::kModeAdvanced;
        differsFromDefault = differsFromDefault || out.srcColor != GL_ONE ||
                             out.dstColor != GL_ZERO || out.srcAlpha != GL_ONE ||
                             out.dstAlpha != GL_ZERO || out.colorEquation != GL_FUNC_ADD ||
                             out.alphaEquation != GL_FUNC_ADD;
    }
    state.enabled = ((description.separateMRTBlend & 1) != 0 || differsFromDefault) ? 1 : 0;
    return state;
}

DepthStateGLES TranslateDepthState(const GfxDepthState& description)
{
    DepthStateGLES state;
    state.sourceState = description;
    state.glComparison = GL16(GetCompareFunction(description.depthFunc));
    return state;
}

StencilStateGLES TranslateStencilState(const GfxStencilState& description)
{
    StencilStateGLES state;
    state.sourceState = description;
    const GfxStencilFaceState* faces[2] = {&description.front, &description.back};
    std::uint16_t* out[2] = {state.front, state.back};
    for (int f = 0; f < 2; ++f)
    {
        out[f][0] = GL16(GetCompareFunction(faces[f]->func));
        out[f][1] = GL16(GetStencilOperation(faces[f]->fail));
        out[f][2] = GL16(GetStencilOperation(faces[f]->zFail));
        out[f][3] = GL16(GetStencilOperation(faces[f]->pass));
    }
    return state;
}

RasterStateGLES TranslateRasterState(const GfxRasterState& description)
{
    RasterStateGLES state;
    state.sourceState = description;
    return state;
}

DeviceStateGLES::DeviceStateGLES() = default;
DeviceStateGLES::~DeviceStateGLES() = default;

const BlendStateGLES* DeviceStateGLES::MakeBlendState(const GfxBlendState& description)
{
    return blendStates.FindOrInsert(TranslateBlendState(description));
}

const DepthStateGLES* DeviceStateGLES::MakeDepthState(const GfxDepthState& description)
{
    return depthStates.FindOrInsert(TranslateDepthState(description));
}

const StencilStateGLES* DeviceStateGLES::MakeStencilState(const GfxStencilState& description)
{
    return stencilStates.FindOrInsert(TranslateStencilState(description));
}

const RasterStateGLES* DeviceStateGLES::MakeRasterState(const GfxRasterState& description)
{
    return rasterStates.FindOrInsert(TranslateRasterState(description));
}

DeviceStateGLES* CurrentDeviceStateGLES()
{
    return s_CurrentDeviceState;
}

void SetCurrentDeviceStateGLES(DeviceStateGLES* state)
{
    s_CurrentDeviceState = state;
}
