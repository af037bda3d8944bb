#include "Runtime/GfxDevice/DynamicBatchState.h"

#include "RecordingGfxDevice.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// A mesh of positions (12 bytes) and a colour (4 bytes) per vertex in stream 0.
struct TestMesh
{
    std::vector<std::uint8_t> bytes;
    VertexDataDescription description;

    explicit TestMesh(int vertices)
    {
        bytes.resize(size_t(vertices) * 16);
        for (int i = 0; i < vertices; ++i)
        {
            const float position[3] = {float(i), 0.0f, 0.0f};
            std::memcpy(&bytes[size_t(i) * 16], position, 12);
            const std::uint8_t colour[4] = {std::uint8_t(i), 1, 2, 3};
            std::memcpy(&bytes[size_t(i) * 16 + 12], colour, 4);
        }
        description.channels.channels[0] = {0, 0, kChannelFormatFloat, 3};
        description.channels.channels[2] = {0, 12, kChannelFormatUNorm8, 4};
        description.streams[0] = {0x5, 0, 16};
        description.data = bytes.data();
        description.dataSize = std::uint32_t(bytes.size());
        description.vertexCount = std::uint32_t(vertices);
    }
};

Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[12] = x;
    return matrix;
}

class DynamicBatchTest : public testing::Test
{
protected:
    RecordingGfxDevice m_Device;
    TestMesh m_Quad{4};
};

TEST_F(DynamicBatchTest, TwoQuadsAreDrawnAsTwelveTriangleIndices)
{
    ASSERT_TRUE(m_Device.OpenDynamicBatch(0x5, 0x5, 16, nullptr, 8, 8, kPrimitiveQuads));
    const std::uint16_t quad[4] = {0, 1, 2, 3};
    m_Device.AppendToDynamicBatch(Translation(10.0f), m_Quad.description, 0, 4, quad, 4, 0, 0);
    m_Device.AppendToDynamicBatch(Translation(20.0f), m_Quad.description, 0, 4, quad, 4, 0, 0);
    m_Device.CloseDynamicBatch(0);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ReserveChunk 16 8 12 0", "CommitChunk 1 8 12",
                                           "DrawChunk 1 5 5 0"}));
    RecordingGfxDevice::RecordingDynamicVBO* buffer = m_Device.Streaming();
    EXPECT_EQ(buffer->m_Indices,
              (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    float x;
    std::memcpy(&x, &buffer->m_Vertices[5 * 16], 4);
    EXPECT_EQ(x, 21.0f);
    EXPECT_EQ(buffer->m_Vertices[5 * 16 + 12], 1) << "the colour block is copied";

    const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedMeshes, 2);
    EXPECT_EQ(stats.dynamicBatchedVertices, 8);
    EXPECT_EQ(stats.dynamicBatchedPrimitives, 6);
    EXPECT_FALSE(m_Device.GetDynamicBatchState().open);
}

TEST_F(DynamicBatchTest, StripMeshesAreJoinedWithDegenerateIndices)
{
    TestMesh strip(3);
    ASSERT_TRUE(m_Device.OpenDynamicBatch(0x1, 0x1, 12, nullptr, 6, 20, kPrimitiveTriangleStrip));
    const std::uint16_t indices[3] = {0, 1, 2};
    m_Device.AppendToDynamicBatch(Translation(0.0f), strip.description, 0, 3, indices, 3, 0, 0);
    m_Device.AppendToDynamicBatch(Translation(0.0f), strip.description, 0, 3, indices, 3, 0, 0);
    m_Device.CloseDynamicBatch(0);
    std::vector<std::uint16_t> used(m_Device.Streaming()->m_Indices.begin(),
                                    m_Device.Streaming()->m_Indices.begin() + 10);
    EXPECT_EQ(used, (std::vector<std::uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}));
}

TEST_F(DynamicBatchTest, AClosedOrFailedBatchIgnoresAppendsAndClose)
{
    const std::uint16_t quad[4] = {0, 1, 2, 3};
    m_Device.AppendToDynamicBatch(Translation(0.0f), m_Quad.description, 0, 4, quad, 4, 0, 0);
    m_Device.CloseDynamicBatch(0);
    EXPECT_TRUE(m_Device.TakeCalls().empty());

    m_Device.m_FailReservations = true;
    EXPECT_FALSE(m_Device.OpenDynamicBatch(0x5, 0x5, 16, nullptr, 8, 8, kPrimitiveTriangles));
    m_Device.CloseDynamicBatch(0);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ReserveChunk 16 8 8 0"}));
    EXPECT_EQ(m_Device.GetFrameStats().GetDrawStats().dynamicBatches, 0);
}

TEST_F(DynamicBatchTest, AMeshBeyondTheCapacityOrTheMeshDataIsLeftOut)
{
    ASSERT_TRUE(m_Device.OpenDynamicBatch(0x5, 0x5, 16, nullptr, 6, 6, kPrimitiveTriangles));
    const std::uint16_t triangle[3] = {0, 1, 2};
    ScopedLogCapture capture;
    m_Device.AppendToDynamicBatch(Translation(0.0f), m_Quad.description, 0, 4, triangle, 3, 0, 0);
    m_Device.AppendToDynamicBatch(Translation(0.0f), m_Quad.description, 0, 4, triangle, 3, 0, 0);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    // Vertices past the mesh's own data.
    m_Device.AppendToDynamicBatch(Translation(0.0f), m_Quad.description, 3, 2, triangle, 0, 0, 0);
    EXPECT_EQ(m_Device.GetDynamicBatchState().meshCount, 1u);
    m_Device.CloseDynamicBatch(0);
}
} // namespace
