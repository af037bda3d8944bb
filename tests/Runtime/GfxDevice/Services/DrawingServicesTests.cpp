#include "Runtime/GfxDevice/Services/DrawingServices.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Calls = std::vector<std::string>;

class DrawingServicesTest : public testing::Test
{
protected:
    // Device tests of the same executable leave the capabilities of the context they detected.
    void SetUp() override { GetGraphicsCaps() = GraphicsCaps(); }
    void TearDown() override
    {
        m_Device.DropRenderSurface(m_Color);
        m_Device.DropRenderSurface(m_Depth);
        GetGraphicsCaps() = GraphicsCaps();
    }
    void BindTarget(int size)
    {
        m_Color = m_Device.MakeColorSurface(11, size, size, 1, 1, kTexDim2D, 0, 0);
        m_Depth = m_Device.MakeDepthSurface(11, size, size, 1, 1, kTexDim2D, 2, 0);
        ASSERT_TRUE(SetRenderTargetsFromSurfaces(m_Device, 1, &m_Color, m_Depth, 0, -1, 0, 0));
    }

    RecordingGfxDevice m_Device;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};

TEST_F(DrawingServicesTest, ProceduralDrawsNeedInstancingForMoreThanOneInstance)
{
    GetGraphicsCaps().hasInstancing = false;
    DrawProceduralChecked(m_Device, kPrimitiveTriangles, 6, 1);
    ScopedLogCapture capture;
    DrawProceduralChecked(m_Device, kPrimitiveTriangles, 6, 2);
    EXPECT_TRUE(capture.Contains("Can't do instanced Graphics.DrawProcedural"));
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"DrawProcedural 0 6 1"}));
    const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.vertices, 6);

    GetGraphicsCaps().hasInstancing = true;
    DrawProceduralChecked(m_Device, kPrimitivePoints, 3, 4);
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawStats().indices, 6 + 12);
}

TEST_F(DrawingServicesTest, IndirectProceduralDrawsNeedComputeAndABuffer)
{
    ScopedLogCapture capture;
    GetGraphicsCaps().hasInstancing = true;
    DrawProceduralIndirectChecked(m_Device, kPrimitiveTriangles, 5, 0);
    EXPECT_TRUE(capture.Contains("Can't do indirect Graphics.DrawProcedural"));
    GetGraphicsCaps().hasComputeShaders = true;
    DrawProceduralIndirectChecked(m_Device, kPrimitiveTriangles, 0, 0);
    EXPECT_TRUE(capture.Contains("Graphics.DrawProceduralIndirect with invalid buffer"));
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawStats().drawCalls, 0);
    DrawProceduralIndirectChecked(m_Device, kPrimitiveTriangles, 5, 0);
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawStats().drawCalls, 1);
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawStats().triangles, 1);
}

TEST_F(DrawingServicesTest, APartialViewportIsClearedByDrawingExceptAtTheMatchingMip)
{
    BindTarget(1024);
    m_Device.SetViewportRect({0, 0, 512, 512});
    EXPECT_EQ(ChooseClearPath(m_Device), ClearPath::Drawing);
    m_Device.SetActiveTargetIndices(1, -1, 0);
    EXPECT_EQ(ChooseClearPath(m_Device), ClearPath::Device);
    m_Device.SetActiveTargetIndices(0, -1, 0);
    m_Device.SetViewportRect({0, 0, 1024, 1024});
    m_Device.TakeCalls();
    const float colour[4] = {0.5f, 0, 0, 1};
    ClearActiveRenderTarget(m_Device, kGfxClearAll, colour, 1.0f, 0);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ClearTarget 7 0.500000 1.000000 0"}));
    GetGraphicsCaps().clearsWithQuad = true;
    EXPECT_EQ(ChooseClearPath(m_Device), ClearPath::Drawing);
}

TEST_F(DrawingServicesTest, TheTexturedQuadSpansTheSourceRectangle)
{
    DrawTexturedQuad(m_Device, 0x9, true, 0.25f, 0.5f, 0.5f, 0.25f);
    EXPECT_EQ(m_Device.TakeCalls(),
              (Calls{"ReserveChunk 88 768 0 2", "CommitChunk 1 4 0", "DrawChunk 1 9 127 0"}));
    ImmediateVertex vertices[4];
    std::memcpy(vertices, m_Device.Streaming()->m_Vertices.data(), sizeof(vertices));
    EXPECT_EQ(vertices[0].texCoords[0][1], 0.75f) << "flipped: y0 and y1 swapped";
    EXPECT_EQ(vertices[1].texCoords[0][1], 0.5f);
    EXPECT_EQ(vertices[2].texCoords[3][0], 0.75f);
    EXPECT_EQ(vertices[2].position[2], 0.1f);
    EXPECT_EQ(vertices[3].position[0], 1.0f);
    EXPECT_EQ(vertices[3].color[0], 1.0f);
}

