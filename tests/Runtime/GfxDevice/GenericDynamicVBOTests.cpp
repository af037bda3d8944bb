#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The null device, keeping every range drawn with its buffers.
class RangeDevice : public GfxDeviceNull
{
public:
    struct Draw
    {
        GfxBuffer* indexBuffer;
        GfxBuffer* vertexBuffer;
        std::uint32_t stride;
        std::vector<DrawBufferRange> ranges;
    };
    void DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                          const std::uint32_t* strides, int, const DrawBufferRange* ranges,
                          int rangeCount, VertexDeclaration*) override
    {
        draws.push_back({indexBuffer, vertexBuffers[0], strides[0],
                         std::vector<DrawBufferRange>(ranges, ranges + rangeCount)});
    }
    std::vector<Draw> draws;
};

class GenericDynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasNativeQuad = false;
        // Every test starts in a frame of its own.
        m_Frame = DynamicVBO::NextMainThreadFrame() + 1;
    }
    void TearDown() override { GetGraphicsCaps() = m_SavedCaps; }

    // Ends the main thread's frame as the device's end of frame does.
    void NextFrame(DynamicVBO& buffer) { buffer.BeginFrameRegion(DynamicVBO::NextMainThreadFrame()); }

    static std::vector<std::uint16_t> Indices(RangeDevice& device, const DynamicVBOChunkInfo& info)
    {
        auto* bytes = static_cast<std::uint16_t*>(device.BeginBufferWrite(info.indexBuffer, 0, 0));
        const std::uint16_t* first = bytes + info.indexByteOffset / 2;
        return std::vector<std::uint16_t>(first, first + info.indexCount);
    }

    RangeDevice m_Device;
    GraphicsCaps m_SavedCaps;
    std::uint32_t m_Frame = 0;
};
} // namespace

TEST_F(GenericDynamicVBOTest, QuadChunksBecomeTrianglePairsOnDevicesWithoutQuads)
{
    GenericDynamicVBO buffer(m_Device, 1);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(buffer.ReserveChunk(12, 6, 0, kPrimitiveQuads, chunk));
    ASSERT_NE(chunk.vertexWritePointer, nullptr);
    EXPECT_EQ(chunk.indexWritePointer, nullptr);
    buffer.CommitChunk(chunk, 6, 0);
    const DynamicVBOChunkInfo* info = buffer.GetChunkInfo(chunk, false);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->topology, kPrimitiveTriangles);
    EXPECT_TRUE(info->hasIndices);
    EXPECT_EQ(Indices(m_Device, *info), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));

    // Quads with their own indices take their corners from them.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(buffer.ReserveChunk(12, 8, 8, kPrimitiveQuads, indexed));
    const std::uint16_t corners[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    std::memcpy(indexed.indexWritePointer, corners, sizeof corners);
    buffer.CommitChunk(indexed, 8, 8);
    EXPECT_EQ(Indices(m_Device, *buffer.GetChunkInfo(indexed, false)),
              (std::vector<std::uint16_t>{4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}));

    buffer.DrawChunk(chunk, 1, 1, nullptr);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_EQ(m_Device.draws[0].ranges[0].indexCount, 6u);
    EXPECT_EQ(m_Device.draws[0].ranges[0].vertexCount, 6u);
}

TEST_F(GenericDynamicVBOTest, SharedBuffersPlaceChunksOneAfterTheOther)
{
    GenericDynamicVBO buffer(m_Device, 2, 256, 64);
    DynamicVBOChunkHandle first, second, third;
    ASSERT_TRUE(buffer.ReserveChunk(16, 4, 6, kPrimitiveTriangles, first));
    buffer.CommitChunk(first, 4, 6);
    // 64 bytes written; 12-byte vertices start on the next multiple of 12.
    ASSERT_TRUE(buffer.ReserveChunk(12, 10, 3, kPrimitiveTriangles, second));
    buffer.CommitChunk(second, 10, 3);
    EXPECT_EQ(buffer.GetChunkInfo(second, false)->vertexByteOffset, 72u);
    EXPECT_EQ(buffer.GetChunkInfo(second, false)->indexByteOffset, 12u);
    buffer.DrawChunk(second, 1, 1, nullptr);
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_EQ(m_Device.draws[0].ranges[0].baseVertex, 6u);
    EXPECT_EQ(m_Device.draws[0].ranges[0].firstIndexByte, 12u);

    // 72 + 120 = 192 used; a chunk ending exactly at 256 moves to a second buffer.
    ASSERT_TRUE(buffer.ReserveChunk(16, 4, 0, kPrimitiveTriangles, third));
    buffer.CommitChunk(third, 4, 0);
    EXPECT_EQ(buffer.BufferCount(kGfxBufferTargetVertex), 2u);
    EXPECT_EQ(buffer.GetChunkInfo(third, false)->vertexByteOffset, 0u);
    EXPECT_NE(buffer.GetChunkInfo(third, false)->vertexBuffer,
              buffer.GetChunkInfo(first, false)->vertexBuffer);
}

