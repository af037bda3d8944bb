#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "tests/Runtime/Meshes/MeshTestFixture.h"

#include <cstring>
#include <string>

namespace
{
std::vector<std::uint8_t> Bytes(const dynamic_array<std::uint8_t>& array)
{
    return std::vector<std::uint8_t>(array.begin(), array.end());
}

class RecordingAssetUser : public AssetUser
{
public:
    RecordingAssetUser(std::string name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    void OnAssetDestroyed() override { m_Log.push_back(m_Name + " destroyed"); }
    void OnAssetChanged() override { m_Log.push_back(m_Name + " changed"); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};
} // namespace

TEST_F(MeshClassTest, EditingASharedRecordGivesTheMeshItsOwnCopy)
{
    Mesh* mesh = MakeQuad();
    SharedMeshData* held = mesh->AcquireSharedData();
    const std::vector<std::uint8_t> before = Bytes(held->m_IndexBuffer);
    const std::uint32_t triangle[] = {3, 2, 1};
    ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, true));
    EXPECT_NE(&mesh->GetSharedData(), held);
    EXPECT_EQ(Bytes(held->m_IndexBuffer), before);
    EXPECT_EQ(held->m_VertexData.GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 3u);
    held->Release();
}

TEST_F(MeshClassTest, RefusedIndicesLeaveTheMeshUnchanged)
{
    struct Case
    {
        std::vector<std::uint32_t> indices;
        bool nullIndices;
        std::uint32_t subMesh;
        std::int32_t topology;
        const char* message;
    };
    const Case cases[] = {
        {{}, true, 0, kPrimitiveTriangles, "failed setting triangles. triangles is NULL"},
        {{0, 1, 2}, false, 1, kPrimitiveTriangles,
         "Failed setting triangles. Submesh index is out of bounds."},
        {{0, 1, 2, 3}, false, 0, kPrimitiveTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {{0, 1, 4}, false, 0, kPrimitiveTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. "
         "IndexCount: 3, VertexCount: 4"},
    };
    Mesh* mesh = MakeQuad();
    const std::vector<std::uint8_t> indices = Bytes(mesh->GetSharedData().m_IndexBuffer);
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(mesh->SetTriangles(c.nullIndices ? nullptr : c.indices.data(),
                                        c.nullIndices ? 3 : std::uint32_t(c.indices.size()),
                                        c.subMesh, c.topology, true));
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
        EXPECT_EQ(Bytes(mesh->GetSharedData().m_IndexBuffer), indices);
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 6u);
    }
}

TEST_F(MeshClassTest, VertexArraysAreCheckedAgainstTheMesh)
{
    Mesh* mesh = MakeQuad();
    {
        ScopedLogCapture capture;
        const float three[9] = {};
        mesh->SetVertices(three, 3);
        EXPECT_TRUE(capture.Contains("Mesh.vertices is too small."));
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
    }
    {
        ScopedLogCapture capture;
        std::vector<float> tooMany(3 * 65536);
        mesh->SetVertices(tooMany.data(), 65536);
        EXPECT_TRUE(capture.Contains(
            "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
    }
    {
        ScopedLogCapture capture;
        const float normals[6] = {};
        mesh->SetNormals(normals, 2);
        EXPECT_TRUE(capture.Contains("Mesh.normals is out of bounds. The supplied array needs to "
                                     "be the same size as the Mesh.vertices array."));
        EXPECT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
    }
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));

    // Growing keeps the coordinates of the old vertices and zero-fills the new ones.
    std::vector<float> six(18, 1.0f);
    mesh->SetVertices(six.data(), 6);
    EXPECT_EQ(mesh->GetVertexCount(), 6u);
    const VertexData& data = mesh->GetVertexData();
    const float* uv = reinterpret_cast<const float*>(
        data.GetChannelPointer(kVertexChannelTexCoord0) + 2 * data.GetChannelStride(kVertexChannelTexCoord0));
    EXPECT_EQ(uv[0], 1.0f);
    const float* newUv = reinterpret_cast<const float*>(
        data.GetChannelPointer(kVertexChannelTexCoord0) + 5 * data.GetChannelStride(kVertexChannelTexCoord0));
    EXPECT_EQ(newUv[0], 0.0f);
}

TEST_F(MeshClassTest, BoundsCoverThePositionsAndBlendShapes)
{
    Mesh* mesh = MakeMesh();
    const float positions[] = {0, 0, 0, 2, 4, 6};
    mesh->SetVertices(positions, 2);
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(1, 2, 3));

    BlendShapeVertex moved;
    moved.vertex = Vector3f(-2, 0, 0);
    moved.index = 0;
    mesh->m_Shapes.vertices.PushBack(moved);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().GetMin().x, -2.0f);

    std::vector<std::string> log;
    RecordingAssetUser first("first", log), second("second", log);
    mesh->AddAssetUser(first);
    mesh->AddAssetUser(second);
    const AABB subMeshBounds = mesh->GetSubMesh(0).localAABB;
    mesh->SetBounds(AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1)));
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB, subMeshBounds);
    mesh->ReleaseBeforeDestroy();
    EXPECT_EQ(log, (std::vector<std::string>{"first changed", "second changed", "second destroyed",
                                             "first destroyed"}));
}

