#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cmath>

// The render-state objects of the GL ES device and their application: every bind compares
// against the object applied before and issues only the GL calls whose values differ.
namespace
{
constexpr int kTargetCount = kMaxSupportedRenderTargets;

bool SameFactors(const BlendStateGLES::Target& a, const BlendStateGLES::Target& b)
{
    return a.srcColor == b.srcColor && a.dstColor == b.dstColor && a.srcAlpha == b.srcAlpha &&
           a.dstAlpha == b.dstAlpha;
}

bool SameEquations(const BlendStateGLES::Target& a, const BlendStateGLES::Target& b)
{
    return a.colorEquation == b.colorEquation && a.alphaEquation == b.alphaEquation;
}

GLboolean MaskBit(std::uint8_t mask, std::uint8_t bit)
{
    return (mask & bit) != 0 ? GL_TRUE : GL_FALSE;
}
} // namespace

void GfxDeviceGLES::InitDeviceState()
{
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    m_State.defaultDepthState = m_State.MakeDepthState(depth);
    GfxBlendState noColor;
    for (GfxRenderTargetBlendState& target : noColor.renderTargets)
        target.writeMask = 0;
    m_State.noColorWriteBlendState = m_State.MakeBlendState(noColor);
    for (int slot = 0; slot < DeviceStateGLES::kRandomWriteSlots; ++slot)
    {
        m_State.randomWriteTextures[slot] = 0;
        m_State.randomWriteBuffers[slot] = 0;
    }
    m_State.highestRandomWriteSlot = -1;
    for (std::uint64_t& time : m_State.barrierTimes)
        time = 0;
    m_State.barrierClock = 1;
    m_State.pendingBarriers = 0;
    m_State.barrierMask = 0;
}

void GfxDeviceGLES::ResetDeviceState()
{
    for (DeviceStateGLES::TextureUnit& unit : m_State.textureUnits)
        unit = DeviceStateGLES::TextureUnit();
    m_State.unitsInUse = 0;
    m_State.activeTextureUnit = -1;
    m_State.program = nullptr;
    m_State.programParameters = nullptr;
    m_State.programBuiltins = nullptr;
    m_State.stencilRef = -1;
    m_State.mirroredWinding = false;
    m_State.srgbWriteRequested = false;
    m_State.scissorEnabled = false;
    ContextRecordGLES* record = m_Context ? m_Context->Current() : nullptr;
    if (record != nullptr)
        m_Api.ResetState(record->defaultFramebuffer, &record->vertexArray);
    else
        m_Api.ResetState();
    if (m_State.defaultDepthState == nullptr)
        return;
    // After the call layer's reset GL holds exactly these blend, depth and stencil values.
    m_State.blendState = m_State.MakeBlendState(GfxBlendState());
    m_State.depthState = m_State.defaultDepthState;
    m_State.stencilState = m_State.MakeStencilState(GfxStencilState());
    // Culling is not part of that reset: the default raster state is applied.
    m_State.rasterState = nullptr;
    BindRasterStateObject(m_State.MakeRasterState(GfxRasterState()));
}

const DeviceBlendState* GfxDeviceGLES::MakeBlendStateObject(const GfxBlendState& state)
{
    return m_State.MakeBlendState(state);
}

const DeviceDepthState* GfxDeviceGLES::MakeDepthStateObject(const GfxDepthState& state)
{
    return m_State.MakeDepthState(state);
}

const DeviceStencilState* GfxDeviceGLES::MakeStencilStateObject(const GfxStencilState& state)
{
    return m_State.MakeStencilState(state);
}

const DeviceRasterState* GfxDeviceGLES::MakeRasterStateObject(const GfxRasterState& state)
{
    return m_State.MakeRasterState(state);
}

const BlendStateGLES* GfxDeviceGLES::ForceBlendWriteMask(const BlendStateGLES* state,
                                                         std::uint8_t mask)
{
    if (state == nullptr)
        state = m_State.blendState;
    // After a blit of the shell the applied state is unknown: the default one stands in.
    if (state == nullptr)
        state = m_State.MakeBlendState(GfxBlendState());
    bool same = true;
    for (const GfxRenderTargetBlendState& target : state->sourceState.renderTargets)
        same = same && target.writeMask == mask;
    if (same)
        return state;
    GfxBlendState description = state->sourceState;
    for (GfxRenderTargetBlendState& target : description.renderTargets)
        target.writeMask = mask;
    return m_State.MakeBlendState(description);
}

