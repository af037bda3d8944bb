#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "tests/Runtime/Meshes/MeshTestFixture.h"

#include <cstring>
#include <limits>

namespace
{
// A null device that can be told to fail buffer allocation.
class FailingBufferDevice : public GfxDeviceNull
{
public:
    GfxBuffer* MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData) override
    {
        return fail ? nullptr : GfxDeviceNull::MakeGfxBuffer(desc, initialData);
    }
    bool fail = true;
};
} // namespace

TEST_F(MeshClassTest, UploadsMakeOneBufferPerStreamAndShareFormats)
{
    Mesh* mesh = MakeQuad();
    MeshBuffers buffers;
    // Only the mesh's own channels: no default streams follow.
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x0B));
    EXPECT_EQ(mesh->GetChangeFlags() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged), 0);
    EXPECT_EQ(buffers.streamCount, 1u);
    EXPECT_EQ(buffers.strides[0], 32u);
    ASSERT_NE(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.indexBuffer->GetDesc().size, 12u);
    EXPECT_EQ(buffers.streams[0]->GetDesc().size, 4u * 32u);

    Mesh* other = MakeQuad();
    MeshBuffers second;
    ASSERT_TRUE(other->GetMeshBuffers(second, 0xFF));
    EXPECT_EQ(other->GetRenderingData().m_VertexFormat, mesh->GetRenderingData().m_VertexFormat);
    EXPECT_EQ(mesh->GetRenderingData().m_VertexFormat->GetAvailableChannels(), 0x0Bu);
}

TEST_F(MeshClassTest, QuadSubMeshesDrawFromATriangleListCopy)
{
    Mesh* mesh = MakeQuad();
    const std::uint32_t quad[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(quad, 4, 0, kPrimitiveQuads, true));
    mesh->UploadToDevice();
    const DrawBufferRange range = mesh->GetSubMeshDrawRange(0, false);
    EXPECT_EQ(range.topology, kPrimitiveTriangles);
    EXPECT_EQ(range.indexCount, 6u);
    EXPECT_EQ(range.firstIndexByte, 8u);
    EXPECT_EQ(mesh->GetRenderingData().m_IndexBuffer->GetDesc().size, 8u + 12u);
    // The mesh's own index buffer keeps only the quad.
    EXPECT_EQ(mesh->GetTotalIndexCount(), 4u);
    EXPECT_EQ(mesh->GetSubMeshDrawRange(0, true).topology, kPrimitiveQuads);
}

TEST_F(MeshClassTest, AbnormalBoundsClearTheMeshOnUpload)
{
    Mesh* mesh = MakeQuad();
    mesh->SetBounds(AABB(Vector3f(std::numeric_limits<float>::infinity(), 0, 0), Vector3f(1, 1, 1)));
    ScopedLogCapture capture;
    mesh->UploadToDevice();
    EXPECT_TRUE(capture.Contains("abnormal mesh bounds"));
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetBounds(), AABB::zero);
}

TEST_F(MeshClassTest, MeshesWithoutDeviceBuffersAreSkipped)
{
    FailingBufferDevice failing;
    SetGfxDevice(&failing);
    Mesh* mesh = MakeQuad();
    MeshBuffers buffers;
    EXPECT_FALSE(mesh->GetMeshBuffers(buffers, 0xFF));
    EXPECT_EQ(buffers.streamCount, 0u);
    EXPECT_EQ(buffers.indexBuffer, nullptr);
    failing.fail = false;
    mesh->MarkChanged(1, true);
    EXPECT_TRUE(mesh->GetMeshBuffers(buffers, 0xFF));
    mesh->ReleaseBeforeDestroy();
    SetGfxDevice(&m_Device);
}

TEST_F(MeshClassTest, DynamicMeshesUpdateTheirBuffersInPlace)
{
    Mesh* mesh = MakeQuad();
    mesh->MarkDynamic();
    mesh->UploadToDevice();
    const GfxBuffer* first = mesh->GetRenderingData().m_Streams[0].buffer;
    const float uvs[] = {1, 1, 0, 1, 0, 0, 1, 0};
    mesh->SetUVs(0, uvs, 2, 4);
    mesh->UploadToDevice();
    EXPECT_EQ(mesh->GetRenderingData().m_Streams[0].buffer, first);

    Mesh* still = MakeQuad();
    still->UploadToDevice();
    still->SetUVs(0, uvs, 2, 4);
    SharedMeshData* held = still->AcquireSharedData();
    still->UploadToDevice();
    held->Release();
    EXPECT_EQ(still->GetRenderingData().m_Streams[0].buffer->GetDesc().mode, kGfxBufferModeImmutable);
}
