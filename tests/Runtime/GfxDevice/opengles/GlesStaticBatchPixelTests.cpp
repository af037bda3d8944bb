#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"
#include "Runtime/GfxDevice/Services/StaticBatchDrawing.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Meshes/Mesh.h"
#include "tests/Runtime/GfxDevice/opengles/GlesServicesPixelFixture.h"

#include <gtest/gtest.h>

// A static batch drawn on the GL ES device and read back.
TEST_F(GlesServicesPixelTest, AStaticBatchDrawsMergedAndConvertedSubMeshes)
{
    Use(kCameraProgram);
    const float black[4] = {0, 0, 0, 1};
    ClearActiveRenderTarget(*m_Device, kGfxClearAll, black, 1.0f, 0);
    // Three full-height thirds, red, green and blue, in one buffer.
    std::vector<std::uint8_t> vertices(12 * 16);
    const std::array<std::uint8_t, 4> colours[3] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int quad = 0; quad < 3; ++quad)
    {
        const float left = -1.0f + quad * (2.0f / 3.0f);
        const float right = left + 2.0f / 3.0f;
        const float corners[4][3] = {{left, -1, 0}, {right, -1, 0}, {right, 1, 0}, {left, 1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            std::memcpy(&vertices[std::size_t(quad * 4 + i) * 16], corners[i], 12);
            std::memcpy(&vertices[std::size_t(quad * 4 + i) * 16 + 12], colours[quad].data(), 4);
        }
    }
    // Two triangle lists back to back, then the third quad stored as a quad with its
    // triangle-list form after it.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7,
                                     8, 9, 10, 11, 8, 9, 10, 8, 10, 11};
    GfxBufferDesc vertexDesc;
    vertexDesc.size = std::uint32_t(vertices.size());
    vertexDesc.stride = 16;
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(indices);
    indexDesc.target = kGfxBufferTargetIndex;
    MeshBuffers buffers;
    buffers.indexBuffer = m_Device->MakeGfxBuffer(indexDesc, indices);
    buffers.streams[0] = m_Device->MakeGfxBuffer(vertexDesc, vertices.data());
    buffers.strides[0] = 16;
    buffers.streamCount = 1;
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, kVertexFormatFloat, 3};
    channels.channels[2] = {0, 12, kVertexFormatUNorm8, 4};
    buffers.declaration = m_Device->LookupVertexDeclaration(channels);

    StaticBatchSubMesh subMeshes[3];
    for (int i = 0; i < 3; ++i)
    {
        subMeshes[i].firstIndexByte = std::uint32_t(i * 12);
        subMeshes[i].indexCount = 6;
        subMeshes[i].firstVertex = std::uint32_t(i * 4);
        subMeshes[i].vertexCount = 4;
    }
    subMeshes[2].primitive = kPrimitiveQuads;
    subMeshes[2].indexCount = 4;
    subMeshes[2].triangleFirstIndexByte = 32;
    subMeshes[2].triangleIndexCount = 6;
    Matrix4x4f identity;
    identity.SetIdentity();
    DrawStaticBatch(*m_Device, identity, buffers, subMeshes, 3);

    const RgbaImage image = Read();
    EXPECT_EQ(PixelAt(image, 2, 8), colours[0]);
    EXPECT_EQ(PixelAt(image, 8, 8), colours[1]);
    EXPECT_EQ(PixelAt(image, 13, 8), colours[2]);
    EXPECT_TRUE(GLES_CHECK("Static batch"));
    m_Device->DestroyGfxBuffer(buffers.indexBuffer);
    m_Device->DestroyGfxBuffer(buffers.streams[0]);
}
