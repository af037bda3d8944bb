#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/GfxDevice/Services/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesServicesPixelFixture.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

// The device layer's drawing services and command buffers rendering on the GL ES device,
// read back and compared with their reference images.
namespace
{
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


// Appends command-buffer records: each at a 4-byte boundary, starting with its command id.
class Records
{
public:
    explicit Records(RenderingCommandBuffer& buffer) : m_Stream(buffer.Stream()) {}

    template <class T>
    Records& Put(const T& value)
    {
        const std::size_t at = m_Stream.size();
        m_Stream.Resize(at + sizeof(T));
        std::memcpy(m_Stream.data() + at, &value, sizeof(T));
        return *this;
    }
    Records& Begin(std::uint32_t id)
    {
        while (m_Stream.size() % 4 != 0)
            m_Stream.PushBack(0);
        return Put(id);
    }
    Records& Matrix(const Matrix4x4f& matrix)
    {
        for (int i = 0; i < 16; ++i)
            Put(matrix[i]);
        return *this;
    }

private:
    dynamic_array<std::uint8_t>& m_Stream;
};


Matrix4x4f Scale(float s)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[0] = matrix[5] = s;
    return matrix;
}
} // namespace

TEST_F(GlesServicesPixelTest, TheDrawingServicesClearAndDrawATexturedQuad)
{
    Use(kTexturedProgram);
    BindQuadrantTexture();
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    ASSERT_EQ(ChooseClearPath(*m_Device), ClearPath::Device);
    ClearActiveRenderTarget(*m_Device, kGfxClearAll, grey, 1.0f, 0);
    // Position and first texture coordinate; the quad covers the upper right quarter.
    DrawTexturedQuad(*m_Device, 0x9, false, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_services_textured_quad"));
    EXPECT_TRUE(GLES_CHECK("Drawing services"));
}

TEST_F(GlesServicesPixelTest, ACommandBufferClearsThenPlacesTheNextDraw)
{
    Use(kCameraProgram);
    RenderingCommandBuffer* buffer = new RenderingCommandBuffer("pixel test");
    Records records(*buffer);
    records.Begin(RenderingCommandBuffer::kClearRenderTarget)
        .Put(0.0f).Put(0.2f).Put(0.4f).Put(1.0f)
        .Put(std::uint32_t(kGfxClearAll)).Put(1.0f).Put(std::uint32_t(0));
    records.Begin(RenderingCommandBuffer::kSetViewport).Put(4.0f).Put(0.0f).Put(12.0f).Put(12.0f);
    records.Begin(RenderingCommandBuffer::kSetViewProjectionMatrices)
        .Matrix(Scale(0.5f))
        .Matrix(Scale(1.0f))
        .Put(std::uint8_t(1))
        .Put(std::uint8_t(1))
        .Put(std::uint16_t(0));
    RenderLoopState state;
    buffer->Execute(*m_Device, state, true);
    buffer->Release();

    m_Device->ImmediateBeginPrimitive(kPrimitiveTriangles);
    m_Device->ImmediateSetColor(1, 0, 0, 1);
    m_Device->ImmediateAddVertex(-1.0f, -1.0f, 0);
    m_Device->ImmediateSetColor(0, 1, 0, 1);
    m_Device->ImmediateAddVertex(1.0f, -1.0f, 0);
    m_Device->ImmediateSetColor(0, 0, 1, 1);
    m_Device->ImmediateAddVertex(0.0f, 1.0f, 0);
    m_Device->ImmediateEndAndDraw();
    EXPECT_TRUE(MatchesReferenceImage(Read(), "gles_command_buffer"));
    EXPECT_TRUE(GLES_CHECK("Command buffer"));
}

namespace
{
// A quad from (-1, -1) to (0, 1) in one colour: positions (12 bytes) and a colour (4 bytes).
struct ColouredQuad
{
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4 * 16);
    std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VertexDataDescription description;

    explicit ColouredQuad(std::array<std::uint8_t, 4> colour)
    {
        const float corners[4][3] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            std::memcpy(&bytes[std::size_t(i) * 16], corners[i], 12);
            std::memcpy(&bytes[std::size_t(i) * 16 + 12], colour.data(), 4);
        }
        description.channels.channels[0] = {0, 0, kChannelFormatFloat, 3};
        description.channels.channels[2] = {0, 12, kChannelFormatUNorm8, 4};
        description.streams[0] = {0x5, 0, 16};
        description.data = bytes.data();
        description.dataSize = std::uint32_t(bytes.size());
        description.vertexCount = 4;
    }

    MeshBatchItem Item(float x) const
    {
        MeshBatchItem item;
        item.objectToWorld.SetIdentity();
        item.objectToWorld[12] = x;
        item.vertexData = &description;
        item.indices = indices;
        item.vertexCount = 4;
        item.indexCount = 6;
        return item;
    }
};

} // namespace

TEST_F(GlesServicesPixelTest, ADynamicBatchDrawsEachMeshWhereItsMatrixPutsIt)
{
    Use(kCameraProgram);
    const float black[4] = {0, 0, 0, 1};
    ClearActiveRenderTarget(*m_Device, kGfxClearAll, black, 1.0f, 0);
    const ColouredQuad red({255, 0, 0, 255});
    const ColouredQuad green({0, 255, 0, 255});
    // The red quad stays on the left half, the green one moves to the right half.
    const MeshBatchItem items[2] = {red.Item(0.0f), green.Item(1.0f)};
    DynamicBatchSetup setup;
    setup.channelMask = 0x5;
    setup.streamChannelMask = 0x5;
    setup.vertexStride = 16;
    setup.declaration = m_Device->LookupVertexDeclaration(red.description.channels);
    m_Device->ResetFrameStats();
    DrawDynamicBatch(*m_Device, items, 2, setup);
    const GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.drawCalls, 1);
    // The batch counts as one dynamic batch of two meshes, eight vertices and four triangles.
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedMeshes, 2);
    EXPECT_EQ(stats.dynamicBatchedVertices, 8);
    EXPECT_EQ(stats.dynamicBatchedPrimitives, 4);
    const RgbaImage image = Read();
    EXPECT_EQ(PixelAt(image, 3, 8), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 12, 8), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_TRUE(GLES_CHECK("Dynamic batch"));
}

