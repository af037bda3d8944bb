#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Sprites/SlicedSpriteGeometry.h"
#include "tests/Runtime/Meshes/SpriteTestFixture.h"

#include <algorithm>
#include <vector>

namespace
{
class SlicedSpriteTest : public SpriteClassTest
{
protected:
    // A 100 x 100 pixel sprite at 100 pixels per unit over a whole 100 x 100 texture.
    Sprite* MakeSlicedSprite(float border)
    {
        Sprite* sprite = MakeSprite();
        sprite->Initialize(MakeTexture(100, 100), Rectf{0, 0, 100, 100}, Vector2f(0.5f, 0.5f),
                           0, 0, Vector4f(border, border, border, border), false, 100, -1,
                           nullptr);
        return sprite;
    }

    // Builds the geometry and waits for its job; the result owns one mesh reference.
    SharedMeshData* Build(const Sprite& sprite, Vector2f size, std::int32_t mode, bool adaptive,
                          float threshold, bool* scheduled = nullptr)
    {
        SharedMeshData* mesh = SharedMeshData::Create(kMemSprites);
        mesh->Retain();
        JobFence fence;
        const bool job = BuildSlicedSprite(fence, mesh, size, mode, adaptive, sprite, threshold);
        CompleteJobFence(fence);
        if (scheduled != nullptr)
            *scheduled = job;
        m_Meshes.push_back(mesh);
        return mesh;
    }

    void TearDown() override
    {
        for (SharedMeshData* mesh : m_Meshes)
            mesh->Release();
        SpriteClassTest::TearDown();
    }

    std::vector<SharedMeshData*> m_Meshes;
};

std::vector<float> SliceWidths(const SpriteSlice* slices, int count, int row)
{
    std::vector<float> widths;
    for (int i = 0; i < count; ++i)
        if (slices[i].sliceIndex / 3 == row)
            widths.push_back(slices[i].dstSize.x);
    return widths;
}
} // namespace

TEST(SpriteSlices, BordersCutTheDrawnAreaIntoSlices)
{
    struct Case
    {
        Vector4f border;
        Vector2f size;
        int count;
        std::vector<float> bottomWidths;
        Vector2f firstPos;
    };
    const Case cases[] = {
        {{0.25f, 0.25f, 0.25f, 0.25f}, {3, 1}, 9, {0.25f, 2.5f, 0.25f}, {-1.5f, -0.5f}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, {0.3f, 1}, 6, {0.15f, 0.15f}, {-0.15f, -0.5f}},
        {{0, 0, 0, 0}, {2, 2}, 1, {}, {-1, -1}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, {-3, 1}, 9, {0.25f, 2.5f, 0.25f}, {-1.5f, -0.5f}},
        {{0, 0, 0, 0}, {0, 1}, 0, {}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size.x);
        SpriteSlice slices[kMaxSpriteSlices];
        const Vector2f origin(-0.5f * c.size.x, -0.5f * c.size.y);
        const int count = ComputeSpriteSlices(c.border, origin, c.size, Vector2f(1, 1), slices);
        ASSERT_EQ(count, c.count);
        if (count == 0)
            continue;
        EXPECT_FLOAT_EQ(slices[0].dstPos.x, c.firstPos.x);
        EXPECT_FLOAT_EQ(slices[0].dstPos.y, c.firstPos.y);
        if (!c.bottomWidths.empty())
        {
            const std::vector<float> widths = SliceWidths(slices, count, 0);
            ASSERT_EQ(widths.size(), c.bottomWidths.size());
            for (std::size_t i = 0; i < widths.size(); ++i)
                EXPECT_NEAR(widths[i], c.bottomWidths[i], 1e-6f);
        }
    }
}

TEST(SpriteSlices, TileCountsFollowTheModeAndThreshold)
{
    struct Case
    {
        float width;
        float spriteWidth;
        bool adaptive;
        std::uint32_t vertices;
    };
    const Case cases[] = {
        {2.5f, 1, false, 12}, // three tiles, the last one cut
        {2.4f, 1, true, 8},   // 0.4 is not above 0.5: two stretched tiles
        {2.6f, 1, true, 12},
        {5.9f, 2, true, 8},   // a fraction is compared with 2 x 0.5 = 1: never enough
    };
    for (const Case& c : cases)
    {
        SpriteSlice slice;
        slice.srcSize = Vector2f(c.spriteWidth, 1);
        slice.dstSize = Vector2f(c.width, 1);
        std::uint32_t indices = 0, vertices = 0;
        CountSliceGeometry(0.5f, kSpriteDrawModeTiled, c.adaptive, &slice, 1, indices, vertices);
        EXPECT_EQ(vertices, c.vertices) << c.width;
        EXPECT_EQ(indices, c.vertices / 4 * 6);
    }
}

