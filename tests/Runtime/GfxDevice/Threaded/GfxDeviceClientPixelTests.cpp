#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TextureFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

// The GL ES device's scenes drawn once on the device itself and once through a client whose
// render thread owns the GL ES context: the pixels read back must be the same bytes.
namespace
{
const char* const kColourProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
void main() { v_Colour = in_COLOR0; gl_Position = velta_ObjectToWorld * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

const char* const kTexturedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_TEXCOORD0;
out vec2 v_UV;
void main() { v_UV = in_TEXCOORD0.xy; gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Colour;
void main() { o_Colour = texture(_MainTex, v_UV); }
#endif
)";

constexpr int kSize = 16;

struct Vertex
{
    float x, y, z;
    float r, g, b;
};

using Pixels = std::vector<std::uint8_t>;

// What a scene leaves behind for the device to release.
struct SceneResources
{
    std::vector<GpuProgram*> programs;
    std::vector<GfxBuffer*> buffers;
    std::vector<TextureID> textures;
    RenderSurfaceBase* target = nullptr;
};

GpuProgram* BuildProgram(GfxDevice& device, const char* text, SceneResources& resources)
{
    GpuProgramSource source;
    source.data = text;
    source.dataSize = std::strlen(text);
    GpuProgram* program =
        device.BuildGpuProgram(static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
    resources.programs.push_back(program);
    return program;
}

void BindProgram(GfxDevice& device, GpuProgram* program)
{
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        const std::uint8_t* streams[kShaderStageCount] = {};
        threadable->BindShaderProgramsThreadable(programs, parameters, streams);
    }
    else
    {
        device.SetShadersMainThread(programs, parameters, nullptr);
    }
}

void CommonState(GfxDevice& device)
{
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterStateObject(device.MakeRasterStateObject(noCull));
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreWorldMatrix(identity);
    device.StoreViewMatrix(identity);
    device.StoreProjectionMatrix(identity);
    device.SetViewportRect({0, 0, kSize, kSize});
}

// A triangle and an indexed quad drawn from buffers over a grey clear, a scissored corner
// cleared red.
void BufferScene(GfxDevice& device, SceneResources& resources)
{
    CommonState(device);
    BindProgram(device, BuildProgram(device, kColourProgram, resources));
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    device.ClearTarget(kGfxClearAll, grey, 1.0f, 0);

    const std::vector<Vertex> vertices = {
        {-0.9f, -0.9f, 0, 1, 0, 0}, {0.1f, -0.9f, 0, 0, 1, 0}, {-0.4f, 0.1f, 0, 0, 0, 1},
        {0.2f, 0.2f, 0, 1, 1, 0},   {0.9f, 0.2f, 0, 0, 1, 1},  {0.9f, 0.9f, 0, 1, 0, 1},
        {0.2f, 0.9f, 0, 1, 1, 1}};
    GfxBufferDesc desc;
    desc.size = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
    desc.stride = sizeof(Vertex);
    GfxBuffer* vertexBuffer = device.MakeGfxBuffer(desc, vertices.data());
    const std::uint16_t indices[6] = {3, 4, 5, 3, 5, 6};
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof indices;
    indexDesc.target = kGfxBufferTargetIndex;
    GfxBuffer* indexBuffer = device.MakeGfxBuffer(indexDesc, indices);
    resources.buffers = {vertexBuffer, indexBuffer};

    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 3};
    channels.channels[2] = {0, 12, 0, 3};
    VertexDeclaration* declaration = device.LookupVertexDeclaration(channels);
    GfxBuffer* streams[1] = {vertexBuffer};
    const std::uint32_t strides[1] = {sizeof(Vertex)};
    DrawBufferRange triangle;
    triangle.vertexCount = 3;
    triangle.instanceCount = 1;
    device.DrawBufferRanges(nullptr, streams, strides, 1, &triangle, 1, declaration);
    DrawBufferRange quad;
    quad.indexCount = 6;
    quad.vertexCount = 7;
    quad.instanceCount = 1;
    device.DrawBufferRanges(indexBuffer, streams, strides, 1, &quad, 1, declaration);

    device.SetScissorRectOn({0, 12, 4, 4});
    const float red[4] = {1, 0, 0, 1};
    device.ClearTarget(kGfxClearColor, red, 1.0f, 0);
    device.SetScissorOff();
}

// A texture of four quadrants uploaded and drawn on an immediate-mode quad into a texture
// target.
void TexturedTargetScene(GfxDevice& device, SceneResources& resources)
{
    CommonState(device);
    resources.target = device.MakeColorSurface(device.AllocateTextureId(), kSize, kSize, 1, 1,
                                               kTexDim2D, kRTFormatARGB32, 0);
    RenderTargetSetup setup;
    setup.color[0] = resources.target;
    setup.colorCount = 1;
    setup.flags = 0x10;
    device.BindRenderTargets(setup);
    device.SetViewportRect({0, 0, kSize, kSize});
    BindProgram(device, BuildProgram(device, kTexturedProgram, resources));

    std::vector<std::uint8_t> texels(4 * 4 * 4);
    const std::array<std::uint8_t, 4> quadrants[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(&texels[(y * 4 + x) * 4], quadrants[(y / 2) * 2 + x / 2].data(), 4);
    const TextureID texture = device.AllocateTextureId();
    resources.textures.push_back(texture);
    TextureUploadDesc upload;
    upload.data = texels.data();
    upload.dataSize = static_cast<std::uint32_t>(texels.size());
    upload.width = 4;
    upload.height = 4;
    upload.format = kTexFormatRGBA32;
    upload.mipCount = 1;
    device.LoadTexture2DLevels(texture, upload);
    texels.assign(texels.size(), 0); // the upload must not depend on the caller's memory
    GfxSamplerSettings nearest;
    nearest.filterMode = 0;
    device.ApplySamplerSettings(texture, kTexDim2D, nearest);
    const GfxTextureBinding binding = {0, -1, texture, kTexDim2D};
    device.BindTextures(kShaderStageFragment, 1, &binding);

    const float black[4] = {0, 0, 0, 1};
    device.ClearTarget(kGfxClearAll, black, 1.0f, 0);
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    const float corners[4][4] = {{-0.75f, -0.75f, 0, 0}, {-0.75f, 0.75f, 0, 1},
                                 {0.75f, 0.75f, 1, 1},   {0.75f, -0.75f, 1, 0}};
    for (const auto& corner : corners)
    {
        device.ImmediateSetTexCoordAllUnits(corner[2], corner[3], 0.0f);
        device.ImmediateAddVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEndAndDraw();
}

// Colours by vertex, placed by the device's view-projection and world matrices.
const char* const kCameraProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 v_Colour;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { v_Colour = in_COLOR0; gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = v_Colour; }
#endif
)";

template <class T>
void Put(dynamic_array<std::uint8_t>& stream, const T& value)
{
    const std::size_t at = stream.size();
    stream.Resize(at + sizeof(T));
    std::memcpy(stream.data() + at, &value, sizeof(T));
}

// A command buffer clears, sets a viewport and view-projection matrices; an immediate-mode
// triangle is then placed by them.
void CommandBufferScene(GfxDevice& device, SceneResources& resources)
{
    CommonState(device);
    BindProgram(device, BuildProgram(device, kCameraProgram, resources));
    auto* buffer = new RenderingCommandBuffer("client pixel test");
    dynamic_array<std::uint8_t>& stream = buffer->Stream();
    Put<std::uint32_t>(stream, RenderingCommandBuffer::kClearRenderTarget);
    for (float value : {0.0f, 0.2f, 0.4f, 1.0f})
        Put(stream, value);
    Put<std::uint32_t>(stream, kGfxClearAll);
    Put(stream, 1.0f);
    Put<std::uint32_t>(stream, 0);
    Put<std::uint32_t>(stream, RenderingCommandBuffer::kSetViewport);
    for (float value : {4.0f, 0.0f, 12.0f, 12.0f})
        Put(stream, value);
    Put<std::uint32_t>(stream, RenderingCommandBuffer::kSetViewProjectionMatrices);
    Matrix4x4f half;
    half.SetIdentity();
    half[0] = half[5] = 0.5f;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int i = 0; i < 16; ++i)
        Put(stream, half[i]);
    for (int i = 0; i < 16; ++i)
        Put(stream, identity[i]);
    Put<std::uint8_t>(stream, 1);
    Put<std::uint8_t>(stream, 1);
    Put<std::uint16_t>(stream, 0);
    RenderLoopState state;
    buffer->Execute(device, state, true);
    buffer->Release();

    device.ImmediateBeginPrimitive(kPrimitiveTriangles);
    device.ImmediateSetColor(1, 0, 0, 1);
    device.ImmediateAddVertex(-1.0f, -1.0f, 0);
    device.ImmediateSetColor(0, 1, 0, 1);
    device.ImmediateAddVertex(1.0f, -1.0f, 0);
    device.ImmediateSetColor(0, 0, 1, 1);
    device.ImmediateAddVertex(0.0f, 1.0f, 0);
    device.ImmediateEndAndDraw();
}

// The buffer scene, then the main thread takes the graphics context from the render thread
// (the client forwards while it holds it), clears a corner itself and gives the context back
// for a last clear through the render thread.
void ContextHandOverScene(GfxDevice& device, SceneResources& resources)
{
    BufferScene(device, resources);
    auto* client = dynamic_cast<GfxDeviceClient*>(&device);
    if (client != nullptr)
        client->AcquireContextOwnership();
    device.SetScissorRectOn({12, 0, 4, 4});
    const float green[4] = {0, 1, 0, 1};
    device.ClearTarget(kGfxClearColor, green, 1.0f, 0);
    if (client != nullptr)
        client->ReleaseContextOwnership();
    device.SetScissorRectOn({12, 12, 4, 4});
    const float blue[4] = {0, 0, 1, 1};
    device.ClearTarget(kGfxClearColor, blue, 1.0f, 0);
    device.SetScissorOff();
}

void Release(GfxDevice& device, SceneResources& resources)
{
    ScopedLogCapture quiet; // dropping the bound target warns
    for (GfxBuffer* buffer : resources.buffers)
        device.DestroyGfxBuffer(buffer);
    for (TextureID texture : resources.textures)
        device.DropTexture(texture);
    for (GpuProgram* program : resources.programs)
        device.ReleaseGpuProgram(program);
    if (resources.target != nullptr)
    {
        RenderTargetSetup backBuffer;
        backBuffer.color[0] = device.BackBufferColorSurface();
        backBuffer.depth = device.BackBufferDepthSurface();
        backBuffer.colorCount = 1;
        backBuffer.flags = 0x10;
        device.BindRenderTargets(backBuffer);
        device.DropRenderSurface(resources.target);
    }
}

using Scene = void (*)(GfxDevice&, SceneResources&);

class GfxDeviceClientPixelTest : public ::testing::TestWithParam<Scene>
{
protected:
    void SetUp() override
    {
        static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
        ASSERT_NE(display, nullptr) << "no EGL display on the surfaceless platform";
        m_Context = GlContext::Create(*display, 3, nullptr);
        ASSERT_NE(m_Context, nullptr);
        m_Drawable = GlDrawable::Create(*display, nullptr, kSize, kSize);
        ASSERT_NE(m_Drawable, nullptr);
        ASSERT_TRUE(m_Context->SetDrawable(m_Drawable.get()));
        ASSERT_TRUE(m_Context->MakeCurrent());
    }

