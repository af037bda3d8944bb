#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/LineRenderer.h"

#include <gtest/gtest.h>

TEST(LineParameters, StartWithOneReferenceAndTheLineDefaults)
{
    LineRenderer renderer(kMemRenderer);
    const LineParameters& parameters = *renderer.GetParameters();
    EXPECT_EQ(parameters.RefCount(), 1);
    EXPECT_EQ(parameters.GetMemoryLabel(), kMemRenderer);
    EXPECT_EQ(renderer.GetWidthMultiplier(), 1.0f);
    EXPECT_EQ(parameters.numCornerVertices, 0);
    EXPECT_EQ(parameters.numCapVertices, 0);
    EXPECT_EQ(parameters.alignment, 0);
    EXPECT_EQ(parameters.textureMode, 0);
    EXPECT_EQ(parameters.widthCurve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(parameters.colorGradient.Evaluate32(0.5f), ColorRGBA32(255, 255, 255, 255));
}

TEST(LineParameters, SettingTheWidthOfASharedRecordChangesOnlyTheSetter)
{
    LineRenderer first(kMemRenderer);
    first.SetWidthMultiplier(2.0f);
    LineParameters* const unshared = first.GetParameters();
    first.SetWidthMultiplier(3.0f); // its own record: changed in place
    EXPECT_EQ(first.GetParameters(), unshared);

    // Another holder (the render thread, a second renderer) keeps the old record.
    LineParameters* held = first.AcquireParameters();
    first.SetWidthMultiplier(5.0f);
    EXPECT_NE(first.GetParameters(), held);
    EXPECT_EQ(first.GetWidthMultiplier(), 5.0f);
    EXPECT_EQ(held->widthMultiplier, 3.0f);
    EXPECT_EQ(held->RefCount(), 1);
    EXPECT_EQ(first.GetParameters()->RefCount(), 1);
    EXPECT_EQ(first.GetParameters()->colorGradient.m_NumColorKeys, held->colorGradient.m_NumColorKeys);
    held->Release();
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
        LineRenderer renderer(kMemRenderer);
        LineRenderer::LinePoints& points = *renderer.GetPoints();
        points.Resize(10, true);
        ASSERT_EQ(points.m_Positions.capacity(), 10u);
        points.Resize(11, c.exact);
        EXPECT_EQ(points.m_Positions.size(), 11u);
        EXPECT_EQ(points.m_Positions.capacity(), c.capacity) << "exact " << c.exact;
        const std::size_t large = c.capacity * 2 + 3; // at least twice: exactly the count
        points.Resize(large, false);
        EXPECT_EQ(points.m_Positions.capacity(), large);
    }
}
