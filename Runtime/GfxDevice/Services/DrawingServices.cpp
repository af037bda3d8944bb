#include "Runtime/GfxDevice/Services/DrawingServices.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/MatrixStack.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

namespace
{
void CountProceduralDraw(GfxDevice& device, std::int32_t elements)
{
    device.GetFrameStats().AddDraw(elements, elements, elements);
}
} // namespace

void DrawProceduralChecked(GfxDevice& device, GfxPrimitiveType topology, int vertexCount,
                           int instanceCount)
{
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    device.DrawProcedural(topology, vertexCount, instanceCount);
    CountProceduralDraw(device, vertexCount * instanceCount);
}

void DrawProceduralIndirectChecked(GfxDevice& device, GfxPrimitiveType topology,
                                   ComputeBufferID argumentsBuffer, std::uint32_t argumentsOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentsBuffer == 0)
    {
        ErrorString("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    device.DrawProceduralIndirect(topology, argumentsBuffer, argumentsOffset);
    CountProceduralDraw(device, 1);
}

namespace
{
constexpr std::size_t kClearShaderPassCount = 8;

// The pass of the built-in clear shader for the flags, or null without the shader or when its
// active sub-shader lacks the eight passes.
ShaderPass* ClearPass(const Shader*& shader, std::uint32_t clearFlags)
{
    shader = GetInternalClearShader();
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 ||
        std::size_t(form->activeSubShader) >= form->subShaders.size())
        return nullptr;
    const SubShader& subShader = *form->subShaders[std::size_t(form->activeSubShader)];
    if (subShader.passes.size() != kClearShaderPassCount)
        return nullptr;
    return subShader.passes[clearFlags & 7u];
}

bool TriangleIndicesValid(const std::int32_t* indices, int pointCount)
{
    for (int corner = 0; corner < 3; ++corner)
        if (indices[corner] < 0 || indices[corner] >= pointCount)
            return false;
    return true;
}

// Draws the vertices with one colour through the built-in clear shader's pass in a
// unit-square orthographic view, the device matrices and wireframe setting kept.
template <class AddVertices>
void DrawWithClearPass(GfxDevice& device, std::uint32_t passIndex, GfxPrimitiveType primitive,
                       const float color[4], AddVertices addVertices)
{
    const Shader* shader = nullptr;
    ShaderPass* pass = ClearPass(shader, passIndex);
    if (pass == nullptr)
        return;
    const Matrix4x4f world = device.FetchWorldMatrix();
    const Matrix4x4f view = device.FetchViewMatrix();
    const Matrix4x4f projection = device.FetchProjectionMatrix();
    GLLoadOrtho(device);
    PassContext context;
    Chromaform::SubProgram* selected[PassState::kStageCount] = {};
    const std::int32_t channels =
        pass->Apply(0, nullptr, context, shader, int(passIndex & 7u), selected);
    const bool wireframe = device.GetWireframeFill();
    device.SetWireframeFill(false);
    if (channels >= 0)
    {
        // The vertices have a position and a colour, whatever else the vertex program reads.
        constexpr std::uint32_t kPositionAndColour = 1u | (1u << 2);
        const std::uint32_t inputs = selected[1] != nullptr ? selected[1]->vertexInputMask : 0u;
        ImmediateModeRecorder& recorder = device.GetImmediateModeRecorder();
        recorder.Begin(primitive, std::int32_t(std::uint32_t(channels) | inputs | kPositionAndColour),
                       0);
        recorder.SetColor(color[0], color[1], color[2], color[3]);
        addVertices(recorder);
        recorder.EndAndDraw();
    }
    device.SetWireframeFill(wireframe);
    device.StoreProjectionMatrix(projection);
    device.StoreViewMatrix(view);
    device.SetWorldMatrixAndKind(world, 0);
}

// Draws a quad of the clear colour over the viewport with the clear shader's pass for the
// flags.
void ClearByDrawing(GfxDevice& device, std::uint32_t clearFlags, const float color[4])
{
    DrawWithClearPass(device, clearFlags, kPrimitiveQuads, color,
                      [](ImmediateModeRecorder& recorder)
                      {
                          recorder.AddVertex(0.0f, 0.0f, -100.0f);
                          recorder.AddVertex(0.0f, 1.0f, -100.0f);
                          recorder.AddVertex(1.0f, 1.0f, -100.0f);
                          recorder.AddVertex(1.0f, 0.0f, -100.0f);
                      });
}
} // namespace

void DrawOcclusionTriangles(GfxDevice& device, const float* points, const std::int32_t* indices,
                            int count, int pointCount)
{
    if (points == nullptr || indices == nullptr || count <= 0 || pointCount <= 0)
        return;
    constexpr std::uint32_t kColourAndDepthPass = 7;
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    DrawWithClearPass(device, kColourAndDepthPass, kPrimitiveTriangles, black,
                      [&](ImmediateModeRecorder& recorder)
                      {
                          for (int i = 0; i + 2 < count; i += 3)
                          {
                              if (!TriangleIndicesValid(indices + i, pointCount))
                                  continue;
                              for (int corner = 0; corner < 3; ++corner)
                              {
                                  const float* point = points + 2 * indices[i + corner];
                                  recorder.AddVertex(point[0], point[1], 0.1f);
                              }
                          }
                      });
}

