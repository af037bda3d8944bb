// Clears inside an open pass: a quad over the target drawn with the built-in clear programs.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalClearShader.h"

#include <cstring>

namespace
{
struct ClearVertex
{
    float x, y, z;
    float r, g, b, a;
};

const Matrix4x4f& Identity()
{
    static const Matrix4x4f identity = [] {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        return matrix;
    }();
    return identity;
}
} // namespace

bool GfxDeviceMetal::ClearByDrawing(std::uint32_t clearFlags, const float color[4], float depth,
                                    std::uint32_t stencil)
{
    const char* const entries[2] = {"mtlClearVertexShader", "mtlClearFragmentShader"};
    for (int stage = 0; stage < 2; ++stage)
        if (m_ClearPrograms[stage] == nullptr)
        {
            auto* program = new GpuProgramMetal();
            if (!program->CreateFromSource(stage + 1, kMetalClearShaderSource, std::strlen(kMetalClearShaderSource),
                                           entries[stage]))
            {
                delete program;
                return false;
            }
            program->SetDebugName("Hidden/InternalClearMetal");
            m_ClearPrograms[stage] = program;
        }
    if (EnsureRenderPass() == nullptr)
        return false;

    const StageBinding savedStages[2] = {m_Stages[0], m_Stages[1]};
    const BlendStateMetal* savedBlend = m_Blend;
    const DepthStateMetal* savedDepth = m_Depth;
    const StencilStateMetal* savedStencil = m_Stencil;
    const RasterStateMetal* savedRaster = m_Raster;
    const std::uint32_t savedReference = m_PendingStencilRef;
    const bool savedWireframe = m_Wireframe;

    GpuProgram* programs[kShaderStageCount] = {m_ClearPrograms[0], m_ClearPrograms[1]};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    const std::uint8_t* streams[kShaderStageCount] = {};
    BindShaderProgramsThreadable(programs, parameters, streams);
    for (int slot : {0, 5})
        WriteBuiltinMatrix(slot, Identity());
    GfxBlendState blend;
    blend.renderTargets[0].writeMask = (clearFlags & kGfxClearColor) != 0 ? kColorWriteAll : 0;
    BindBlendStateObject(MakeBlendStateObject(blend));
    GfxDepthState depthState;
    depthState.depthWrite = (clearFlags & kGfxClearDepth) != 0 ? 1 : 0;
    depthState.depthFunc = kFuncAlways;
    BindDepthStateObject(MakeDepthStateObject(depthState));
    GfxStencilState stencilState;
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        stencilState.stencilEnable = 1;
        stencilState.front = {kFuncAlways, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep};
        stencilState.back = stencilState.front;
    }
    BindStencilStateObject(MakeStencilStateObject(stencilState), static_cast<int>(stencil & 0xFF));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    BindRasterStateObject(MakeRasterStateObject(raster));
    m_Wireframe = false;

    // The quad covers the viewport at the requested depth (reversed on this device).
    const float z = 1.0f - depth;
    const float c[4] = {color != nullptr ? color[0] : 0, color != nullptr ? color[1] : 0,
                        color != nullptr ? color[2] : 0, color != nullptr ? color[3] : 1};
    const ClearVertex quad[4] = {{-1, -1, z, c[0], c[1], c[2], c[3]},
                                 {1, -1, z, c[0], c[1], c[2], c[3]},
                                 {-1, 1, z, c[0], c[1], c[2], c[3]},
                                 {1, 1, z, c[0], c[1], c[2], c[3]}};
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 3};
    channels.channels[2] = {0, 12, 0, 4};
    VertexDeclaration* declaration = LookupVertexDeclaration(channels);
    const std::uint32_t stride = sizeof(ClearVertex);
    m_DrawingClear = true;
    if (PrepareDrawState(declaration, nullptr, &stride, 1, kPrimitiveTriangleStrip))
    {
        MTLBuffer* page = nullptr;
        std::uint32_t offset = 0;
        if (std::uint8_t* memory = AllocateConstants(sizeof quad, page, offset))
        {
            std::memcpy(memory, quad, sizeof quad);
            m_Encoder->setVertexBuffer(page, offset, static_cast<NSUInteger>(m_ClearPrograms[0]->OwnBufferCount()));
            m_Encoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, 4);
        }
    }
    m_DrawingClear = false;

    m_Wireframe = savedWireframe;
    m_Stages[0] = savedStages[0];
    m_Stages[1] = savedStages[1];
    m_Blend = savedBlend;
    BindDepthStateObject(&savedDepth->base);
    BindStencilStateObject(&savedStencil->base, 0);
    m_PendingStencilRef = savedReference;
    BindRasterStateObject(&savedRaster->base);
    ResetCachedState();
    m_MatrixChangeFlags |= 3;
    return true;
}
