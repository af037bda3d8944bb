#include "ScriptApi/VeltaEngine/Rect.h"

#include "ScriptApi/VeltaEngine/IntSpan.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include "Platform/Quenix/Box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using VeltaEngine::Rect;
using VeltaEngine::Vector2;
using VeltaEngine::Vector3;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(Rect, ContainsTheMinimumEdgesButNotTheMaximumOnes)
{
    const Rect r(10, 20, 30, 40);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},         {{40, 20}, false},
        {{10, 60}, false},        {{39.999998f, 59.999996f}, true},
        {{25, 19.99999f}, false}, {{kNaN, 30}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(r.Contains(Vector3(c.point.x, c.point.y, 1e9f)), c.inside);
    }
    // An inverted rectangle contains nothing, not even its corners.
    const Rect inverted(10, 20, -5, -5);
    EXPECT_FALSE(inverted.Contains(Vector2(8, 18)));
    EXPECT_FALSE(inverted.Contains(Vector2(10, 20)));
    EXPECT_FALSE(inverted.Contains(Vector2(5, 15)));
}

TEST(Rect, MovingTheMinimumPastTheMaximumInvertsAndAllowInverseStillOverlaps)
{
    Rect r(0, 0, 10, 10);
    r.SetMinX(15);
    EXPECT_EQ(r.get_x(), 15);
    EXPECT_EQ(r.get_width(), -5);
    EXPECT_EQ(r.GetMaxX(), 10);
    const Rect other(11, 2, 2, 2);
    EXPECT_FALSE(r.Overlaps(other));
    EXPECT_TRUE(r.Overlaps(other, true));
    EXPECT_FALSE(r.Overlaps(other, false));

    const Rect normalized = Rect::Normalized(r);
    EXPECT_EQ(normalized.get_x(), 10);
    EXPECT_EQ(normalized.get_width(), 5);
    EXPECT_EQ(normalized.get_y(), 0);
    EXPECT_EQ(normalized.get_height(), 10);
}

TEST(Rect, EdgesMoveIndependently)
{
    Rect r(1, 2, 3, 4);
    r.SetMinY(0);
    EXPECT_EQ(r.get_height(), 6);
    r.SetMaxX(10);
    EXPECT_EQ(r.get_width(), 9);
    r.SetMaxY(-1);
    EXPECT_EQ(r.get_height(), -1);
    EXPECT_EQ(r.get_center().x, 5.5f);
    EXPECT_EQ(r.get_center().y, -0.5f);
    EXPECT_EQ(r.GetMaxCorner().x, 10);
    EXPECT_EQ(r.GetMinCorner().y, 0);
}

TEST(Rect, OverlapNeedsSharedInterior)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Overlaps(Rect(9, 9, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5))); // touching edges
    EXPECT_FALSE(r.Overlaps(Rect(0, -5, 5, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(-1, -1, 20, 20)));
}

TEST(Rect, EqualityIsExactAndNaNIsNeverEqual)
{
    EXPECT_TRUE(Rect(1, 2, 3, 4) == Rect(1, 2, 3, 4));
    EXPECT_TRUE(Rect(1, 2, 3, 4) != Rect(1, 2, 3, 4.0000005f));
    EXPECT_FALSE(Rect(kNaN, 2, 3, 4) == Rect(kNaN, 2, 3, 4));
    // Object equality takes NaNs in the same place as equal.
    EXPECT_TRUE(Rect(kNaN, 2, 3, 4).Equals(Quenix::Box(Rect(kNaN, 2, 3, 4))));
    EXPECT_FALSE(Rect(kNaN, 2, 3, 4).Equals(Quenix::Box(Rect(1, 2, 3, kNaN))));
    EXPECT_FALSE(Rect(1, 2, 3, 4).Equals(Quenix::Box(VeltaEngine::Vector4(1, 2, 3, 4))));
    EXPECT_TRUE(Rect(0.0f, 0, 0, 0) == Rect(-0.0f, 0, 0, 0));
}

TEST(Rect, HashCodeTakesWidthBeforeY)
{
    EXPECT_EQ(Rect(0, 0, 1, 0).GetHashCode(), int(0xFE000000u));
    EXPECT_EQ(Rect(0, 1, 0, 0).GetHashCode(), 0x3F800000 >> 2);
    EXPECT_EQ(Rect(0, 0, 0, -1).GetHashCode(), int(0xDFC00000u));
}

TEST(IntSpan, EndWrapsAroundOn32Bits)
{
    EXPECT_EQ((VeltaEngine::IntSpan{5, 7}.get_end()), 12);
    EXPECT_EQ((VeltaEngine::IntSpan{std::numeric_limits<std::int32_t>::max(), 1}.get_end()),
              std::numeric_limits<std::int32_t>::min());
}
