#include "Runtime/Scripting/InternalCalls/RandomInternalCalls.h"

#include "Runtime/Core/Math/Random/GlobalRandomState.h"
#include "Runtime/Core/Math/Random/RandomState.h"
#include "Runtime/Core/Math/Vector2.h"

#include <gtest/gtest.h>

namespace
{
// The calls draw from the engine's one global generator: seeded alike, a private generator
// gives the same values in the same order.
TEST(RandomInternalCalls, DrawFromTheGlobalGeneratorInOrder)
{
    const RandomState saved = GlobalRandomState();
    GlobalRandomState().Seed(1234);
    RandomState reference;
    reference.Seed(1234);

    EXPECT_EQ(Random_get_value(), reference.NextFloat01());
    EXPECT_EQ(Random_Range(10.0f, -10.0f), reference.RangeFloat(10.0f, -10.0f));
    EXPECT_EQ(Random_RandomRangeInt(3, 3), 3) << "equal bounds draw nothing";
    EXPECT_EQ(Random_RandomRangeInt(9, -4), reference.RangeInt(9, -4));
    Vector2f point;
    Random_GetRandomUnitCircle(&point);
    const Vector2f expected = reference.UnitCircle();
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    EXPECT_EQ(Random_get_value(), reference.NextFloat01());
    GlobalRandomState() = saved;
}
} // namespace
