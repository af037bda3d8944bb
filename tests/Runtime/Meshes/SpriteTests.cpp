#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Meshes/SpriteTestFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <vector>

namespace
{
class SpriteTest : public SpriteClassTest
{
protected:
    // 100 x 50 pixels at (10, 20) of a 200 x 100 texture, 100 pixels per unit.
    Sprite* MakeQuadSprite(const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        Sprite* sprite = MakeSprite();
        sprite->Initialize(MakeTexture(200, 100), Rectf{10, 20, 100, 50}, pivot, 0, 0,
                           Vector4f(4, 5, 6, 7), false, 100, -1, nullptr);
        return sprite;
    }

    static void ExpectSameSprite(Sprite& a, Sprite& b)
    {
        EXPECT_EQ(a.GetRect(), b.GetRect());
        EXPECT_EQ(a.GetPivot(), b.GetPivot());
        EXPECT_EQ(a.GetOffset(), b.GetOffset());
        EXPECT_EQ(a.GetBorder().w, b.GetBorder().w);
        EXPECT_EQ(a.GetPixelsPerUnit(), b.GetPixelsPerUnit());
        const SpriteRenderData& ra = a.GetRenderData();
        const SpriteRenderData& rb = b.GetRenderData();
        EXPECT_EQ(ra.texture, rb.texture);
        EXPECT_EQ(ra.textureRect, rb.textureRect);
        EXPECT_EQ(ra.settingsRaw, rb.settingsRaw);
        EXPECT_EQ(ra.uvTransform.y, rb.uvTransform.y);
        const SharedMeshData& ma = ra.GetMeshData();
        const SharedMeshData& mb = rb.GetMeshData();
        ASSERT_EQ(mb.m_SubMeshes.size(), 1u);
        EXPECT_EQ(mb.m_SubMeshes[0].indexCount, ma.m_SubMeshes[0].indexCount);
        ASSERT_EQ(ma.m_IndexBuffer.size(), mb.m_IndexBuffer.size());
        EXPECT_EQ(std::memcmp(ma.m_IndexBuffer.data(), mb.m_IndexBuffer.data(), ma.m_IndexBuffer.size()), 0);
        ASSERT_EQ(ma.m_VertexData.GetDataSize(), mb.m_VertexData.GetDataSize());
        EXPECT_EQ(std::memcmp(ma.m_VertexData.GetData(), mb.m_VertexData.GetData(),
                              ma.m_VertexData.GetDataSize()),
                  0);
    }
};
} // namespace

TEST_F(SpriteTest, QuadsSitAroundThePivotAndMapToTheirTextureRectangle)
{
    Sprite* sprite = MakeQuadSprite();
    SpriteRenderData& rd = sprite->GetRenderData();
    EXPECT_EQ(rd.uvTransform.x, 100.0f);
    EXPECT_EQ(rd.uvTransform.y, 60.0f);
    EXPECT_EQ(rd.uvTransform.w, 45.0f);
    EXPECT_TRUE(rd.uvStale && rd.buffersStale);
    sprite->PrepareRenderData();
    EXPECT_TRUE(sprite->IsRenderDataReady());

    SharedMeshData& mesh = rd.GetWritableMeshData();
    ASSERT_EQ(mesh.m_VertexData.GetVertexCount(), 4u);
    const float positions[4][2] = {{-0.5f, 0.25f}, {0.5f, 0.25f}, {-0.5f, -0.25f}, {0.5f, -0.25f}};
    const float uvs[4][2] = {{0.05f, 0.7f}, {0.55f, 0.7f}, {0.05f, 0.2f}, {0.55f, 0.2f}};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(Position(mesh, i).x, positions[i][0]);
        EXPECT_FLOAT_EQ(Position(mesh, i).y, positions[i][1]);
        EXPECT_NEAR(UV(mesh, i).x, uvs[i][0], 1e-6f);
        EXPECT_NEAR(UV(mesh, i).y, uvs[i][1], 1e-6f);
    }
    const std::uint16_t* indices = SpriteMesh::Indices(mesh);
    EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 6),
              (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
    const SharedMeshRenderingData* buffers = rd.GetRenderingData();
    EXPECT_NE(buffers->m_Streams[0].buffer, nullptr);
    EXPECT_NE(buffers->m_IndexBuffer, nullptr);
    EXPECT_NE(buffers->m_VertexFormat, nullptr);
}

