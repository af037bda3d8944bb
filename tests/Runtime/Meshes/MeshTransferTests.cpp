#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Meshes/Compression/CompressedMesh.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Meshes/MeshTestFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class MeshStoredFormTest : public MeshClassTest
{
protected:
    // A quad with colours, a second sub-mesh and skin, so that every stored array is present.
    Mesh* MakeFullMesh()
    {
        Mesh* mesh = MakeQuad();
        const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                       {255, 255, 255, 128}};
        mesh->SetColors32(colors, 4);
        mesh->SetSubMeshCount(2, false);
        const std::uint32_t line[] = {0, 2};
        EXPECT_TRUE(mesh->SetTriangles(line, 2, 1, kPrimitiveLines, true));
        return mesh;
    }

    static void ExpectSameMesh(const Mesh& a, const Mesh& b)
    {
        const VertexData& va = a.GetVertexData();
        const VertexData& vb = b.GetVertexData();
        EXPECT_EQ(va.GetChannelMask(), vb.GetChannelMask());
        ASSERT_EQ(va.GetDataSize(), vb.GetDataSize());
        ASSERT_NE(vb.GetData(), nullptr);
        EXPECT_EQ(std::memcmp(va.GetData(), vb.GetData(), va.GetDataSize()), 0);
        ASSERT_EQ(a.GetSubMeshCount(), b.GetSubMeshCount());
        for (std::uint32_t i = 0; i < a.GetSubMeshCount(); ++i)
        {
            EXPECT_EQ(a.GetSubMesh(i).indexCount, b.GetSubMesh(i).indexCount);
            EXPECT_EQ(a.GetSubMesh(i).topology, b.GetSubMesh(i).topology);
            EXPECT_EQ(a.GetSubMesh(i).localAABB, b.GetSubMesh(i).localAABB);
        }
        const auto& ia = a.GetSharedData().m_IndexBuffer;
        const auto& ib = b.GetSharedData().m_IndexBuffer;
        EXPECT_EQ(std::vector<std::uint8_t>(ia.begin(), ia.end()),
                  std::vector<std::uint8_t>(ib.begin(), ib.end()));
        EXPECT_EQ(a.GetBounds(), b.GetBounds());
    }
};

} // namespace

TEST_F(MeshStoredFormTest, MeshesReadBackThroughEveryReadKind)
{
    Mesh* mesh = MakeFullMesh();
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*mesh);

    Mesh* plain = MakeMesh();
    EXPECT_EQ(ReadObjectBytes(*plain, bytes), bytes.size());
    ExpectSameMesh(*mesh, *plain);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(*mesh, build);
    EXPECT_STREQ(tree.Root().FindChildByPath("m_VertexData.m_Channels.Array.data").Type(),
                 "ChannelInfo");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_CompressedMesh.m_Vertices").Type(),
                 "PackedBitVector");
    Mesh* guided = MakeMesh();
    SafeReadObjectBytes(*guided, tree, bytes);
    ExpectSameMesh(*mesh, *guided);

    ReferenceRemapTransfer remap(0, false);
    mesh->TransferRemapReferences(remap);
    ExpectSameMesh(*plain, *mesh);
}


TEST_F(MeshStoredFormTest, CompressedMeshesStoreOnlyTheCompressedBlock)
{
    Mesh* mesh = MakeFullMesh();
    BoneInfluence half;
    half.weight[0] = 0.5f;
    half.weight[1] = 0.5f;
    half.boneIndex[1] = 1;
    const_cast<SharedMeshData&>(mesh->GetSharedData()).m_Skin.ResizeFill(4, half);
    mesh->m_MeshCompression = 1;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*mesh);
    dynamic_array<std::uint8_t> uncompressed = WriteObjectBytes(*mesh, kTransferSkipObjectReferences);
    EXPECT_LT(bytes.size(), uncompressed.size());

    Mesh* copy = MakeMesh();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetChannelMask(), mesh->GetChannelMask());
    EXPECT_EQ(copy->GetTotalIndexCount(), mesh->GetTotalIndexCount());
    float a[12], b[12];
    mesh->ExtractPositions(a);
    copy->ExtractPositions(b);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f);
    const VertexData& data = copy->GetVertexData();
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).format, kVertexFormatUNorm8);
    EXPECT_EQ(data.GetChannelPointer(kVertexChannelColor)[3 * data.GetChannelStride(2) + 3], 128);
    const float* normal = reinterpret_cast<const float*>(data.GetChannelPointer(1));
    EXPECT_NEAR(normal[2], 1.0f, 1e-2f);
    ASSERT_EQ(copy->GetSharedData().m_Skin.size(), 4u);
    EXPECT_FLOAT_EQ(copy->GetSharedData().m_Skin[0].weight[0], 15.0f / 31.0f);
    EXPECT_FLOAT_EQ(copy->GetSharedData().m_Skin[0].weight[1], 16.0f / 31.0f);
    EXPECT_EQ(copy->GetSharedData().m_Skin[0].boneIndex[1], 1);

    Mesh* full = MakeMesh();
    ReadObjectBytes(*full, uncompressed, kTransferSkipObjectReferences);
    ExpectSameMesh(*mesh, *full);
}

