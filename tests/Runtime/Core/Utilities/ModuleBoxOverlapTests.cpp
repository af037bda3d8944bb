#include "Runtime/Core/Utilities/ModuleBoxOverlap.h"

#include <gtest/gtest.h>

namespace
{
// Four unit boxes (half extent 0.5) centred at x = 0, 10, 20, 30.
OverlapBoxQuad FourUnitBoxesAlongX()
{
    OverlapBoxQuad quad = {};
    for (int lane = 0; lane < 4; ++lane)
    {
        quad.center[0][lane] = 10.0f * lane;
        for (int axis = 0; axis < 3; ++axis)
            quad.halfExtent[axis][lane] = 0.5f;
    }
    return quad;
}

TEST(AnyBoxOverlap, OverlapNeedsEveryAxisAndTouchingCounts)
{
    struct Case
    {
        const char* name;
        OverlapBox box;
        bool expected;
    };
    const Case cases[] = {
        {"touching face of the first box", {{1.0f, 0, 0}, {0.5f, 0.5f, 0.5f}}, true},
        {"inside the last box", {{30.0f, 0.2f, -0.2f}, {0.1f, 0.1f, 0.1f}}, true},
        {"just past the face", {{1.01f, 0, 0}, {0.5f, 0.5f, 0.5f}}, false},
        {"overlaps in x and y, apart in z", {{0, 0, 2.0f}, {0.5f, 0.5f, 0.5f}}, false},
        {"between two boxes", {{5.0f, 0, 0}, {1.0f, 5.0f, 5.0f}}, false},
    };
    const OverlapBoxQuad quad = FourUnitBoxesAlongX();
    for (const Case& c : cases)
        EXPECT_EQ(AnyBoxOverlap(quad, &c.box, 1), c.expected) << c.name;
}

TEST(AnyBoxOverlap, AnyListedBoxSufficesAndAnEmptyListNeverOverlaps)
{
    const OverlapBoxQuad quad = FourUnitBoxesAlongX();
    const OverlapBox boxes[] = {{{5.0f, 0, 0}, {0.1f, 0.1f, 0.1f}},
                                {{20.0f, 0, 0}, {0.1f, 0.1f, 0.1f}}};
    EXPECT_TRUE(AnyBoxOverlap(quad, boxes, 2));
    EXPECT_FALSE(AnyBoxOverlap(quad, boxes, 1));
    EXPECT_FALSE(AnyBoxOverlap(quad, boxes, 0));
}
} // namespace
