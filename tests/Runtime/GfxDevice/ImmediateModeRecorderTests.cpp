#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include "RecordingGfxDevice.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Calls = std::vector<std::string>;

class ImmediateModeTest : public testing::Test
{
protected:
    void Emit(GfxPrimitiveType primitive, int vertices)
    {
        m_Device.ImmediateBeginPrimitive(primitive);
        for (int i = 0; i < vertices; ++i)
            m_Device.ImmediateAddVertex(float(i), 0.0f, 0.0f);
        m_Device.ImmediateEndAndDraw();
    }

    RecordingGfxDevice m_Device;
};

TEST_F(ImmediateModeTest, ATriangleIsWrittenIntoOneChunkAndDrawn)
{
    m_Device.ImmediateBeginPrimitive(kPrimitiveTriangles);
    m_Device.ImmediateSetColor(1.0f, 0.5f, 0.25f, 1.0f);
    m_Device.ImmediateSetTexCoord(2, 0.75f, 0.5f, 0.0f);
    m_Device.ImmediateAddVertex(1.0f, 2.0f, 3.0f);
    m_Device.ImmediateAddVertex(4.0f, 5.0f, 6.0f);
    m_Device.ImmediateAddVertex(7.0f, 8.0f, 9.0f);
    m_Device.ImmediateEndAndDraw();
    EXPECT_EQ(m_Device.TakeCalls(),
              (Calls{"ReserveChunk 88 768 0 0", "CommitChunk 1 3 0", "DrawChunk 1 127 127 0"}));

    ImmediateVertex third;
    std::memcpy(&third, m_Device.Streaming()->m_Vertices.data() + 2 * sizeof(ImmediateVertex),
                sizeof(third));
    EXPECT_EQ(third.position[2], 9.0f);
    EXPECT_EQ(third.color[1], 0.5f);
    EXPECT_EQ(third.texCoords[2][0], 0.75f);
    EXPECT_EQ(third.texCoords[1][0], 0.0f);
}

TEST_F(ImmediateModeTest, ALongStripContinuesInTheNextChunk)
{
    Emit(kPrimitiveTriangleStrip, 1000);
    EXPECT_EQ(m_Device.TakeCalls(),
              (Calls{"ReserveChunk 88 768 0 1", "CommitChunk 1 768 0", "DrawChunk 1 127 127 0",
                     "ReserveChunk 88 768 0 1", "CommitChunk 2 234 0",
                     "DrawChunk 2 127 127 0"}));
    // The second chunk starts with vertices 767 and 768 of the strip (x = 766 and 767).
    ImmediateVertex first[2];
    std::memcpy(first, m_Device.Streaming()->m_Vertices.data(), sizeof(first));
    EXPECT_EQ(first[0].position[0], 766.0f);
    EXPECT_EQ(first[1].position[0], 767.0f);
}

TEST_F(ImmediateModeTest, QuadsSplitOnlyBetweenQuadsAndTooFewVerticesDrawNothing)
{
    Emit(kPrimitiveQuads, 770);
    EXPECT_EQ(m_Device.TakeCalls(),
              (Calls{"ReserveChunk 88 768 0 2", "CommitChunk 1 768 0", "DrawChunk 1 127 127 0",
                     "ReserveChunk 88 768 0 2", "CommitChunk 2 2 0"}));
    Emit(kPrimitiveTriangles, 2);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ReserveChunk 88 768 0 0", "CommitChunk 3 2 0"}));
}

TEST_F(ImmediateModeTest, ASecondBeginKeepsTheFirstPrimitive)
{
    m_Device.ImmediateBeginPrimitive(kPrimitiveLines);
    m_Device.ImmediateBeginPrimitive(kPrimitiveTriangles);
    EXPECT_EQ(m_Device.GetImmediateModeRecorder().GetPrimitive(), kPrimitiveLines);
    m_Device.ImmediateAddVertex(0, 0, 0);
    m_Device.ImmediateAddVertex(1, 0, 0);
    m_Device.ImmediateEndAndDraw();
    EXPECT_EQ(m_Device.TakeCalls(),
              (Calls{"ReserveChunk 88 768 0 3", "CommitChunk 1 2 0", "DrawChunk 1 127 127 0"}));
}

TEST_F(ImmediateModeTest, EndWithoutAProgramIsRefusedAndTheNextBeginWorks)
{
    m_Device.m_ProgramBound = false;
    ScopedLogCapture capture;
    Emit(kPrimitiveTriangles, 3);
    EXPECT_TRUE(capture.Contains("GL.End requires material.SetPass before!"));
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ReserveChunk 88 768 0 0", "CommitChunk 1 3 0"}));
    m_Device.m_ProgramBound = true;
    Emit(kPrimitiveTriangles, 3);
    EXPECT_EQ(m_Device.TakeCalls().back(), "DrawChunk 2 127 127 0");

    // The flag that draws without a program, and a narrower channel mask.
    m_Device.m_ProgramBound = false;
    ImmediateModeRecorder& recorder = m_Device.GetImmediateModeRecorder();
    recorder.Begin(kPrimitivePoints, 0x5, ImmediateModeRecorder::kDrawWithoutProgram);
    recorder.AddVertex(0, 0, 0);
    recorder.EndAndDraw();
    EXPECT_EQ(m_Device.TakeCalls().back(), "DrawChunk 3 5 127 0");
}

TEST_F(ImmediateModeTest, VerticesOutsideAPrimitiveOrAChunkAreDropped)
{
    m_Device.ImmediateAddVertex(1, 2, 3);
    m_Device.ImmediateEndAndDraw();
    EXPECT_TRUE(m_Device.TakeCalls().empty());

    m_Device.m_FailReservations = true;
    Emit(kPrimitiveTriangles, 3);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ReserveChunk 88 768 0 0"}));
    EXPECT_FALSE(m_Device.GetImmediateModeRecorder().IsOpen());
}

TEST_F(ImmediateModeTest, AttributeSettersAndTheirLimits)
{
    ImmediateModeRecorder& recorder = m_Device.GetImmediateModeRecorder();
    m_Device.ImmediateSetTexCoord(4, 9.0f, 9.0f, 9.0f);
    m_Device.ImmediateSetTexCoord(-1, 9.0f, 9.0f, 9.0f);
    for (const auto& unit : recorder.GetCurrentVertex().texCoords)
        EXPECT_EQ(unit[0], 0.0f);
    m_Device.ImmediateSetTexCoordAllUnits(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(recorder.GetCurrentVertex().texCoords[3][1], 0.25f);
    m_Device.ImmediateSetNormal(0.0f, 1.0f, 0.0f);
    m_Device.ImmediateSetColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_Device.ResetCachedState();
    EXPECT_EQ(recorder.GetCurrentVertex().normal[1], 0.0f);
    EXPECT_EQ(recorder.GetCurrentVertex().color[3], 1.0f);
    EXPECT_EQ(recorder.GetCurrentVertex().texCoords[3][1], 0.0f);
}

TEST(ImmediateModeNullDevice, DrawsNothingWithoutAStreamingBuffer)
{
    GfxDeviceNull device;
    device.ImmediateBeginPrimitive(kPrimitiveTriangles);
    device.ImmediateAddVertex(0, 0, 0);
    device.ImmediateEndAndDraw();
    EXPECT_FALSE(device.GetImmediateModeRecorder().IsOpen());
}
} // namespace
