#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ConstantBuffersTest : public GlesContextTest
{
protected:
    void TearDown() override
    {
        m_Buffers.reset();
        m_Pool.reset();
        GlesContextTest::TearDown();
    }

    std::unique_ptr<BufferPoolGLES> m_Pool = std::make_unique<BufferPoolGLES>();
    std::unique_ptr<ConstantBuffersGLES> m_Buffers = std::make_unique<ConstantBuffersGLES>(*m_Pool);
};
} // namespace

TEST_F(ConstantBuffersTest, RecordsAreKeyedByNameAndSize)
{
    const int first = m_Buffers->FindOrCreate(5, 64, nullptr);
    EXPECT_EQ(m_Buffers->FindOrCreate(5, 64, nullptr), first);
    EXPECT_NE(m_Buffers->FindOrCreate(5, 128, nullptr), first);
    EXPECT_EQ(m_Buffers->Find(6, 64), -1);
    EXPECT_EQ(m_Buffers->SetBinding(5, 3, 64), first);
    EXPECT_EQ(m_Buffers->SetBinding(7, 3, 64), -1);
}

TEST_F(ConstantBuffersTest, UnchangedBytesCauseNoUpload)
{
    const int index = m_Buffers->FindOrCreate(1, 16, nullptr);
    m_Buffers->SetBinding(1, 2, 16);
    m_Buffers->UploadAndBind(m_Layer);
    EXPECT_FALSE(m_Buffers->IsDirty(index));
    CountGlCalls<&GLEntryPoints::glBufferSubData>(m_Layer.gl);
    CountGlCalls<&GLEntryPoints::glBufferData>(m_Layer.gl);
    const std::uint8_t zeros[4] = {};
    m_Buffers->SetData(index, 4, zeros, 4);
    EXPECT_FALSE(m_Buffers->IsDirty(index));
    m_Buffers->UploadAndBind(m_Layer);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glBufferSubData>() +
                  GlCallCount<&GLEntryPoints::glBufferData>(),
              0);

    const float value = 2.5f;
    m_Buffers->SetData(index, 4, &value, 4);
    EXPECT_TRUE(m_Buffers->IsDirty(index));
    m_Buffers->UploadAndBind(m_Layer);
    EXPECT_FALSE(m_Buffers->IsDirty(index));
    GLint bound = 0;
    m_Layer.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), m_Buffers->Buffer(index)->Name());
    EXPECT_TRUE(GLES_CHECK("Constant buffers"));
}

TEST_F(ConstantBuffersTest, ABufferTheGpuStillReadsIsReplacedBeforeTheUpload)
{
    const int index = m_Buffers->FindOrCreate(1, 16, nullptr);
    m_Buffers->SetBinding(1, 0, 16);
    m_Buffers->UploadAndBind(m_Layer);
    m_Buffers->MarkAllUsed();
    DataBufferGLES* used = m_Buffers->Buffer(index);
    const float value = 1.0f;
    m_Buffers->SetData(index, 0, &value, 4);
    m_Buffers->UploadAndBind(m_Layer);
    EXPECT_NE(m_Buffers->Buffer(index), used);
    EXPECT_EQ(m_Pool->InFlightCount(), 1u);
    m_Buffers->Clear();
    EXPECT_EQ(m_Buffers->Count(), 0u);
}