TEST_F(GenericDynamicVBOTest, EachChunkTakesABufferOfItsOwnInModeOne)
{
    GenericDynamicVBO buffer(m_Device, 1);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(buffer.ReserveChunk(8, 3, 0, kPrimitiveTriangles, a));
    buffer.CommitChunk(a, 3, 0);
    ASSERT_TRUE(buffer.ReserveChunk(8, 5, 0, kPrimitiveTriangles, b));
    buffer.CommitChunk(b, 5, 0);
    EXPECT_EQ(buffer.BufferCount(kGfxBufferTargetVertex), 2u);
    EXPECT_EQ(buffer.GetChunkInfo(b, false)->vertexBuffer->GetDesc().size, 40u);

    // After the frame the first chunk takes buffer 1, resized to what it asks.
    NextFrame(buffer);
    DynamicVBOChunkHandle c;
    ASSERT_TRUE(buffer.ReserveChunk(8, 2, 0, kPrimitiveTriangles, c));
    buffer.CommitChunk(c, 2, 0);
    EXPECT_EQ(buffer.BufferCount(kGfxBufferTargetVertex), 2u);
    EXPECT_EQ(buffer.GetChunkInfo(c, false)->vertexBuffer->GetDesc().size, 16u);
}

TEST_F(GenericDynamicVBOTest, HandlesAreReissuedOnlyInALaterFrame)
{
    GenericDynamicVBO buffer(m_Device, 1);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(buffer.ReserveChunk(8, 0, 0, kPrimitiveTriangles, chunk));
    EXPECT_EQ(chunk.vertexWritePointer, nullptr);
    EXPECT_EQ(chunk.indexWritePointer, nullptr);
    EXPECT_TRUE(buffer.IsHandleCurrent(chunk));
    const std::uint32_t id = chunk.chunkId;
    ASSERT_TRUE(buffer.ReserveChunk(8, 3, 0, kPrimitiveTriangles, chunk));
    EXPECT_EQ(chunk.chunkId, id) << "the same frame reuses the chunk";
    buffer.CommitChunk(chunk, 3, 0);

    NextFrame(buffer);
    EXPECT_FALSE(buffer.IsHandleCurrent(chunk));
    DynamicVBOChunkHandle other;
    ASSERT_TRUE(buffer.ReserveChunk(8, 3, 0, kPrimitiveTriangles, other));
    ASSERT_TRUE(buffer.ReserveChunk(8, 3, 0, kPrimitiveTriangles, chunk));
    EXPECT_NE(chunk.chunkId, other.chunkId);
    EXPECT_EQ(chunk.frameStamp, other.frameStamp);
    EXPECT_EQ(chunk.frameStamp & DynamicVBOChunkHandle::kRenderSideBit, 0u);
}

TEST_F(GenericDynamicVBOTest, DrawsSkipEmptyChunksAndPassEveryParam)
{
    GenericDynamicVBO buffer(m_Device, 1);
    DynamicVBOChunkHandle empty;
    ASSERT_TRUE(buffer.ReserveChunk(8, 4, 6, kPrimitiveTriangles, empty));
    buffer.CommitChunk(empty, 4, 0);
    buffer.DrawChunk(empty, 1, 1, nullptr);
    EXPECT_TRUE(m_Device.draws.empty()) << "indices reserved but none written";

    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(buffer.ReserveChunk(8, 300, 0, kPrimitiveTriangles, chunk));
    buffer.CommitChunk(chunk, 300, 0);
    for (int count : {62, 63})
    {
        std::vector<DynamicVBODrawParams> params(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            params[std::size_t(i)] = DynamicVBODrawParams{8, std::uint32_t(i) * 3 * 8, 3, 0, 0};
        buffer.DrawChunk(chunk, 1, 1, nullptr, params.data(), count);
        ASSERT_EQ(m_Device.draws.back().ranges.size(), std::size_t(count));
        EXPECT_EQ(m_Device.draws.back().ranges.back().firstVertex, std::uint32_t(count - 1) * 3);
    }
}

TEST_F(GenericDynamicVBOTest, FailedReservationsLeaveNullPointers)
{
    GenericDynamicVBO buffer(m_Device, 1);
    DynamicVBOChunkHandle chunk;
    EXPECT_FALSE(buffer.ReserveChunk(0xFFFFFFFFu, 0xFFFFFFFFu, 0, kPrimitiveTriangles, chunk));
    EXPECT_EQ(chunk.vertexWritePointer, nullptr);
    buffer.CommitChunk(chunk, 10, 0);
    buffer.DrawChunk(chunk, 1, 1, nullptr);
    EXPECT_TRUE(m_Device.draws.empty());
}
