#include "Runtime/Meshes/DefaultVertexStreams.h"

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "tests/Runtime/Meshes/DeclaringDevice.h"
#include "tests/Runtime/Meshes/MeshTestFixture.h"

#include <vector>

namespace
{
constexpr std::uint32_t kNormalColorTangent = 0x86;

// Draws with a device that fills in missing normals, colours and tangents.
class DefaultVertexStreamsTest : public MeshClassTest
{
protected:
    void SetUp() override
    {
        MeshClassTest::SetUp();
        SetGfxDevice(&m_DeclaringDevice);
    }

    std::vector<std::uint32_t> AddedStrides(const MeshBuffers& buffers, std::uint32_t from)
    {
        std::vector<std::uint32_t> strides;
        for (std::uint32_t s = from; s < buffers.streamCount; ++s)
            strides.push_back(buffers.strides[s]);
        return strides;
    }

    DeclaringDevice<GfxDeviceNull> m_DeclaringDevice;
    ScopedDefaultVertexChannels m_DefaultChannels{kNormalColorTangent};
};
} // namespace

TEST_F(DefaultVertexStreamsTest, OneStreamPerKindForWantedChannelsTheDrawLacks)
{
    struct Case
    {
        const char* name;
        std::uint32_t deviceMask;
        std::uint32_t wanted;
        std::uint32_t available;
        DefaultNormalStream normals;
        std::vector<std::uint32_t> strides;
    };
    const Case cases[] = {
        {"colour then tangent, packed", kNormalColorTangent, 0xFF, 0x0B,
         DefaultNormalStream::kPackedBytes, {8, 8}},
        {"colour then tangent, floats", kNormalColorTangent, 0xFF, 0x0B,
         DefaultNormalStream::kFloats, {8, 28}},
        {"normal and tangent share one", kNormalColorTangent, 0x83, 0x01,
         DefaultNormalStream::kFloats, {28}},
        {"nothing missing", kNormalColorTangent, 0x0B, 0x0B, DefaultNormalStream::kPackedBytes, {}},
        {"the device fills colour only", 0x04, 0x87, 0x01, DefaultNormalStream::kPackedBytes, {8}},
        {"texture coordinates are never filled", kNormalColorTangent, 0x79, 0x01,
         DefaultNormalStream::kPackedBytes, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().defaultVertexChannelMask = c.deviceMask;
        MeshBuffers buffers;
        buffers.streamCount = 1;
        AddDefaultVertexStreams(m_DeclaringDevice, buffers, 5, c.wanted, c.available, c.normals);
        EXPECT_EQ(AddedStrides(buffers, 1), c.strides);
        for (std::uint32_t s = 1; s < buffers.streamCount; ++s)
        {
            // The device's shared buffer, grown to a power of two of the vertex count.
            ASSERT_NE(buffers.streams[s], nullptr);
            EXPECT_EQ(buffers.streams[s]->GetDesc().size, 8u * buffers.strides[s]);
        }
    }
}

TEST_F(DefaultVertexStreamsTest, DefaultStreamsAreTheDevicesSharedBuffersAndNeverOverflow)
{
    MeshBuffers first;
    AddDefaultVertexStreams(m_DeclaringDevice, first, 3, 0x04, 0, DefaultNormalStream::kPackedBytes);
    ASSERT_EQ(first.streamCount, 1u);
    EXPECT_EQ(first.streams[0], m_DeclaringDevice.GetDefaultVertexBuffer(0, 3).buffer);

    MeshBuffers full;
    full.streamCount = 4;
    AddDefaultVertexStreams(m_DeclaringDevice, full, 3, 0xFF, 0, DefaultNormalStream::kPackedBytes);
    EXPECT_EQ(full.streamCount, 4u);
    MeshBuffers oneLeft;
    oneLeft.streamCount = 3;
    AddDefaultVertexStreams(m_DeclaringDevice, oneLeft, 3, 0xFF, 0, DefaultNormalStream::kPackedBytes);
    EXPECT_EQ(oneLeft.streamCount, 4u);
}

TEST_F(DefaultVertexStreamsTest, MeshBuffersAddTheStreamsTheirDeclarationReads)
{
    Mesh* mesh = MakeQuad(); // position, normal, UV0 in one stream
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x8F));
    ASSERT_EQ(buffers.streamCount, 3u);
    EXPECT_EQ(buffers.strides[1], 8u);
    EXPECT_EQ(buffers.strides[2], 8u);
    ASSERT_NE(buffers.declaration, nullptr);
    const VertexChannelsInfo& channels = buffers.declaration->GetChannels();
    EXPECT_EQ(channels.channels[kVertexChannelColor].stream, 1);
    EXPECT_EQ(channels.channels[kVertexChannelTangent].stream, 2);
    EXPECT_EQ(channels.channels[kVertexChannelTangent].offset, 4);
    EXPECT_EQ(channels.channels[kVertexChannelNormal].stream, 0);
}

