#include "Platform/PhysicsKit/KitHeightField.h"

#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "tests/Platform/PhysicsKit/KitTestWorld.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Velta::Kit;
using Velta::Kit::Test::KitTestWorld;

namespace
{
// Rows along x, columns along z; the height of sample (r, c) is r + 2c.
KitHeightFieldDesc Slope(std::uint32_t rows, std::uint32_t columns)
{
    KitHeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c)
            desc.samples.push_back({std::int16_t(r + 2 * c), 0, 0});
    return desc;
}

KitRaycastHit RayDown(KitTestWorld& world, float x, float z)
{
    KitRaycastHit hit;
    if (!world.scene->raycast({x, 50, z}, {0, -1, 0}, 100, hit))
        hit.shape = nullptr;
    return hit;
}
} // namespace

// A ray down meets the field at the heights of its samples, with the first sample at the
// shape's origin and the scales applied; a dropped box comes to rest on it.
TEST(KitHeightField, RaysAndBodiesMeetTheScaledSamples)
{
    KitTestWorld world;
    KitHeightField* field = KitHeightField::create(Slope(5, 4));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getHeight(3, 2), 7.0f);
    world.Static(KitGeometry::HeightField(field, 0.5f, 2.0f, 3.0f), {10, 0, 20});
    field->release();
    // Sample (2, 1): x = 10 + 2 * 2, z = 20 + 3 * 1, height (2 + 2) * 0.5.
    const KitRaycastHit hit = RayDown(world, 14, 23);
    ASSERT_NE(hit.shape, nullptr);
    EXPECT_NEAR(hit.position.y, 2.0f, 1e-3f);
    EXPECT_NEAR(RayDown(world, 10, 20).position.y, 0.0f, 1e-3f);
    EXPECT_EQ(RayDown(world, 9, 20).shape, nullptr) << "nothing before the first row";

    // A box dropped on the flat-topped middle of a level field rests on it.
    KitHeightFieldDesc level = Slope(4, 4);
    for (KitHeightFieldSample& sample : level.samples)
        sample.height = 2;
    KitHeightField* flat = KitHeightField::create(level);
    world.Static(KitGeometry::HeightField(flat, 1.0f, 1.0f, 1.0f), {-10, 0, -10});
    flat->release();
    KitRigidDynamic& box = world.Dynamic(KitGeometry::Box({0.25f, 0.25f, 0.25f}), {-8.5f, 5, -8.5f});
    world.Step(200);
    EXPECT_NEAR(box.getGlobalPose().p.y, 2.25f, 0.03f);
    EXPECT_TRUE(world.errors.codes.empty());
}

TEST(KitHeightField, DescriptionsThatDoNotFitAreRefused)
{
    KitTestWorld world;
    KitHeightFieldDesc wrongCount = Slope(3, 3);
    wrongCount.samples.pop_back();
    KitHeightFieldDesc badThickness = Slope(2, 2);
    badThickness.thickness = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        KitHeightFieldDesc desc;
    } cases[] = {
        {"one row", Slope(1, 4)},
        {"no columns", Slope(3, 0)},
        {"too few samples", wrongCount},
        {"infinite thickness", badThickness},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.errors.codes.clear();
        EXPECT_EQ(KitHeightField::create(c.desc), nullptr);
        ASSERT_EQ(world.errors.codes.size(), 1u);
        EXPECT_EQ(world.errors.codes[0], kKitInvalidParameter);
    }
    KitHeightField* field = KitHeightField::create(Slope(2, 2));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(KitGeometry::HeightField(field, 0, 1, 1).isValid());
    EXPECT_FALSE(KitGeometry::HeightField(nullptr, 1, 1, 1).isValid());
    // Sizes whose bounds would overflow.
    EXPECT_FALSE(KitGeometry::HeightField(field, 1, 1.8e38f, 1).isValid());
    EXPECT_FALSE(KitGeometry::HeightField(field, 1, 1, 1e19f).isValid());
    EXPECT_FALSE(KitGeometry::HeightField(field, 1e38f, 1, 1).isValid());
    EXPECT_TRUE(KitGeometry::HeightField(field, 1, 1, 1).isValid());
    field->release();
}