TEST_F(SlicedSpriteTest, SlicedSpritesStretchTheirMiddleInAJob)
{
    Sprite* sprite = MakeSlicedSprite(25);
    bool scheduled = false;
    SharedMeshData* mesh = Build(*sprite, Vector2f(3, 1), kSpriteDrawModeSliced, false, 0.5f, &scheduled);
    EXPECT_TRUE(scheduled);
    EXPECT_EQ(mesh->m_VertexData.GetVertexCount(), 36u);
    EXPECT_EQ(mesh->GetIndexCount(), 54u);
    ASSERT_EQ(mesh->m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 54u);
    // The bottom-left slice: a quarter of a unit from (-1.5, -0.5), a quarter of the texture.
    EXPECT_FLOAT_EQ(Position(*mesh, 0).x, -1.5f);
    EXPECT_FLOAT_EQ(Position(*mesh, 2).x, -1.25f);
    EXPECT_FLOAT_EQ(Position(*mesh, 2).y, -0.25f);
    EXPECT_FLOAT_EQ(UV(*mesh, 2).x, 0.25f);
    EXPECT_FLOAT_EQ(UV(*mesh, 2).y, 0.25f);
    // The middle of the bottom row spans 2.5 units and the middle half of the texture.
    EXPECT_FLOAT_EQ(Position(*mesh, 6).x - Position(*mesh, 4).x, 2.5f);
    EXPECT_FLOAT_EQ(UV(*mesh, 6).x, 0.75f);
    const std::uint16_t* indices = SpriteMesh::Indices(*mesh);
    EXPECT_EQ(std::vector<std::uint16_t>(indices + 6, indices + 12),
              (std::vector<std::uint16_t>{4, 6, 5, 4, 7, 6}));
}

TEST_F(SlicedSpriteTest, ContinuousTilesCutTheLastTileAndItsUVs)
{
    Sprite* sprite = MakeSlicedSprite(0);
    SharedMeshData* mesh = Build(*sprite, Vector2f(2.5f, 1), kSpriteDrawModeTiled, false, 0.5f);
    ASSERT_EQ(mesh->m_VertexData.GetVertexCount(), 12u);
    EXPECT_FLOAT_EQ(Position(*mesh, 8).x, 0.75f);
    EXPECT_FLOAT_EQ(Position(*mesh, 9).x, 1.25f);
    EXPECT_FLOAT_EQ(UV(*mesh, 9).x, 0.5f) << "the left half of the sprite";

    SharedMeshData* adaptive = Build(*sprite, Vector2f(2.6f, 1), kSpriteDrawModeTiled, true, 0.5f);
    ASSERT_EQ(adaptive->m_VertexData.GetVertexCount(), 12u);
    EXPECT_NEAR(Position(*adaptive, 1).x - Position(*adaptive, 0).x, 2.6f / 3, 1e-5f);
    EXPECT_FLOAT_EQ(UV(*adaptive, 9).x, 1.0f);
}

TEST_F(SlicedSpriteTest, OversizedOrEmptyAreasGetOneStretchedQuad)
{
    Sprite* sprite = MakeSlicedSprite(0);
    struct Case
    {
        Vector2f size;
        std::size_t errors;
    };
    for (const Case& c : {Case{{200, 200}, 1}, Case{{1e30f, 1e30f}, 1}, Case{{0, 1}, 0}})
    {
        SCOPED_TRACE(c.size.x);
        ScopedLogCapture capture;
        bool scheduled = true;
        SharedMeshData* mesh = Build(*sprite, c.size, kSpriteDrawModeTiled, false, 0.5f, &scheduled);
        EXPECT_FALSE(scheduled);
        EXPECT_EQ(capture.CountOfType(kLogTypeError), c.errors);
        if (c.errors != 0)
        {
            EXPECT_TRUE(capture.Contains("Cannot generate 9 slice most likely because the size is too big"));
        }
        ASSERT_EQ(mesh->m_VertexData.GetVertexCount(), 4u);
        EXPECT_FLOAT_EQ(Position(*mesh, 2).x, c.size.x * 0.5f);
        EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 6u);
    }
}

TEST_F(SlicedSpriteTest, JobsOnAWorkerQueueBuildTheSameGeometry)
{
    Sprite* sprite = MakeSlicedSprite(25);
    SharedMeshData* inline_ = Build(*sprite, Vector2f(7.3f, 3.1f), kSpriteDrawModeTiled, false, 0.5f);
    CreateJobQueue("Sprite Test Jobs", "Sprite Worker", 2);
    SharedMeshData* queued = Build(*sprite, Vector2f(7.3f, 3.1f), kSpriteDrawModeTiled, false, 0.5f);
    DestroyJobQueue();
    ASSERT_EQ(inline_->m_VertexData.GetDataSize(), queued->m_VertexData.GetDataSize());
    EXPECT_EQ(std::memcmp(inline_->m_VertexData.GetData(), queued->m_VertexData.GetData(),
                          inline_->m_VertexData.GetDataSize()),
              0);
    EXPECT_EQ(std::memcmp(inline_->m_IndexBuffer.data(), queued->m_IndexBuffer.data(),
                          inline_->m_IndexBuffer.size()),
              0);
}