    void TearDown() override
    {
        GlContext::ClearCurrent();
        m_Context.reset();
        m_Drawable.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        // The back end made the process-wide id map with its first texture; the device set-up
        // this fixture stands in for removes it with the device.
        TextureIdMap::Uninitialize();
    }

    // Draws the scene on a device made with the flags and reads the bound target back.
    Pixels Draw(std::uint32_t flags)
    {
        ScopedLogCapture quiet;
        GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES3x, flags);
        if (device == nullptr)
            return {};
        SetGfxDevice(device);
        SceneResources resources;
        GetParam()(*device, resources);
        Pixels pixels(std::size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(device->CaptureBackBufferPixels(0, 0, kSize, kSize, pixels.data()));
        Release(*device, resources);
        SetGfxDevice(nullptr);
        delete device;
        if (!m_Context->MakeCurrent())
            ADD_FAILURE() << "the context did not come back to the main thread";
        return pixels;
    }

    std::shared_ptr<GlContext> m_Context;
    std::unique_ptr<GlDrawable> m_Drawable;
};
} // namespace

TEST_P(GfxDeviceClientPixelTest, TheRenderThreadDrawsTheSameBytesAsTheDeviceItself)
{
    const Pixels direct = Draw(kGfxCreateDirect);
    ASSERT_FALSE(direct.empty());
    const Pixels threaded = Draw(kGfxCreateThreaded);
    const Pixels forwarded = Draw(0);
    EXPECT_EQ(threaded, direct);
    EXPECT_EQ(forwarded, direct);
    // The scene drew something: not every pixel is the first one.
    bool varied = false;
    for (std::size_t i = 4; i < direct.size(); ++i)
        varied = varied || direct[i] != direct[i % 4];
    EXPECT_TRUE(varied);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GfxDeviceClientPixelTest,
                         ::testing::Values(&BufferScene, &TexturedTargetScene,
                                           &CommandBufferScene, &ContextHandOverScene));
