#include "Runtime/Animation/Kinetra/ClipBindings.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Animation/Kinetra/ClipTime.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
TEST(ClipTimeTest, NormalizedTimesMapIntoTheClip)
{
    struct Case
    {
        bool loop;
        float time;
        float speed;
        float expected;
        float cycles;
    };
    const Case cases[] = {
        {false, 1.7f, 1.0f, 1.0f, 0.0f},  {false, -0.3f, 1.0f, 0.0f, 0.0f}, {true, 2.25f, 1.0f, 0.25f, 2.0f},
        {true, -0.25f, 1.0f, 0.75f, -1.0f}, {false, 0.2f, -1.0f, 0.8f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const ClipTime result = ClipTimeFromNormalized(c.loop, c.time < 0.0f, c.time, 1.0f, 3.0f, 0.0f, c.speed);
        EXPECT_NEAR(result.normalized, c.expected, 1e-6f) << c.time;
        EXPECT_NEAR(result.time, 1.0f + 2.0f * c.expected, 1e-6f) << c.time;
        EXPECT_EQ(result.cycles, c.cycles) << c.time;
        EXPECT_EQ(result.length, 2.0f);
    }
    EXPECT_EQ(ClipTimeFromNormalized(true, false, NAN, 0.0f, 1.0f, 0.0f, 1.0f).time, 0.0f)
        << "a time that is not a number samples the start";
}

struct ValuesFromClipTest : ::testing::Test
{
    memory::KinetraAllocator allocator{kMemAnimation};
    ValueConstant entries[3] = {{1, kQuaternionValueType, 0}, {2, kQuaternionValueType, 1}, {3, kFloatValueType, 0}};
    ValueArrayConstant* constant = CloneValueArrayConstant(entries, 3, allocator);
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* out = CreateValueArray(*constant, allocator);
    ValuePresenceMask* mask = CreateValuePresenceMask(*constant, allocator);
    ClipBindingSet* set = CreateClipBindingSet(1, allocator);

    ~ValuesFromClipTest() override
    {
        DestroyValuePresenceMask(mask, allocator);
        DestroyValueArray(out, allocator);
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(constant, allocator);
        DestroyClipBindingSet(set, allocator);
    }
};

TEST_F(ValuesFromClipTest, RotationsComeFromQuaternionsOrEulerAngles)
{
    ClipBindings& bindings = set->bindings[0];
    AllocateClipBindingArrays(bindings, *constant, allocator);
    float sampled[7] = {0, 0, 0, 0, 90, 0, 0};
    ClipValues values{sampled};
    bindings.quaternionCurve[0] = 0; // all zero: identity
    bindings.eulerCurve[1] = 4;
    ValuesFromClip(*defaults, values, 7, bindings, 4, *out, *mask, false);
    EXPECT_EQ(out->m_QuaternionValues[0].w, 1.0f);
    EXPECT_NEAR(out->m_QuaternionValues[1].x, 0.70710678f, 1e-4f);
    EXPECT_NEAR(out->m_QuaternionValues[1].w, 0.70710678f, 1e-4f);
    EXPECT_EQ(mask->m_QuaternionValues[0], 1);
    EXPECT_EQ(mask->m_FloatValues[0], 0) << "no curve: the mask takes maskForDefault";

    defaults->m_FloatValues[0] = 3.0f;
    ValuesFromClip(*defaults, values, 7, bindings, 4, *out, *mask, true);
    EXPECT_EQ(out->m_FloatValues[0], 3.0f);
    EXPECT_EQ(mask->m_FloatValues[0], 1);
}

TEST_F(ValuesFromClipTest, CurvesPastTheSampledValuesAreNotRead)
{
    ClipBindings& bindings = set->bindings[0];
    AllocateClipBindingArrays(bindings, *constant, allocator);
    float sampled[2] = {1.0f, 2.0f};
    ClipValues values{sampled};
    bindings.quaternionCurve[0] = 0; // needs four values
    bindings.floatCurve[0] = 2;
    defaults->m_FloatValues[0] = 9.0f;
    ValuesFromClip(*defaults, values, 2, bindings, 4, *out, *mask, false);
    EXPECT_EQ(out->m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(mask->m_QuaternionValues[0], 0);
    EXPECT_EQ(out->m_FloatValues[0], 9.0f);
}
} // namespace
