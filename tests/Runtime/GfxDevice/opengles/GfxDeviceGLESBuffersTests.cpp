#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class GlesBufferTest : public GlesDeviceTest
{
protected:
    void TearDown() override
    {
        if (m_Device)
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->DestroyGfxBuffer(buffer);
        GetGraphicsCaps().gles.hasMapBufferRange = m_HadMapBufferRange;
        GlesDeviceTest::TearDown();
    }

    BufferGLES* Make(std::uint32_t size, std::uint32_t mode, std::uint32_t target = kGfxBufferTargetVertex,
                     const void* data = nullptr)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.mode = mode;
        desc.target = target;
        auto* buffer = static_cast<BufferGLES*>(m_Device->MakeGfxBuffer(desc, data));
        m_Buffers.push_back(buffer);
        return buffer;
    }

    std::vector<std::uint8_t> Contents(BufferGLES* buffer, std::uint32_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        void* mapped = buffer->Data()->Map(0, size, GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, size);
        buffer->Data()->Unmap();
        return bytes;
    }

    std::vector<GfxBuffer*> m_Buffers;
    bool m_HadMapBufferRange = GetGraphicsCaps().gles.hasMapBufferRange;
};
} // namespace

TEST(GlesBufferUsage, FollowsTargetAndMode)
{
    struct Case
    {
        std::uint32_t target, mode;
        int usage;
    };
    for (Case c : {Case{kGfxBufferTargetVertex, 0, kBufferVertexStatic},
                   Case{kGfxBufferTargetVertex, 3, kBufferStaticCopy},
                   Case{kGfxBufferTargetVertex, 9, kBufferVertexDynamic},
                   Case{kGfxBufferTargetIndex, 2, kBufferIndexStream},
                   Case{kGfxBufferTargetIndex, 7, kBufferIndexDynamic},
                   Case{kGfxBufferTargetConstant, 1, kBufferVertexStatic}})
        EXPECT_EQ(BufferGLES::UsageFor(c.target, c.mode), c.usage) << c.target << " " << c.mode;
}

TEST_F(GlesBufferTest, InitialDataIsUploadedAndTheBufferListed)
{
    const int before = m_Device->CountLiveBuffers();
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BufferGLES* buffer = Make(sizeof bytes, kGfxBufferModeImmutable, kGfxBufferTargetVertex, bytes);
    EXPECT_EQ(m_Device->CountLiveBuffers(), before + 1);
    EXPECT_NE(buffer->Name(), 0u);
    EXPECT_EQ(Contents(buffer, 8), std::vector<std::uint8_t>(bytes, bytes + 8));
    EXPECT_EQ(m_Device->NativeVertexBufferHandle(buffer),
              reinterpret_cast<void*>(std::uintptr_t(buffer->Name())));
    EXPECT_EQ(m_Device->NativeIndexBufferHandle(nullptr), nullptr);
}

TEST_F(GlesBufferTest, MappedWritesReachTheBuffer)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasMapBufferRange);
    BufferGLES* buffer = Make(64, kGfxBufferModeDynamic);
    auto* write = static_cast<std::uint8_t*>(m_Device->BeginBufferWrite(buffer, 16, 0));
    ASSERT_NE(write, nullptr);
    EXPECT_TRUE(buffer->mapped);
    std::memset(write, 0xAB, 48);
    m_Device->UnmapGfxBuffer(buffer, 16, 48);
    EXPECT_FALSE(buffer->mapped);
    const std::vector<std::uint8_t> bytes = Contents(buffer, 64);
    EXPECT_EQ(bytes[16], 0xAB);
    EXPECT_EQ(bytes[63], 0xAB);
}

TEST_F(GlesBufferTest, ImmutableAndCopyBuffersCannotBeMapped)
{
    EXPECT_EQ(m_Device->BeginBufferWrite(Make(64, kGfxBufferModeImmutable), 0, 0), nullptr);
    EXPECT_EQ(m_Device->BeginBufferWrite(Make(64, 3), 0, 0), nullptr);
}