ClearPath ChooseClearPath(const GfxDevice& device)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.clearsWithQuad)
        return ClearPath::Drawing;
    if (caps.clearIsLimitedToViewport)
        return ClearPath::Device;
    const RectInt viewport = device.GetViewportRect();
    const int mip = std::clamp(device.GetActiveMipLevel(), 0, 30);
    const int width = std::max(device.ActiveSurfaceWidth() >> mip, 1);
    const int height = std::max(device.ActiveSurfaceHeight() >> mip, 1);
    const bool wholeTarget = viewport.x == 0 && viewport.y == 0 && viewport.width == width &&
                             viewport.height == height;
    return wholeTarget ? ClearPath::Device : ClearPath::Drawing;
}

void ClearActiveRenderTarget(GfxDevice& device, std::uint32_t clearFlags, const float color[4],
                             float depth, std::uint32_t stencil)
{
    if (ChooseClearPath(device) == ClearPath::Device)
    {
        device.ClearTarget(clearFlags, color, depth, stencil);
        return;
    }
    ClearByDrawing(device, clearFlags, color);
}

void DrawTexturedQuad(GfxDevice& device, std::int32_t passChannels, bool flip, float x, float y,
                      float width, float height)
{
    float y0 = y, y1 = y + height;
    if (flip)
        std::swap(y0, y1);
    ImmediateModeRecorder& recorder = device.GetImmediateModeRecorder();
    recorder.Begin(kPrimitiveQuads, passChannels, 0);
    recorder.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    const float corners[4][4] = {{x, y0, 0.0f, 0.0f},
                                 {x, y1, 0.0f, 1.0f},
                                 {x + width, y1, 1.0f, 1.0f},
                                 {x + width, y0, 1.0f, 0.0f}};
    for (const auto& corner : corners)
    {
        recorder.SetTexCoordAllUnits(corner[0], corner[1], 0.0f);
        recorder.AddVertex(corner[2], corner[3], 0.1f);
    }
    recorder.EndAndDraw();
}

const char* ValidateSetRenderTargetBuffers(int count, const ScriptRenderBuffer* colorBuffers,
                                           const ScriptRenderBuffer& depthBuffer)
{
    if (count <= 0 || colorBuffers == nullptr)
        return "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.";
    if (depthBuffer.surface == nullptr)
        return "Graphics.SetRenderTarget called with bad depth RenderBuffer.";
    auto fromScreen = [](const ScriptRenderBuffer& buffer) {
        return buffer.surface->backBuffer != 0;
    };
    for (int i = 0; i < std::min(count, int(kMaxSupportedRenderTargets)); ++i)
    {
        const ScriptRenderBuffer& buffer = colorBuffers[i];
        if (buffer.surface == nullptr)
            return "Graphics.SetRenderTarget called with bad color RenderBuffer.";
        if (colorBuffers[0].surface != nullptr && fromScreen(buffer) != fromScreen(colorBuffers[0]))
            return "Graphics.SetRenderTarget called with the color RenderBuffer array having both "
                   "from-RT and from-Screen RenderBuffers.";
        if (fromScreen(buffer) != fromScreen(depthBuffer))
            return fromScreen(buffer) ? "Graphics.SetRenderTarget called with color RenderBuffer "
                                        "from screen and depth RenderBuffer from RenderTexture"
                                      : "Graphics.SetRenderTarget called with depth RenderBuffer "
                                        "from screen and color RenderBuffer from RenderTexture";
    }
    return nullptr;
}

bool SetRenderTargetsFromSurfaces(GfxDevice& device, int count, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace,
                                  int depthSlice, std::uint32_t flags)
{
    RenderTargetSetup setup;
    setup.colorCount = std::uint32_t(std::clamp(count, 0, int(kMaxSupportedRenderTargets)));
    for (std::uint32_t i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface = colors[i];
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    return SetRenderTargetsChecked(device, setup);
}

void GLPushMatrix(GfxDevice& device)
{
    GetViewMatrixStack().Push(device.FetchViewMatrix());
    GetWorldMatrixStack().Push(device.FetchWorldMatrix());
    GetProjectionMatrixStack().Push(device.FetchProjectionMatrix());
}

void GLPopMatrix(GfxDevice& device)
{
    MatrixStack& world = GetWorldMatrixStack();
    MatrixStack& view = GetViewMatrixStack();
    MatrixStack& projection = GetProjectionMatrixStack();
    world.Pop();
    view.Pop();
    projection.Pop();
    device.StoreProjectionMatrix(projection.Top());
    device.StoreViewMatrix(view.Top());
    device.StoreWorldMatrix(world.Top());
}

void GLLoadIdentity(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreViewMatrix(identity);
}

void GLLoadOrtho(GfxDevice& device)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.StoreProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreViewMatrix(identity);
}