const DepthStateGLES* GfxDeviceGLES::ForceDepthWrite(const DepthStateGLES* state, bool write)
{
    if (state == nullptr)
        state = m_State.depthState;
    if (state == nullptr)
        state = m_State.defaultDepthState;
    if (state == nullptr)
        return nullptr;
    if ((state->sourceState.depthWrite != 0) == write)
        return state;
    GfxDepthState description = state->sourceState;
    description.depthWrite = write ? 1 : 0;
    return m_State.MakeDepthState(description);
}

const StencilStateGLES* GfxDeviceGLES::ForceStencilWriteMask(const StencilStateGLES* state,
                                                             std::uint8_t mask)
{
    if (state == nullptr)
        state = m_State.stencilState;
    // A blit forgets the bound state objects; a clear after it starts from the default state.
    if (state == nullptr)
        state = m_State.MakeStencilState(GfxStencilState());
    if (state->sourceState.writeMask == mask)
        return state;
    GfxStencilState description = state->sourceState;
    description.writeMask = mask;
    return m_State.MakeStencilState(description);
}

void GfxDeviceGLES::BindBlendStateObject(const DeviceBlendState* state)
{
    const auto* blend = static_cast<const BlendStateGLES*>(state);
    if (blend == nullptr)
        return;
    RenderSurfaceBase* color = ActiveColorSurfaceAt(0);
    if (color != nullptr && (color->flags & kSurfaceNoBackendObject) != 0)
        blend = ForceBlendWriteMask(blend, 0);
    else if (blend->sourceState.renderTargets[0].writeMask == 0)
        blend = m_State.noColorWriteBlendState;
    ApplyBlendState(blend, ActiveColorSurfaceCount());
}

void GfxDeviceGLES::ApplyBlendState(const BlendStateGLES* next, int targetCount)
{
    const BlendStateGLES* previous = m_State.blendState;
    if (next == previous)
        return;
    m_State.blendState = next;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool wasEnabled = previous != nullptr && previous->enabled != 0;
    const bool perTarget = (next->sourceState.separateMRTBlend & 1) != 0;
    const bool flagChanged =
        previous == nullptr || perTarget != ((previous->sourceState.separateMRTBlend & 1) != 0);
    const bool force = !wasEnabled || flagChanged;
    const GLEntryPoints& gl = m_Api.gl;

    auto applyTarget = [&](int index, bool indexed) {
        const GfxRenderTargetBlendState& want = next->sourceState.renderTargets[index];
        const BlendStateGLES::Target& values = next->targets[index];
        const bool maskDiffers =
            previous == nullptr ||
            previous->sourceState.renderTargets[index].writeMask != want.writeMask;
        if (flagChanged || maskDiffers)
        {
            const std::uint8_t m = want.writeMask;
            if (indexed)
                gl.glColorMaski(index, MaskBit(m, kColorWriteR), MaskBit(m, kColorWriteG),
                                MaskBit(m, kColorWriteB), MaskBit(m, kColorWriteA));
            else
                gl.glColorMask(MaskBit(m, kColorWriteR), MaskBit(m, kColorWriteG),
                               MaskBit(m, kColorWriteB), MaskBit(m, kColorWriteA));
        }
        if (!next->enabled)
            return;
        if (force || !SameFactors(values, previous->targets[index]))
        {
            if (indexed)
                gl.glBlendFuncSeparatei(index, values.srcColor, values.dstColor, values.srcAlpha,
                                        values.dstAlpha);
            else
                gl.glBlendFuncSeparate(values.srcColor, values.dstColor, values.srcAlpha,
                                       values.dstAlpha);
        }
        if (!force && SameEquations(values, previous->targets[index]))
            return;
        if ((values.mode & BlendStateGLES::kModeMinMax) != 0 && !caps.hasBlendMinMax)
            return;
        if ((values.mode & BlendStateGLES::kModeAdvanced) != 0)
        {
            if (!caps.hasBlendAdvanced)
                return;
            if (indexed)
                gl.glBlendEquationi(index, values.colorEquation);
            else
                gl.glBlendEquation(values.colorEquation);
            return;
        }
        if (indexed)
            gl.glBlendEquationSeparatei(index, values.colorEquation, values.alphaEquation);
        else
            gl.glBlendEquationSeparate(values.colorEquation, values.alphaEquation);
    };

    if (next->enabled)
    {
        if (!wasEnabled)
            m_Api.Enable(kGlesCapBlend);
        if (perTarget && gl.glColorMaski != nullptr)
        {
            for (int i = 0; i < targetCount && i < kTargetCount; ++i)
                applyTarget(i, true);
        }
        else
        {
            applyTarget(0, false);
        }
    }
    else
    {
        if (wasEnabled)
            m_Api.Disable(kGlesCapBlend);
        applyTarget(0, false);
    }
    if ((next->sourceState.alphaToMask & 1) != 0)
        m_Api.Enable(kGlesCapSampleAlphaToCoverage);
    else
        m_Api.Disable(kGlesCapSampleAlphaToCoverage);
}