TEST_F(DefaultVertexStreamsTest, SkinnedRecordsReplaceTheFirstStreamAndAddTheExtraOne)
{
    Mesh* mesh = MakeQuad();
    mesh->UploadToDevice();
    GfxBufferDesc desc;
    desc.size = 4 * 32;
    desc.stride = 32;
    SharedGfxBuffer* skinned = SharedGfxBuffer::Create(desc);
    SharedGfxBuffer* previous = SharedGfxBuffer::Create(desc);
    SharedMeshBuffers record;
    SharedMeshBuffers::Acquire(record, *mesh, nullptr, 7, skinned, previous);
    EXPECT_EQ(skinned->RefCount(), 2);
    EXPECT_EQ(previous->RefCount(), 2);

    MeshBuffers plain;
    ASSERT_TRUE(SharedMeshBuffers::GetVertexStreams(record, 0x0B, plain, false));
    ASSERT_EQ(plain.streamCount, 1u);
    EXPECT_EQ(plain.streams[0], skinned->GetBuffer());
    EXPECT_EQ(plain.strides[0], 32u);

    MeshBuffers withPrevious;
    ASSERT_TRUE(SharedMeshBuffers::GetVertexStreams(record, 0x09, withPrevious, false, true));
    ASSERT_EQ(withPrevious.streamCount, 2u);
    EXPECT_EQ(withPrevious.streams[0], skinned->GetBuffer());
    EXPECT_EQ(withPrevious.streams[1], previous->GetBuffer());
    EXPECT_EQ(withPrevious.strides[1], 32u);
    // Last frame's positions reach the shader as the normal, from the extra stream.
    const ChannelInfo normal =
        withPrevious.declaration->GetChannels().channels[kVertexChannelNormal];
    EXPECT_EQ(normal.stream, 1);
    EXPECT_EQ(normal.offset, 0);
    EXPECT_EQ(normal.dimension, 3);

    // Appending adds the streams but no default streams and no declaration.
    MeshBuffers appended;
    ASSERT_TRUE(SharedMeshBuffers::GetVertexStreams(record, 0x8F, appended, false));
    const std::uint32_t alone = appended.streamCount;
    EXPECT_EQ(alone, 3u); // skinned stream, default colour, default tangent
    ASSERT_TRUE(SharedMeshBuffers::GetVertexStreams(record, 0x8F, appended, true));
    EXPECT_EQ(appended.streamCount, alone + 1);
    EXPECT_EQ(appended.streams[alone], skinned->GetBuffer());

    SharedMeshBuffers::Release(record);
    EXPECT_EQ(record.replacementStream, nullptr);
    EXPECT_EQ(record.extraStream, nullptr);
    EXPECT_EQ(skinned->RefCount(), 1);
    EXPECT_EQ(previous->RefCount(), 1);
    skinned->Release();
    previous->Release();
}