TEST_F(MeshStoredFormTest, SkinWeightsQuantizeToThirtyFirsts)
{
    struct Case
    {
        float weights[4];
        float decoded[4];
    };
    const Case cases[] = {
        {{0.25f, 0.25f, 0.25f, 0.25f}, {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {{0, 0, 0, 0}, {1, 0, 0, 0}},
        {{1, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeQuad();
        BoneInfluence influence;
        std::memcpy(influence.weight, c.weights, sizeof(c.weights));
        for (int i = 0; i < 4; ++i)
            influence.boneIndex[i] = i + 1;
        const_cast<SharedMeshData&>(mesh->GetSharedData()).m_Skin.ResizeFill(4, influence);
        CompressedMesh compressed;
        compressed.Compress(*mesh, MeshCompressionBitsForLevel(1));
        Mesh* copy = MakeMesh();
        ASSERT_TRUE(compressed.Decompress(*copy));
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(copy->GetSharedData().m_Skin[3].weight[i], c.decoded[i]) << i;
        EXPECT_EQ(copy->GetSharedData().m_Skin[3].boneIndex[0], 1);
    }
}

TEST_F(MeshStoredFormTest, InconsistentCompressedBlocksLeaveTheMeshAlone)
{
    Mesh* source = MakeFullMesh();
    CompressedMesh good;
    good.Compress(*source, MeshCompressionBitsForLevel(2));
    struct Case
    {
        const char* what;
        void (*spoil)(CompressedMesh&);
    };
    const Case cases[] = {
        {"positions not a multiple of 3", [](CompressedMesh& m) { m.m_Vertices.m_NumItems = 10; }},
        {"colours for another count", [](CompressedMesh& m) { m.m_FloatColors.m_NumItems = 9; }},
        {"position bits cut short", [](CompressedMesh& m) { m.m_Vertices.m_Data.Resize(3); }},
        {"index bits cut short", [](CompressedMesh& m) { m.m_Triangles.m_Data.Resize(1); }},
        {"uv bits cut short", [](CompressedMesh& m) { m.m_UV.m_Data.Resize(2); }},
        {"huge counts", [](CompressedMesh& m) { m.m_Vertices.m_NumItems = 0xFFFFFFFCu; }},
    };
    for (const Case& c : cases)
    {
        CompressedMesh spoiled = good;
        c.spoil(spoiled);
        Mesh* target = MakeQuad();
        ScopedLogCapture capture;
        EXPECT_FALSE(spoiled.Decompress(*target)) << c.what;
        EXPECT_TRUE(capture.Contains("Corrupt compressed mesh")) << c.what;
        EXPECT_EQ(target->GetVertexCount(), 4u) << c.what;
        EXPECT_EQ(target->GetTotalIndexCount(), 6u) << c.what;
    }
}


// Blend shapes that name vertices the mesh lacks, run past their arrays or are out of order
// are dropped on load; shapes that fit are kept.
TEST_F(MeshStoredFormTest, BlendShapesThatDoNotFitAreDroppedOnLoad)
{
    struct Case
    {
        const char* what;
        void (*spoil)(BlendShapeData&);
        bool kept;
    };
    const Case cases[] = {
        {"fitting", [](BlendShapeData&) {}, true},
        {"vertex past the mesh", [](BlendShapeData& d) { d.vertices[1].index = 4; }, false},
        {"range past the vertices", [](BlendShapeData& d) { d.shapes[0].vertexCount = 3; }, false},
        {"unsorted vertices", [](BlendShapeData& d) { d.vertices[0].index = 3; }, false},
        {"frames past the shapes", [](BlendShapeData& d) { d.channels[0].frameCount = 2; }, false},
        {"frames past the weights", [](BlendShapeData& d) { d.fullWeights.Clear(); }, false},
    };
    for (const Case& c : cases)
    {
        Mesh* source = MakeQuad();
        BlendShapeVertex first;
        first.index = 1;
        first.vertex = Vector3f(0, 0, 1);
        BlendShapeVertex second = first;
        second.index = 2;
        source->m_Shapes.vertices.PushBack(first);
        source->m_Shapes.vertices.PushBack(second);
        MeshBlendShape shape;
        shape.vertexCount = 2;
        source->m_Shapes.shapes.PushBack(shape);
        source->m_Shapes.fullWeights.PushBack(100.0f);
        MeshBlendShapeChannel channel;
        channel.frameCount = 1;
        source->m_Shapes.channels.PushBack(channel);
        c.spoil(source->m_Shapes);

        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
        Mesh* target = MakeMesh();
        ScopedLogCapture capture;
        EXPECT_EQ(ReadObjectBytes(*target, bytes), bytes.size()) << c.what;
        EXPECT_EQ(target->m_Shapes.channels.size(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(target->m_Shapes.vertices.size(), c.kept ? 2u : 0u) << c.what;
        EXPECT_EQ(capture.Contains("has blend shapes that do not fit its vertices"), !c.kept)
            << c.what;
        EXPECT_EQ(target->GetVertexCount(), 4u) << c.what;
    }
}