void GfxDeviceGLES::BindDepthStateObject(const DeviceDepthState* state)
{
    const auto* depth = static_cast<const DepthStateGLES*>(state);
    if (depth == nullptr)
        return;
    RenderSurfaceBase* surface = ActiveDepthSurface();
    if (surface != nullptr && (surface->flags & kSurfaceNoBackendObject) != 0)
        depth = m_State.defaultDepthState;
    ApplyDepthState(depth);
}

void GfxDeviceGLES::ApplyDepthState(const DepthStateGLES* next)
{
    const DepthStateGLES* previous = m_State.depthState;
    if (next == previous || next == nullptr)
        return;
    m_State.depthState = next;
    if (previous == nullptr || previous->glComparison != next->glComparison)
        m_Api.gl.glDepthFunc(next->glComparison);
    if (previous == nullptr || previous->sourceState.depthWrite != next->sourceState.depthWrite)
        m_Api.gl.glDepthMask(next->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::BindStencilStateObject(const DeviceStencilState* state, int stencilRef)
{
    const auto* stencil = static_cast<const StencilStateGLES*>(state);
    if (stencil == nullptr)
        return;
    if (stencil == m_State.stencilState && stencilRef == m_State.stencilRef)
        return;
    ApplyStencilState(stencil, stencilRef);
}

void GfxDeviceGLES::ApplyStencilState(const StencilStateGLES* state, int reference)
{
    m_State.stencilState = state;
    m_State.stencilRef = reference;
    const GfxStencilState& s = state->sourceState;
    if (s.stencilEnable != 0)
        m_Api.Enable(kGlesCapStencilTest);
    else
        m_Api.Disable(kGlesCapStencilTest);
    const GLEntryPoints& gl = m_Api.gl;
    gl.glStencilFuncSeparate(GL_FRONT, state->front[0], reference, s.readMask);
    gl.glStencilOpSeparate(GL_FRONT, state->front[1], state->front[2], state->front[3]);
    gl.glStencilFuncSeparate(GL_BACK, state->back[0], reference, s.readMask);
    gl.glStencilOpSeparate(GL_BACK, state->back[1], state->back[2], state->back[3]);
    gl.glStencilMask(s.writeMask);
}

void GfxDeviceGLES::BindRasterStateObject(const DeviceRasterState* state)
{
    const auto* raster = static_cast<const RasterStateGLES*>(state);
    if (raster == nullptr)
        raster = m_State.rasterState;
    if (raster == nullptr)
        return;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState biased = raster->sourceState;
        biased.depthBias =
            static_cast<std::int32_t>(std::trunc(m_GlobalDepthBias + raster->sourceState.depthBias));
        biased.slopeScaledDepthBias = m_GlobalSlopeDepthBias + raster->sourceState.slopeScaledDepthBias;
        raster = m_State.MakeRasterState(biased);
    }
    if (m_CullOverride != -1)
    {
        GfxRasterState overridden = raster->sourceState;
        overridden.cullMode = m_CullOverride;
        raster = m_State.MakeRasterState(overridden);
    }
    const RasterStateGLES* previous = m_State.rasterState;
    if (raster == previous)
        return;
    m_State.rasterState = raster;
    const GfxRasterState& next = raster->sourceState;
    if (previous == nullptr || previous->sourceState.cullMode != next.cullMode)
        m_Api.SetCullMode(next.cullMode);
    const float bias = static_cast<float>(next.depthBias);
    if (previous == nullptr ||
        static_cast<float>(previous->sourceState.depthBias) != bias ||
        previous->sourceState.slopeScaledDepthBias != next.slopeScaledDepthBias)
    {
        m_Api.gl.glPolygonOffset(next.slopeScaledDepthBias, bias);
        if (bias != 0.0f || next.slopeScaledDepthBias != 0.0f)
            m_Api.Enable(kGlesCapPolygonOffsetFill);
        else
            m_Api.Disable(kGlesCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::OverrideCullMode(int cullMode)
{
    if (cullMode == m_CullOverride)
        return;
    m_CullOverride = cullMode;
    BindRasterStateObject(nullptr);
}

void GfxDeviceGLES::SetInvertedFrontFace(bool inverted)
{
    if (inverted == m_InvertedFrontFace)
        return;
    m_InvertedFrontFace = inverted;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetMirroredWinding(bool mirrored)
{
    if (mirrored == m_State.mirroredWinding)
        return;
    m_State.mirroredWinding = mirrored;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetLinearToSrgbWrite(bool enabled)
{
    m_State.srgbWriteRequested = enabled;
}

void GfxDeviceGLES::SetViewportRect(const RectInt& rect)
{
    m_State.viewport = rect;
    ApplyViewport();
}

void GfxDeviceGLES::ApplyViewport()
{
    Targets().SetViewport(m_State.viewport);
}

RectInt GfxDeviceGLES::GetViewportRect() const
{
    return m_Targets ? m_Targets->RequestedViewport() : m_State.viewport;
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    return m_Targets ? m_Targets->RequestedScissor() : m_State.scissor;
}

void GfxDeviceGLES::SetScissorRectOn(const RectInt& rect)
{
    if (!m_State.scissorEnabled)
    {
        m_Api.Enable(kGlesCapScissorTest);
        m_State.scissorEnabled = true;
    }
    m_State.scissor = rect;
    ApplyScissor();
}

void GfxDeviceGLES::ApplyScissor()
{
    Targets().SetScissor(m_State.scissor);
}

void GfxDeviceGLES::SetScissorOff()
{
    if (!m_State.scissorEnabled)
        return;
    m_Api.Disable(kGlesCapScissorTest);
    m_State.scissorEnabled = false;
}

void GfxDeviceGLES::ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                                std::uint32_t stencil)
{
    Targets().PrepareClear();
    Targets().BeginPendingPass();
    ClearWithState((clearFlags & kGfxClearColor) != 0, (clearFlags & kGfxClearDepth) != 0,
                   (clearFlags & kGfxClearStencil) != 0, color,
                   depth, static_cast<int>(stencil));
}

void GfxDeviceGLES::ClearWithState(bool clearColor, bool clearDepth, bool clearStencil,
                                   const float color[4], float depth, int stencil)
{
    GLbitfield mask = 0;
    if (clearColor)
    {
        ApplyBlendState(ForceBlendWriteMask(nullptr, kColorWriteAll), 1);
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasNVCoverageSample)
            mask |= 0x8000;
    }
    if (clearDepth)
    {
        ApplyDepthState(ForceDepthWrite(nullptr, true));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil)
    {
        const int reference = m_State.stencilRef < 0 ? 0 : static_cast<int>(m_State.stencilRef);
        BindStencilStateObject(ForceStencilWriteMask(nullptr, 255), reference);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    static const float kBlack[4] = {0, 0, 0, 0};
    m_Api.Clear(mask, color != nullptr ? color : kBlack, false, stencil, depth);
}

void GfxDeviceGLES::IssueBlendBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.gl.glBlendBarrier != nullptr)
        m_Api.gl.glBlendBarrier();
}