TEST_F(SpriteTest, PackingRotationsMirrorOrTransposeTheMapping)
{
    struct Case
    {
        std::uint32_t rotation;
        float topLeftU;
        float topLeftV;
    };
    // The top-left corner is at (-0.5, 0.25) units: pixels (10, 70) of the 200 x 100 texture.
    const Case cases[] = {
        {kSpritePackingRotationNone, 0.05f, 0.7f},
        {kSpritePackingRotationFlipHorizontal, 0.55f, 0.7f},
        {kSpritePackingRotationFlipVertical, 0.05f, 0.2f},
        {kSpritePackingRotation180, 0.55f, 0.2f},
        {kSpritePackingRotation90, (0.25f * 100 + 60) / 200.0f, (-0.5f * 100 + 45) / 100.0f},
        {7, 0.0f, 0.0f}, // maps nothing: the UVs stay as generated
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        Sprite* sprite = MakeQuadSprite();
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.settingsRaw |= c.rotation << kSpritePackingRotationShift;
        rd.RefreshUVs(false, sprite->GetPivot(), sprite->GetRect());
        SharedMeshData& mesh = rd.GetWritableMeshData();
        EXPECT_NEAR(UV(mesh, 0).x, c.topLeftU, 1e-6f);
        EXPECT_NEAR(UV(mesh, 0).y, c.topLeftV, 1e-6f);
    }
}

TEST_F(SpriteTest, OffsetsBoundsAndDataUtilityQueries)
{
    Sprite* centred = MakeQuadSprite();
    EXPECT_EQ(centred->GetOffset(), Vector2f(0, 0));
    AABB bounds = centred->GetBounds(Vector2f(0, 0), false, false);
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.25f, 0.1f));
    EXPECT_EQ(centred->GetPadding(), Vector4f(0, 0, 0, 0));
    const Vector4f outer = centred->GetOuterUV();
    EXPECT_FLOAT_EQ(outer.x, 10.0f / 200);
    EXPECT_FLOAT_EQ(outer.w, 70.0f / 100);
    const Vector4f inner = centred->GetInnerUV();
    EXPECT_FLOAT_EQ(inner.x, 14.0f / 200);
    EXPECT_FLOAT_EQ(inner.y, 25.0f / 100);
    EXPECT_FLOAT_EQ(inner.z, 104.0f / 200);
    EXPECT_FLOAT_EQ(inner.w, 63.0f / 100);

    Sprite* corner = MakeQuadSprite(Vector2f(0, 0));
    EXPECT_EQ(corner->GetOffset(), Vector2f(-50, -25));
    bounds = corner->GetBounds(Vector2f(0, 0), true, false);
    EXPECT_FLOAT_EQ(bounds.m_Center.x - bounds.m_Extent.x, -1.0f);
    EXPECT_FLOAT_EQ(bounds.m_Center.x + bounds.m_Extent.x, 0.0f);

    Sprite* untextured = MakeSprite();
    untextured->Initialize(nullptr, Rectf{0, 0, 8, 8}, Vector2f(0.5f, 0.5f), 0, 0,
                           Vector4f(0, 0, 0, 0), false, 100, -1, nullptr);
    EXPECT_EQ(untextured->GetOuterUV(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(untextured->GetInnerUV(), Vector4f(0, 0, 1, 1));
}

TEST_F(SpriteTest, TightRequestsOnSmallRectanglesFallBackToQuadsButRecordTheirMeshType)
{
    Sprite* sprite = MakeSprite();
    sprite->Initialize(MakeTexture(64, 64), Rectf{0, 0, 31, 64}, Vector2f(0.5f, 0.5f), 0, 1,
                       Vector4f(0, 0, 0, 0), false, 100, -1, nullptr);
    const SpriteRenderData& rd = sprite->GetRenderData();
    EXPECT_EQ(rd.GetMeshData().m_VertexData.GetVertexCount(), 4u);
    EXPECT_NE(rd.settingsRaw & kSpriteMeshTypeTightBit, 0u);
    EXPECT_EQ(rd.settingsRaw & kSpritePackedBit, 0u);
}

TEST_F(SpriteTest, StoredFormsReadBackThroughEveryReadKind)
{
    Sprite* sprite = MakeQuadSprite(Vector2f(0.25f, 0.75f));
    sprite->GetRenderData().settingsRaw = 0x47;
    sprite->PrepareRenderData();
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*sprite);

    Sprite* plain = MakeSprite();
    EXPECT_EQ(ReadObjectBytes(*plain, bytes), bytes.size());
    ExpectSameSprite(*sprite, *plain);
    EXPECT_TRUE(plain->GetRenderData().uvStale) << "the defaults of a new sprite";

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(*sprite, build);
    EXPECT_STREQ(tree.Root().FindChildByPath("m_RD").Type(), "SpriteRenderData");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_RD.texture").Type(), "PPtr<Texture2D>");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_RD.m_VertexData").Type(), "VertexData");
    Sprite* guided = MakeSprite();
    SafeReadObjectBytes(*guided, tree, bytes);
    ExpectSameSprite(*sprite, *guided);
}