TEST_F(GlesBufferTest, WithoutRangeMappingAWriteUploadsExactlyItsBytes)
{
    std::vector<std::uint8_t> zeros(512, 0);
    BufferGLES* buffer = Make(512, kGfxBufferModeDynamic, kGfxBufferTargetVertex, zeros.data());
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    auto* write = static_cast<std::uint8_t*>(m_Device->BeginBufferWrite(buffer, 256, 64));
    ASSERT_NE(write, nullptr);
    EXPECT_FALSE(buffer->mapped);
    std::memset(write, 0x5A, 64);
    m_Device->UnmapGfxBuffer(buffer, 256, 64);
    GetGraphicsCaps().gles.hasMapBufferRange = m_HadMapBufferRange;
    const std::vector<std::uint8_t> bytes = Contents(buffer, 512);
    EXPECT_EQ(bytes[255], 0);
    EXPECT_EQ(bytes[256], 0x5A);
    EXPECT_EQ(bytes[319], 0x5A);
    EXPECT_EQ(bytes[320], 0);
}

TEST_F(GlesBufferTest, AnUpdateOfABufferInFlightTakesANewPoolBuffer)
{
    const std::uint8_t bytes[16] = {};
    BufferGLES* buffer = Make(sizeof bytes, kGfxBufferModeDynamic, kGfxBufferTargetVertex, bytes);
    DataBufferGLES* first = buffer->Data();
    first->MarkUsed();
    ASSERT_TRUE(first->IsInFlight());
    m_Device->UpdateGfxBuffer(buffer, bytes, 0, sizeof bytes);
    EXPECT_NE(buffer->Data(), first);
    DataBufferGLES* second = buffer->Data();
    m_Device->UpdateGfxBuffer(buffer, bytes, 0, sizeof bytes);
    EXPECT_EQ(buffer->Data(), second);
}

TEST_F(GlesBufferTest, OneDeclarationPerLayout)
{
    VertexChannelsInfo a{};
    a.channels[0] = {0, 0, 0, 3};
    VertexChannelsInfo b = a;
    b.channels[2] = {0, 12, 2, 4};
    EXPECT_EQ(m_Device->LookupVertexDeclaration(a), m_Device->LookupVertexDeclaration(a));
    EXPECT_NE(m_Device->LookupVertexDeclaration(a), m_Device->LookupVertexDeclaration(b));
    EXPECT_EQ(m_Device->MakeSkinPoseBuffer(), nullptr);
}

TEST_F(GlesBufferTest, ConstantBufferBytesAreUploadedByTheNextDrawsConstants)
{
    ASSERT_TRUE(m_Device->Api().Features().hasUniformBuffers);
    const float values[4] = {1, 2, 3, 4};
    m_Device->UploadConstantBuffer(77, sizeof values, values);
    ConstantBuffersGLES& buffers = *m_Device->State().uniformBuffers;
    const int index = buffers.Find(77, sizeof values);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(buffers.IsDirty(index));
    m_Device->PrepareDrawConstants();
    EXPECT_FALSE(buffers.IsDirty(index));
    ASSERT_NE(buffers.Buffer(index), nullptr);
    float read[4] = {};
    void* mapped = buffers.Buffer(index)->Map(0, sizeof read, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(read, mapped, sizeof read);
    buffers.Buffer(index)->Unmap();
    EXPECT_EQ(read[3], 4.0f);
}

TEST_F(GlesDeviceTest, TheNativeHandleOfAComputeBufferIsItsGLBuffer)
{
    auto isBuffer = reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint)>(LookupGLFunction("glIsBuffer"));
    ASSERT_NE(isBuffer, nullptr);
    EXPECT_EQ(m_Device->NativeComputeBufferHandle(77), nullptr);
    m_Device->MakeComputeBuffer(77, 4, 16, 0);
    void* handle = m_Device->NativeComputeBufferHandle(77);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(isBuffer(GLuint(reinterpret_cast<std::uintptr_t>(handle))));
    m_Device->DropComputeBuffer(77);
    EXPECT_EQ(m_Device->NativeComputeBufferHandle(77), nullptr);
}
