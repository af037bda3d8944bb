#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
class LineRendererTest : public RendererSceneTest
{
protected:
    LineRenderer& MakeLine(const Vector3f& at = Vector3f(0, 0, 0))
    {
        return Get<LineRenderer>(Make("Line", at, "LineRenderer"));
    }
};
} // namespace

TEST_F(LineRendererTest, StartsWithItsOwnParametersAndTheLineDefaults)
{
    LineRenderer& renderer = MakeLine();
    const LineParameters& parameters = *renderer.GetParameters();
    EXPECT_EQ(parameters.RefCount(), 1);
    EXPECT_EQ(renderer.GetWidthMultiplier(), 1.0f);
    EXPECT_EQ(parameters.numCornerVertices, 0);
    EXPECT_EQ(parameters.alignment, 0);
    EXPECT_EQ(parameters.textureMode, 0);
    EXPECT_EQ(parameters.widthCurve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(parameters.colorGradient.Evaluate32(0.5f), ColorRGBA32(255, 255, 255, 255));
    renderer.ResetToDefaults();
    ASSERT_EQ(renderer.GetPositionCount(), 2u);
    EXPECT_EQ(renderer.GetPoints()->m_Positions[1], Vector3f(0, 0, 1));
    EXPECT_TRUE(renderer.GetUseWorldSpace());
}

// Records another holder has (a geometry job) keep their values when the renderer changes.
TEST_F(LineRendererTest, ChangesGoToPrivateCopiesOfSharedRecords)
{
    LineRenderer& renderer = MakeLine();
    renderer.SetWidthMultiplier(2.0f);
    LineParameters* const own = renderer.GetParameters();
    renderer.SetWidthMultiplier(3.0f);
    EXPECT_EQ(renderer.GetParameters(), own) << "its own record changes in place";
    LineParameters* held = renderer.AcquireParameters();
    renderer.SetWidthMultiplier(5.0f);
    EXPECT_NE(renderer.GetParameters(), held);
    EXPECT_EQ(held->widthMultiplier, 3.0f);
    EXPECT_EQ(held->RefCount(), 1);
    held->Release();

    const Vector3f first[2] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    renderer.SetPositions(first, 2);
    LineRenderer::LinePoints* points = renderer.GetPoints();
    points->Retain();
    const Vector3f second[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
    renderer.SetPositions(second, 3);
    EXPECT_EQ(points->m_Positions.size(), 2u);
    EXPECT_EQ(renderer.GetPositionCount(), 3u);
    points->Release();
}

TEST(LinePoints, ResizeGrowsByDoublingUnlessExact)
{
    struct Case
    {
        bool exact;
        std::size_t capacity;
    };
    for (const Case c : {Case{false, 20}, Case{true, 11}})
    {
        LineRenderer::LinePoints& points = *LineRenderer::LinePoints::Create(kMemRenderer);
        points.Resize(10, true);
        ASSERT_EQ(points.m_Positions.capacity(), 10u);
        points.Resize(11, c.exact);
        EXPECT_EQ(points.m_Positions.size(), 11u);
        EXPECT_EQ(points.m_Positions.capacity(), c.capacity) << "exact " << c.exact;
        const std::size_t large = c.capacity * 2 + 3;
        points.Resize(large, false);
        EXPECT_EQ(points.m_Positions.capacity(), large);
        points.Release();
    }
}

// World-space lines keep their box where the positions are; local ones move with the transform.
TEST_F(LineRendererTest, BoundsHoldThePositionsWidenedByTheWidth)
{
    LineRenderer& renderer = MakeLine(Vector3f(10, 0, 0));
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 4, 0)};
    renderer.SetPositions(positions, 3);
    renderer.SetWidthMultiplier(0.5f);
    for (bool world : {true, false})
    {
        SCOPED_TRACE(::testing::Message() << "world space " << world);
        renderer.SetUseWorldSpace(world);
        const AABB box = renderer.GetWorldBounds();
        EXPECT_EQ(box.m_Center, Vector3f(world ? 1.0f : 11.0f, 2.0f, 0.0f));
        EXPECT_EQ(box.m_Extent, Vector3f(1.25f, 2.25f, 0.25f));
    }
}

TEST_F(LineRendererTest, NodesNeedTwoPositionsAndCountTheirVertices)
{
    LineRenderer& renderer = MakeLine();
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = &renderer;
    const Vector3f one[1] = {Vector3f(0, 0, 0)};
    renderer.SetPositions(one, 1);
    EXPECT_EQ(renderer.BuildRenderQueueNode(queue, args), -1);
    const Vector3f three[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)};
    renderer.SetPositions(three, 3);
    renderer.SetLoop(true);
    const int index = renderer.BuildRenderQueueNode(queue, args);
    ASSERT_GE(index, 0);
    const auto* data = static_cast<const DynamicRenderNodeData*>(queue.GetNode(std::uint32_t(index)).customData);
    EXPECT_EQ(data->vertexCount, 8u);
    queue.Clear();
}

TEST_F(LineRendererTest, StoredFormRoundTripsAndClampsItsCounts)
{
    LineRenderer& renderer = MakeLine();
    const Vector3f positions[3] = {Vector3f(0, 1, 2), Vector3f(3, 4, 5), Vector3f(6, 7, 8)};
    renderer.SetPositions(positions, 3);
    renderer.SetUseWorldSpace(false);
    renderer.SetLoop(true);
    renderer.GetParametersForWrite().numCapVertices = 4;
    renderer.GetParametersForWrite().textureMode = 2;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(renderer, kTransferSkipObjectReferences);
    LineRenderer& loaded = MakeLine();
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    ASSERT_EQ(loaded.GetPositionCount(), 3u);
    EXPECT_EQ(loaded.GetPoints()->m_Positions[2], Vector3f(6, 7, 8));
    EXPECT_FALSE(loaded.GetUseWorldSpace());
    EXPECT_TRUE(loaded.GetLoop());
    EXPECT_EQ(loaded.GetParameters()->numCapVertices, 4);
    EXPECT_EQ(loaded.GetParameters()->textureMode, 2);
    // Stored corner counts past the limit are clamped on reading.
    renderer.GetParametersForWrite().numCornerVertices = 1 << 30;
    bytes = WriteObjectBytes(renderer, kTransferSkipObjectReferences);
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded.GetParameters()->numCornerVertices, 90);
}