TEST_F(MeshClassTest, TopologiesCountAndListTheirTriangles)
{
    Mesh* mesh = MakeQuad();
    mesh->SetSubMeshCount(3, false);
    const std::uint32_t strip[] = {0, 1, 2, 3, 3, 0};
    const std::uint32_t quads[] = {0, 1, 2, 3, 3, 2, 1, 0};
    ASSERT_TRUE(mesh->SetTriangles(strip, 6, 1, kPrimitiveTriangleStrip, true));
    ASSERT_TRUE(mesh->SetTriangles(quads, 8, 2, kPrimitiveQuads, true));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 24u);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 2u + 4u + 4u);

    dynamic_array<std::int32_t> triangles(kMemTest);
    mesh->GetTriangles(1, triangles);
    // Triangles 2 and 3 of the strip repeat an index and are skipped; triangle 1 is flipped.
    EXPECT_EQ(std::vector<std::int32_t>(triangles.begin(), triangles.end()),
              (std::vector<std::int32_t>{0, 1, 2, 2, 1, 3}));
    mesh->GetTriangles(2, triangles);
    EXPECT_EQ(std::vector<std::int32_t>(triangles.begin(), triangles.end()),
              (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 3, 2, 1, 3, 1, 0}));

    // Shrinking the first range moves the later ones down.
    const std::uint32_t one[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(one, 3, 0, kPrimitiveTriangles, true));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    mesh->GetIndices(1, triangles);
    EXPECT_EQ(std::vector<std::int32_t>(triangles.begin(), triangles.end()),
              (std::vector<std::int32_t>{0, 1, 2, 3, 3, 0}));
    mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 3u);
}

TEST_F(MeshClassTest, ClearKeepingTheLayoutKeepsChannelsAndBounds)
{
    Mesh* mesh = MakeQuad();
    const AABB bounds = mesh->GetBounds();
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelTexCoord0));
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetBounds(), bounds);
}

TEST_F(MeshClassTest, ClearWithoutTheLayoutDropsTheChannels)
{
    Mesh* mesh = MakeQuad();
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetChannelMask(), 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
}

TEST_F(MeshClassTest, MarkDynamicMarksTheDataOnce)
{
    Mesh* mesh = MakeQuad();
    mesh->ClearChangeFlags(Mesh::kVerticesChanged | Mesh::kIndicesChanged);
    mesh->MarkDynamic();
    EXPECT_EQ(mesh->GetChangeFlags(), Mesh::kDynamic | Mesh::kVerticesChanged | Mesh::kIndicesChanged);
    mesh->ClearChangeFlags(Mesh::kVerticesChanged | Mesh::kIndicesChanged);
    mesh->MarkDynamic();
    EXPECT_EQ(mesh->GetChangeFlags(), Mesh::kDynamic);
}

TEST_F(MeshClassTest, RecalculatedNormalsFaceOutOfTheTriangles)
{
    Mesh* mesh = MakeQuad();
    mesh->SetNormals(nullptr, 0);
    mesh->RecalculateNormals();
    const VertexData& data = mesh->GetVertexData();
    for (std::uint32_t v = 0; v < 4; ++v)
    {
        float n[3];
        std::memcpy(n, data.GetChannelPointer(kVertexChannelNormal) + v * data.GetChannelStride(1), 12);
        EXPECT_FLOAT_EQ(n[2], 1.0f) << v;
    }
}

TEST_F(MeshClassTest, NonReadableMeshesDropTheirCpuDataOnActivation)
{
    Mesh* mesh = MakeQuad();
    mesh->SetIsReadable(false);
    mesh->ActivateAfterLoad(0);
    EXPECT_EQ(mesh->GetVertexData().GetData(), nullptr);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
}

TEST_F(MeshClassTest, ChannelCursorsAndColourOrderFollowTheColourFormat)
{
    Mesh* mesh = MakeQuad();
    const float colors[16] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
    mesh->SetColors(colors, 4);
    EXPECT_EQ(mesh->GetChannelBegin(kVertexChannelColor, kVertexFormatUNorm8, 4).pointer, nullptr);
    const VertexChannelCursor begin = mesh->GetChannelBegin(kVertexChannelColor, kVertexFormatFloat, 4);
    const VertexChannelCursor end = mesh->GetChannelEnd(kVertexChannelColor, kVertexFormatFloat, 4);
    ASSERT_NE(begin.pointer, nullptr);
    EXPECT_EQ(end.pointer - begin.pointer, 4 * begin.stride);
    EXPECT_EQ(begin.At<float>(1), 0.0f);

    const bool saved = GetGraphicsCaps().needsVertexColorConversion;
    GetGraphicsCaps().needsVertexColorConversion = true;
    mesh->ApplyDeviceColorOrder();
    EXPECT_EQ(mesh->GetChangeFlags() & Mesh::kColorsInDeviceOrder, 0);
    const ColorRGBA32 bytes[4] = {};
    mesh->SetColors32(bytes, 4);
    EXPECT_NE(mesh->GetChangeFlags() & Mesh::kColorsInDeviceOrder, 0);
    GetGraphicsCaps().needsVertexColorConversion = saved;
}
