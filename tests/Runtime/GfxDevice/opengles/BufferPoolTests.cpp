#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class BufferPoolTest : public GlesContextTest
{
protected:
    void TearDown() override
    {
        m_Pool.reset();
        GlesContextTest::TearDown();
    }

    // A buffer of the size freed into the pool without ever being used.
    void AddFreeBuffer(std::int64_t size, int usage = kBufferVertexStatic)
    {
        m_Pool->ReleaseBuffer(new DataBufferGLES(*m_Pool, size, usage, false));
    }

    std::unique_ptr<BufferPoolGLES> m_Pool = std::make_unique<BufferPoolGLES>();
};
} // namespace

TEST_F(BufferPoolTest, AcquireTakesTheSmallestFittingBufferBelowOneAndAHalfTimes)
{
    AddFreeBuffer(90);
    AddFreeBuffer(140);
    AddFreeBuffer(160);
    DataBufferGLES* buffer = m_Pool->AcquireBuffer(100, kBufferVertexStatic, false);
    EXPECT_EQ(buffer->Size(), 140);
    m_Pool->ReleaseBuffer(buffer);

    BufferPoolGLES other;
    other.ReleaseBuffer(new DataBufferGLES(other, 150, kBufferVertexStatic, false));
    DataBufferGLES* fresh = other.AcquireBuffer(100, kBufferVertexStatic, false);
    EXPECT_EQ(fresh->Size(), 100);
    EXPECT_EQ(other.FreeCount(kBufferVertexStatic), 1u);
    delete fresh;
}

TEST_F(BufferPoolTest, WithoutFencesAUsedBufferIsFreeAtTheFourthFrameEnd)
{
    DataBufferGLES* buffer = m_Pool->AcquireBuffer(64, kBufferUniformData, false);
    buffer->MarkUsed();
    m_Pool->ReleaseBuffer(buffer);
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_Pool->OnFrameEnd();
        EXPECT_EQ(m_Pool->InFlightCount(), 1u) << frame;
    }
    m_Pool->OnFrameEnd();
    EXPECT_EQ(m_Pool->InFlightCount(), 0u);
    EXPECT_EQ(m_Pool->FreeCount(kBufferUniformData), 1u);
}

TEST_F(BufferPoolTest, WithFencesAUsedBufferIsFreeOnceItsFrameSignalled)
{
    m_Pool->SetUseFences(true);
    DataBufferGLES* buffer = m_Pool->AcquireBuffer(64, kBufferUniformData, false);
    const std::uint8_t data[64] = {1, 2, 3};
    buffer->Upload(0, 64, data);
    buffer->MarkUsed();
    m_Pool->ReleaseBuffer(buffer);
    m_Pool->OnFrameEnd();
    EXPECT_EQ(m_Pool->InFlightCount(), 1u);
    m_Layer.gl.glFinish();
    m_Pool->OnFrameEnd();
    EXPECT_EQ(m_Pool->InFlightCount(), 0u);
    EXPECT_EQ(m_Pool->FreeCount(kBufferUniformData), 1u);
    EXPECT_TRUE(GLES_CHECK("Fences"));
}

TEST_F(BufferPoolTest, IdleBuffersAreTrimmedSoonerTheLargerTheyAre)
{
    DataBufferGLES* large = m_Pool->AcquireBuffer(1000000, kBufferStaticData, false);
    DataBufferGLES* small = m_Pool->AcquireBuffer(64, kBufferStaticData, false);
    large->MarkUsed();
    small->MarkUsed();
    const std::uint32_t used = m_Pool->CurrentFrame();
    m_Pool->ReleaseBuffer(large);
    m_Pool->ReleaseBuffer(small);
    while (m_Pool->CurrentFrame() < used + 9 || m_Pool->CurrentFrame() % 10 != 0)
        m_Pool->OnFrameEnd();
    EXPECT_EQ(m_Pool->FreeCount(kBufferStaticData), 1u);
    while (m_Pool->CurrentFrame() < used + 59 || m_Pool->CurrentFrame() % 10 != 0)
    {
        EXPECT_EQ(m_Pool->FreeCount(kBufferStaticData), 1u) << m_Pool->CurrentFrame();
        m_Pool->OnFrameEnd();
    }
    EXPECT_EQ(m_Pool->FreeCount(kBufferStaticData), 0u);
}

TEST_F(BufferPoolTest, BuffersUploadMapAndCopy)
{
    DataBufferGLES* source = m_Pool->AcquireBuffer(16, kBufferComputeData, false);
    DataBufferGLES* target = m_Pool->AcquireBuffer(16, kBufferComputeData, true);
    const std::uint32_t values[4] = {7, 8, 9, 10};
    source->Upload(0, sizeof values, values);
    EXPECT_TRUE(source->Allocated());
    target->CopyFrom(*source, 4, 0, 8);
    const void* mapped = target->Map(0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    std::uint32_t read[4] = {};
    std::memcpy(read, mapped, sizeof read);
    target->Unmap();
    EXPECT_EQ(read[0], 8u);
    EXPECT_EQ(read[1], 9u);
    EXPECT_EQ(read[2], 0u);
    m_Pool->ReleaseBuffer(source);
    m_Pool->ReleaseBuffer(target);
    EXPECT_TRUE(GLES_CHECK("Buffers"));
}

TEST_F(BufferPoolTest, InvalidUsageIsPrintedAndTakesDynamicDraw)
{
    ScopedLogCapture capture;
    DataBufferGLES buffer(*m_Pool, 16, 12, false);
    EXPECT_EQ(buffer.UsageHint(), GLenum(GL_DYNAMIC_DRAW));
    EXPECT_NE(capture.ConsoleText().find("ERROR: Invalid DataBufferGLES usage: 12"),
              std::string::npos);
}