TEST_F(DrawingServicesTest, RenderBufferValidationNamesWhatIsWrong)
{
    RenderSurfaceBase screenColor{}, screenDepth{}, textureColor{}, textureDepth{};
    screenColor.backBuffer = screenDepth.backBuffer = 1;
    screenColor.colorSurface = textureColor.colorSurface = 1;
    const ScriptRenderBuffer screen{0, &screenColor}, screenZ{0, &screenDepth},
        texture{5, &textureColor}, textureZ{5, &textureDepth}, bad{0, nullptr};
    const struct
    {
        std::vector<ScriptRenderBuffer> colors;
        ScriptRenderBuffer depth;
        const char* expected;
    } cases[] = {
        {{}, textureZ, "empty (or null) color RenderBuffer array"},
        {{texture}, bad, "bad depth RenderBuffer"},
        {{texture, bad}, textureZ, "bad color RenderBuffer"},
        {{texture, screen}, textureZ, "both from-RT and from-Screen"},
        {{screen}, textureZ, "color RenderBuffer from screen and depth RenderBuffer from RenderTexture"},
        {{texture}, screenZ, "depth RenderBuffer from screen and color RenderBuffer from RenderTexture"},
        {{texture, texture}, textureZ, nullptr},
        {{screen}, screenZ, nullptr},
    };
    for (const auto& c : cases)
    {
        const char* message =
            ValidateSetRenderTargetBuffers(int(c.colors.size()), c.colors.data(), c.depth);
        if (c.expected == nullptr)
            EXPECT_EQ(message, nullptr);
        else
        {
            ASSERT_NE(message, nullptr) << c.expected;
            EXPECT_NE(std::strstr(message, c.expected), nullptr) << message;
        }
    }
}

TEST_F(DrawingServicesTest, BindingTakesThePendingActionsOfTheSurfaces)
{
    BindTarget(64);
    m_Color->loadAction = 2;
    m_Color->storeAction = 1;
    ASSERT_TRUE(SetRenderTargetsFromSurfaces(m_Device, 1, &m_Color, m_Depth, 2, 3, 0, 0));
    EXPECT_EQ(m_Color->loadAction, 0);
    EXPECT_EQ(m_Color->storeAction, 0);
    EXPECT_EQ(m_Device.ActiveColorSurfaceAt(0), m_Color);
    EXPECT_EQ(m_Device.GetActiveMipLevel(), 2);
    EXPECT_EQ(m_Device.GetActiveCubeFace(), 3);
    // A depth surface in a colour slot is refused and changes nothing.
    ScopedLogCapture capture;
    EXPECT_FALSE(SetRenderTargetsFromSurfaces(m_Device, 1, &m_Depth, m_Depth, 0, -1, 0, 0));
    EXPECT_EQ(m_Device.ActiveColorSurfaceAt(0), m_Color);
}
} // namespace

namespace
{
Matrix4x4f Scaled(float s)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[0] = s;
    return matrix;
}

TEST(GLMatrixOperations, PushThenPopLeavesTheDeviceMatricesAsTheyWere)
{
    GfxDeviceNull device;
    device.StoreProjectionMatrix(Scaled(3.0f));
    device.StoreViewMatrix(Scaled(2.0f));
    device.StoreWorldMatrix(Scaled(5.0f));
    GLPushMatrix(device);
    GLLoadOrtho(device);
    EXPECT_EQ(device.FetchViewMatrix()[0], 1.0f);
    EXPECT_EQ(device.FetchProjectionMatrix()[0], 2.0f) << "x 0..1 maps to -1..1";
    device.StoreWorldMatrix(Scaled(9.0f));
    GLPopMatrix(device);
    EXPECT_EQ(device.FetchProjectionMatrix()[0], 3.0f);
    EXPECT_EQ(device.FetchViewMatrix()[0], 2.0f);
    EXPECT_EQ(device.FetchWorldMatrix()[0], 5.0f);
    GLLoadIdentity(device);
    EXPECT_EQ(device.FetchViewMatrix()[0], 1.0f);
}
} // namespace