TEST_F(SpriteTest, OnlyTheExactSkipReferencesOptionMarksRenderDataStale)
{
    Sprite* sprite = MakeQuadSprite();
    sprite->PrepareRenderData();
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*sprite, kTransferSkipObjectReferences);
    struct Case
    {
        TransferFlags flags;
        bool stale;
    };
    for (const Case& c : {Case{kTransferSkipObjectReferences, true},
                          Case{kTransferSkipObjectReferences | 0x1, false}, Case{0, false}})
    {
        Sprite* copy = MakeSprite();
        copy->GetRenderData().uvStale = 0;
        copy->GetRenderData().buffersStale = 0;
        ReadObjectBytes(*copy, bytes, c.flags);
        EXPECT_EQ(copy->GetRenderData().uvStale != 0, c.stale) << c.flags;
    }
}

TEST_F(SpriteTest, WritersUnshareMeshesThatQueuedDrawsHold)
{
    Sprite* sprite = MakeQuadSprite();
    SpriteRenderData& rd = sprite->GetRenderData();
    SharedMeshData* held = rd.AcquireMeshData();
    rd.RefreshUVs(true, sprite->GetPivot(), sprite->GetRect());
    EXPECT_NE(&rd.GetMeshData(), held);
    EXPECT_EQ(held->RefCount(), 1);
    EXPECT_EQ(UV(*held, 0).x, 0.0f) << "the held copy keeps its UVs";
    held->Release();
}

TEST_F(SpriteTest, UploadsWithoutIndicesKeepTheVertexStreams)
{
    Sprite* sprite = MakeQuadSprite();
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.GetWritableMeshData().m_IndexBuffer.Clear();
    rd.UploadBuffers();
    EXPECT_EQ(rd.GetRenderingData()->m_IndexBuffer, nullptr);
    EXPECT_NE(rd.GetRenderingData()->m_Streams[0].buffer, nullptr);
    EXPECT_EQ(rd.buffersStale, 0);
}

TEST_F(SpriteTest, DestroyingASpriteDetachesItsRenderers)
{
    Sprite* sprite = MakeQuadSprite();
    SpriteUserNode first;
    SpriteUserNode second;
    sprite->AddUser(first);
    sprite->AddUser(second);
    sprite->RemoveUser(first);
    sprite->AddUser(first);
    sprite->ReleaseBeforeDestroy();
    EXPECT_FALSE(first.IsLinked());
    EXPECT_FALSE(second.IsLinked());
}
