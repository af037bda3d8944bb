#include "Platform/Quenix/Box.h"
#include "ScriptApi/VeltaEngine/Bounds.h"

#include <gtest/gtest.h>

namespace
{
using VeltaEngine::Bounds;
using VeltaEngine::Vector3;

void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Bounds, CornersFollowCenterAndExtentsAndEncapsulationGrowsThem)
{
    Bounds bounds(Vector3(1, 2, 3), Vector3(2, 4, 6));
    ExpectVector(bounds.GetMin(), 0, 0, 0);
    ExpectVector(bounds.GetMax(), 2, 4, 6);
    bounds.EncapsulatePoint(Vector3(-1, 5, 3));
    ExpectVector(bounds.GetMin(), -1, 0, 0);
    ExpectVector(bounds.GetMax(), 2, 5, 6);
    ExpectVector(bounds.center, 0.5f, 2.5f, 3);
    bounds.SetMinMax(Vector3(1, 1, 1), Vector3(0, 0, 0));
    ExpectVector(bounds.extents, -0.5f, -0.5f, -0.5f);
}

TEST(Bounds, TheOperatorsTolerateWhatEqualsObjectDoesNot)
{
    const Bounds a(Vector3(1, 2, 3), Vector3(2, 2, 2));
    const Bounds b(Vector3(1.000001f, 2, 3), Vector3(2, 2, 2));
    EXPECT_TRUE(Bounds::AreEqual(a, b));
    EXPECT_FALSE(a.EqualsObject(Quenix::Box(b)));
    EXPECT_TRUE(a.EqualsObject(Quenix::Box(a)));
    EXPECT_FALSE(a.EqualsObject(Quenix::Box(Vector3(1, 2, 3))));
    EXPECT_FALSE(a.EqualsObject(nullptr));
}
} // namespace
