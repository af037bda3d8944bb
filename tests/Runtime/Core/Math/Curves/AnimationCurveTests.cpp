#include "Runtime/Core/Math/Curves/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Script wrap-mode numbers.
constexpr int kScriptDefault = 0;
constexpr int kScriptClamp = 1;
constexpr int kScriptRepeat = 2;
constexpr int kScriptPingPong = 4;

template <typename T = float>
AnimationCurveTpl<T> MakeCurve(std::initializer_list<KeyframeTpl<T>> keys, int pre = kScriptClamp,
                               int post = kScriptClamp)
{
    AnimationCurveTpl<T> curve;
    curve.AssignKeys(keys.begin(), keys.end());
    curve.SetPreWrapMode(pre);
    curve.SetPostWrapMode(post);
    return curve;
}

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    return Keyframe{time, value, inSlope, outSlope};
}

// Smoothstep from 0 at time 0 to 1 at time 1 (flat slopes): 3u^2 - 2u^3.
AnimationCurve UnitSmoothstep(int pre = kScriptClamp, int post = kScriptClamp)
{
    return MakeCurve({Key(0, 0), Key(1, 1)}, pre, post);
}

// A cache whose polynomial is the constant 42 over its range: a hit returns 42.
void MarkCache(CurveCache& cache)
{
    cache.m_Coeff[0] = cache.m_Coeff[1] = cache.m_Coeff[2] = 0.0f;
    cache.m_Coeff[3] = 42.0f;
}

TEST(AnimationCurveEvaluate, EmptyCurveGivesZero)
{
    const AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(curve.EvaluateUncached(0.5f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 0.5f), 0.0f);
    EXPECT_EQ(curve.GetTimeRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(curve.FindSegmentIndex(0.5f), -1);
    EXPECT_EQ(curve.FindNearestKey(0.5f), -1);
}

TEST(AnimationCurveEvaluate, OneKeyHoldsItsValueUnderEveryWrapMode)
{
    for (int pre : {kScriptDefault, kScriptClamp, kScriptRepeat, kScriptPingPong})
    {
        for (int post : {kScriptDefault, kScriptClamp, kScriptRepeat, kScriptPingPong})
        {
            const AnimationCurve curve = MakeCurve({Key(2, 7, 5, 5)}, pre, post);
            for (float t : {-100.0f, 1.9f, 2.0f, 2.1f, 1000.0f})
            {
                EXPECT_EQ(curve.Evaluate(t), 7.0f) << pre << "/" << post << " at " << t;
                EXPECT_EQ(curve.EvaluateUncached(t), 7.0f);
                EXPECT_EQ(curve.EvaluateClamped(nullptr, t), 7.0f);
            }
        }
    }
}

TEST(AnimationCurveEvaluate, InsideTheKeysFillsTheSegmentCache)
{
    const AnimationCurve curve = UnitSmoothstep();
    EXPECT_EQ(curve.Evaluate(0.5f), 0.5f);
    const CurveCache& cache = curve.GetEvaluationCache();
    EXPECT_EQ(cache.m_Index, 0);
    EXPECT_EQ(cache.m_Time, 0.0f);
    EXPECT_EQ(cache.m_TimeEnd, 1.0f);
    // c3 = -2, c2 = 3, c1 = 0, c0 = 0.
    EXPECT_EQ(cache.m_Coeff[0], -2.0f);
    EXPECT_EQ(cache.m_Coeff[1], 3.0f);
    EXPECT_EQ(cache.m_Coeff[2], 0.0f);
    EXPECT_EQ(cache.m_Coeff[3], 0.0f);
    EXPECT_EQ(curve.Evaluate(0.25f), 0.15625f);
}

TEST(AnimationCurveEvaluate, CachedAndUncachedAgreeOnSlopedSegments)
{
    const AnimationCurve curve =
        MakeCurve({Key(-1, 2, 0, 3), Key(0.5f, -1, -2, 1), Key(0.75f, 4, 8, 8), Key(3, 0, -1, 0)});
    for (float t = -1.0f; t < 3.0f; t += 0.0625f)
        EXPECT_NEAR(curve.Evaluate(t), curve.EvaluateUncached(t), 2e-5f) << "at " << t;
}

TEST(AnimationCurveEvaluate, FollowsTheFormulasBitForBit)
{
    // Expected values from a float32 emulation of the cache polynomial and of the Hermite
    // basis, each operation rounded in the formulas' order.
    const AnimationCurve curve = MakeCurve({Key(0.5f, -1, -2, 1), Key(0.75f, 4, 8, 8)});
    struct Case
    {
        float time;
        float cached;
        float hermite;
    };
    const Case cases[] = {
        {0.5625f, -0.27734375f, -0.27734375f},
        {0.6f, 0.6040006875991821f, 0.6040005683898926f},
        {0.7f, 3.2319998741149902f, 3.2320001125335693f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(curve.Evaluate(c.time), c.cached) << c.time;
        EXPECT_EQ(curve.EvaluateUncached(c.time), c.hermite) << c.time;
    }
}

TEST(AnimationCurveEvaluate, InfiniteOutSlopeStepsTheSegment)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0, 0, kInf), Key(1, 1)});
    for (float t : {0.0f, 0.25f, 0.5f, 0.999f})
    {
        EXPECT_EQ(curve.Evaluate(t), 0.0f) << t;
        EXPECT_EQ(curve.EvaluateUncached(t), 0.0f) << t;
    }
    for (float t : {1.0f, 1.5f, 40.0f})
        EXPECT_EQ(curve.Evaluate(t), 1.0f) << t;

    const AnimationCurve inStepped = MakeCurve({Key(0, 3), Key(1, 1, kInf, 0)});
    EXPECT_EQ(inStepped.Evaluate(0.6f), 3.0f);
}

TEST(AnimationCurveEvaluate, PostClampCacheCoversEverythingAfterTheLastKey)
{
    const AnimationCurve curve = UnitSmoothstep();
    CurveCache cache;
    EXPECT_EQ(curve.Evaluate(&cache, 5.0f), 1.0f);
    EXPECT_EQ(cache.m_Time, 1.0f);
    EXPECT_EQ(cache.m_TimeEnd, kInf);
    MarkCache(cache);
    EXPECT_EQ(curve.Evaluate(&cache, 100.0f), 42.0f);
    // The caller's cache leaves the curve's own one alone.
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
}

TEST(AnimationCurveEvaluate, PreClampCacheReachesAThousandBack)
{
    const AnimationCurve curve = MakeCurve({Key(0, 3), Key(1, 1)});
    CurveCache cache;
    EXPECT_EQ(curve.Evaluate(&cache, -5.0f), 3.0f);
    EXPECT_EQ(cache.m_Time, -1005.0f);
    EXPECT_EQ(cache.m_TimeEnd, 0.0f);
    MarkCache(cache);
    EXPECT_EQ(curve.Evaluate(&cache, -1004.0f), 42.0f);
    EXPECT_EQ(curve.Evaluate(&cache, -2000.0f), 3.0f);
    EXPECT_EQ(cache.m_Time, -3000.0f);
}

TEST(AnimationCurveEvaluate, RepeatCachesTheCurrentRepetition)
{
    const AnimationCurve reference = MakeCurve({Key(0, 0), Key(2, 1)});
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(2, 1)}, kScriptRepeat, kScriptRepeat);

    EXPECT_EQ(curve.Evaluate(5.0f), reference.Evaluate(1.0f));
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, 4.0f);
    EXPECT_EQ(curve.GetEvaluationCache().m_TimeEnd, 6.0f);
    EXPECT_EQ(curve.Evaluate(5.5f), reference.Evaluate(1.5f));

    EXPECT_EQ(curve.Evaluate(-3.0f), reference.Evaluate(1.0f));
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, -4.0f);
    EXPECT_EQ(curve.GetEvaluationCache().m_TimeEnd, -2.0f);
}

TEST(AnimationCurveEvaluate, PingPongReflectsOverTheKeyRange)
{
    const AnimationCurve reference = MakeCurve({Key(0, 0), Key(2, 1)});
    const AnimationCurve curve =
        MakeCurve({Key(0, 0), Key(2, 1)}, kScriptPingPong, kScriptPingPong);
    struct Case
    {
        float time;
        float mirrored;
    };
    for (const Case& c : {Case{3.0f, 1.0f}, Case{4.5f, 0.5f}, Case{-0.5f, 0.5f}, Case{6.0f, 2.0f}})
    {
        EXPECT_EQ(curve.WrapTimeIntoRange(c.time), c.mirrored) << c.time;
        EXPECT_EQ(curve.Evaluate(c.time), reference.Evaluate(c.mirrored)) << c.time;
    }
    // Ping-pong goes through the uncached path and leaves the cache as it was.
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
}

TEST(AnimationCurveEvaluate, DefaultModeRepeatsWithoutTheCache)
{
    const AnimationCurve reference = MakeCurve({Key(0, 0), Key(2, 1)});
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(2, 1)}, kScriptDefault, kScriptDefault);
    EXPECT_EQ(curve.WrapTimeIntoRange(5.0f), 1.0f);
    EXPECT_EQ(curve.WrapTimeIntoRange(-0.5f), 1.5f);
    EXPECT_EQ(curve.Evaluate(5.0f), reference.EvaluateUncached(1.0f));
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
}

TEST(AnimationCurveEvaluate, NonFiniteEndTimesGiveZero)
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 5));
    curve.AddKey(Key(kInf, 5));
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveEvaluate, ClampedHoldsTheEndValues)
{
    const AnimationCurve curve = MakeCurve({Key(0, 3), Key(1, 1)}, kScriptRepeat, kScriptRepeat);
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 1.5f), 1.0f);
    EXPECT_EQ(curve.GetClampedCache().m_Time, 1.0f);
    EXPECT_EQ(curve.GetClampedCache().m_TimeEnd, kInf);
    EXPECT_EQ(curve.EvaluateClamped(nullptr, -2.0f), 3.0f);
    EXPECT_EQ(curve.GetClampedCache().m_Time, -1002.0f);
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 1.0f), 1.0f);
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 0.5f), 2.0f);
    // The clamped evaluation keeps to its own cache.
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
}

TEST(AnimationCurveSegments, SearchProbesAroundTheHintThenBisects)
{
    const AnimationCurve curve =
        MakeCurve({Key(0, 0), Key(1, 0), Key(2, 0), Key(3, 0), Key(4, 0), Key(5, 0), Key(6, 0)});
    struct Case
    {
        int hint;
        float time;
        int lhs;
        int rhs;
    };
    const Case cases[] = {
        {0, 0.5f, 0, 1},  {0, 2.5f, 2, 3},  {0, 5.5f, 5, 6},  {5, 2.5f, 2, 3},
        {3, 3.0f, 3, 4},  {6, 9.0f, 6, 6},  {2, 6.0f, 6, 6},  {4, -1.0f, 0, 0},
        {-1, 4.5f, 4, 5}, {99, 1.5f, 1, 2}, {-7, 1.5f, 1, 2},
    };
    for (const Case& c : cases)
    {
        CurveCache cache;
        cache.m_Index = c.hint;
        int lhs = -2;
        int rhs = -2;
        curve.FindSegmentKeys(c.time, cache, lhs, rhs);
        EXPECT_EQ(lhs, c.lhs) << "hint " << c.hint << " at " << c.time;
        EXPECT_EQ(rhs, c.rhs) << "hint " << c.hint << " at " << c.time;
    }
}

TEST(AnimationCurveSegments, StaleCacheFromALongerCurveIsSafe)
{
    const AnimationCurve longCurve =
        MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3), Key(4, 4), Key(5, 5)});
    const AnimationCurve shortCurve = UnitSmoothstep();
    CurveCache shared;
    longCurve.Evaluate(&shared, 4.5f);
    shared.m_Time = kInf; // a miss, but the index still points past the short curve
    EXPECT_EQ(shortCurve.Evaluate(&shared, 0.5f), 0.5f);
}

TEST(AnimationCurveSegments, SegmentIndexAndNearestKey)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 0), Key(3, 0)});
    struct Case
    {
        float time;
        int segment;
        int nearest;
    };
    const Case cases[] = {
        {-1.0f, -1, 0}, {0.0f, -1, 0}, {0.4f, 0, 0}, {0.5f, 0, 0},  {0.6f, 0, 1},
        {1.0f, 0, 1},   {2.0f, 1, 1},  {2.5f, 1, 2}, {3.0f, -1, 2}, {9.0f, -1, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(curve.FindSegmentIndex(c.time), c.segment) << c.time;
        EXPECT_EQ(curve.FindNearestKey(c.time), c.nearest) << c.time;
    }
}

TEST(AnimationCurveWrapModes, StoredModesReadBackInScriptNumbers)
{
    struct Case
    {
        int scriptValue;
        int readBack;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 8}, Case{2, 2}, Case{3, 8}, Case{4, 4}, Case{8, 8}, Case{-2, 8}})
    {
        AnimationCurve curve = UnitSmoothstep();
        curve.Evaluate(0.5f);
        curve.SetPreWrapMode(c.scriptValue);
        EXPECT_EQ(curve.GetPreWrapMode(), c.readBack) << c.scriptValue;
        EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf) << "caches reset";
        curve.SetPostWrapMode(c.scriptValue);
        EXPECT_EQ(curve.GetPostWrapMode(), c.readBack) << c.scriptValue;
    }
}

TEST(AnimationCurveKeys, AddKeyInsertsInTimeOrder)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Key(1, 10)), 0);
    EXPECT_EQ(curve.AddKey(Key(3, 30)), 1);
    EXPECT_EQ(curve.AddKey(Key(2, 20)), 1);
    EXPECT_EQ(curve.AddKey(Key(0, 0)), 0);
    const float expectedTimes[] = {0, 1, 2, 3};
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).time, expectedTimes[i]);

    curve.Evaluate(1.5f);
    curve.EvaluateClamped(nullptr, 1.5f);
    EXPECT_EQ(curve.AddKey(Key(2, 99)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(2).value, 20.0f);
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
    EXPECT_EQ(curve.GetClampedCache().m_Time, kInf);
}

TEST(AnimationCurveKeys, EraseKeysRemovesTheRangeOnly)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3)});
    curve.EraseKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 3.0f);
    curve.EraseKeys(1, 5);
    curve.EraseKeys(-1, 1);
    curve.EraseKeys(2, 1);
    EXPECT_EQ(curve.GetKeyCount(), 2);
}

TEST(AnimationCurveKeys, NonFiniteKeysAreDroppedInOrder)
{
    const Keyframe keys[] = {Key(0, 1), Key(kNaN, 2),  Key(1, kInf),
                             Key(2, 3), Key(3, -kInf), Key(4, 4, kInf, kNaN)};
    AnimationCurve assigned;
    assigned.AssignKeys(std::begin(keys), std::end(keys));
    ASSERT_EQ(assigned.GetKeyCount(), 3);
    EXPECT_EQ(assigned.GetKey(0).value, 1.0f);
    EXPECT_EQ(assigned.GetKey(1).value, 3.0f);
    EXPECT_EQ(assigned.GetKey(2).value, 4.0f); // slopes may be infinite

    AnimationCurve curve = MakeCurve({Key(0, 1), Key(1, 2), Key(2, 3)});
    curve.AddKey(Key(1.5f, kNaN));
    curve.AddKey(Key(0.5f, 7));
    curve.DropNonFiniteKeys();
    const float expected[] = {1, 7, 2, 3};
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).value, expected[i]);
}

TEST(AnimationCurveKeys, ScaleTimesStretchesTheCurve)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 0, 2), Key(1, 1, -1, 0)});
    const AnimationCurve original = curve;
    curve.Evaluate(0.5f);
    curve.ScaleTimes(4.0f);
    EXPECT_EQ(curve.GetKey(1).time, 4.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.5f);
    EXPECT_EQ(curve.GetKey(1).inSlope, -0.25f);
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
    for (float t : {0.25f, 0.5f, 0.75f})
        EXPECT_NEAR(curve.Evaluate(4.0f * t), original.Evaluate(t), 1e-6f) << t;
}

TEST(AnimationCurveTangents, SmoothTangentWeighsTheNeighbourSlopes)
{
    struct Case
    {
        int index;
        float bias;
        float tangent;
    };
    // Keys (0, 0), (1, 1), (3, 2): slopes 1 into key 1 and 0.5 out of it. Key 0's neighbours
    // wrap around to key 1 on both sides; key 2's to key 1 and key 1.
    const Case cases[] = {
        {1, 0.0f, 0.75f}, {1, 1.0f, 1.0f}, {1, -1.0f, 0.5f}, {0, 0.0f, 1.0f}, {2, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(3, 2)});
        curve.Evaluate(0.5f);
        curve.SmoothTangent(c.index, c.bias);
        EXPECT_EQ(curve.GetKey(c.index).inSlope, c.tangent) << c.index << " bias " << c.bias;
        EXPECT_EQ(curve.GetKey(c.index).outSlope, c.tangent);
        EXPECT_EQ(curve.GetEvaluationCache().m_Time, kInf);
    }

    AnimationCurve single = MakeCurve({Key(0, 0, 3, 3)});
    single.SmoothTangent(0, 0.0f);
    EXPECT_EQ(single.GetKey(0).inSlope, 3.0f);
    AnimationCurve pair = MakeCurve({Key(0, 0), Key(1, 1)});
    pair.SmoothTangent(5, 0.0f);
    pair.SmoothTangent(-1, 0.0f);
    EXPECT_EQ(pair.GetKey(1).inSlope, 0.0f);
}

TEST(AnimationCurveTangents, CloseLoopRepeatsTheFirstKey)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 0, 5), Key(1, 1)});
    curve.CloseLoop(2.0f);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(2).time, 2.0f);
    EXPECT_EQ(curve.GetKey(2).value, 0.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, -1.0f);
    EXPECT_EQ(curve.GetKey(2).outSlope, -1.0f);

    AnimationCurve empty;
    empty.CloseLoop(1.0f);
    EXPECT_EQ(empty.GetKeyCount(), 0);
}

TEST(AnimationCurveTangents, LinearTangentsFollowTheStraightLines)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 9, 9), Key(1, 2), Key(3, 3, 7, 7)});
    curve.Evaluate(0.5f);
    const CurveCache before = curve.GetEvaluationCache();
    curve.MakeLinearTangents();
    EXPECT_EQ(curve.GetKey(0).inSlope, 9.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 0.5f);
    EXPECT_EQ(curve.GetKey(2).inSlope, 0.5f);
    EXPECT_EQ(curve.GetKey(2).outSlope, 7.0f);
    EXPECT_EQ(curve.GetEvaluationCache().m_Time, before.m_Time);
}

TEST(AnimationCurveExtract, CutsAndShiftsTheRange)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 0)});
    AnimationCurve cut;
    ASSERT_TRUE(curve.ExtractTimeRange(cut, 0.5f, 1.5f));
    ASSERT_EQ(cut.GetKeyCount(), 3);
    const float times[] = {0.0f, 0.5f, 1.0f};
    const float values[] = {0.5f, 1.0f, 0.5f};
    const float slopes[] = {1.5f, 0.0f, -1.5f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cut.GetKey(i).time, times[i]) << i;
        EXPECT_EQ(cut.GetKey(i).value, values[i]) << i;
        EXPECT_EQ(cut.GetKey(i).outSlope, slopes[i]) << i;
    }
    for (float t : {0.6f, 0.8f, 1.2f, 1.4f})
        EXPECT_NEAR(cut.Evaluate(t - 0.5f), curve.Evaluate(t), 1e-6f) << t;
}

TEST(AnimationCurveExtract, KeysNearTheEndsAreTakenAsTheyAre)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0, 0, 1), Key(1, 1), Key(2, 0)});
    AnimationCurve cut;
    // The start is clamped to the first key and the times are shifted by the unclamped a.
    ASSERT_TRUE(curve.ExtractTimeRange(cut, -1.0f, 1.0005f));
    ASSERT_EQ(cut.GetKeyCount(), 2);
    EXPECT_EQ(cut.GetKey(0).time, 1.0f);
    EXPECT_EQ(cut.GetKey(0).outSlope, 1.0f);
    EXPECT_EQ(cut.GetKey(1).time, 2.0f);
    EXPECT_EQ(cut.GetKey(1).value, 1.0f);
}

TEST(AnimationCurveExtract, RefusesEmptyOrTinyRanges)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)});
    AnimationCurve dst = MakeCurve({Key(5, 5)});
    EXPECT_FALSE(curve.ExtractTimeRange(dst, 0.5f, 0.5f));
    EXPECT_FALSE(curve.ExtractTimeRange(dst, 0.5f, 0.5005f));
    EXPECT_FALSE(curve.ExtractTimeRange(dst, 3.0f, 4.0f)); // both clamp to the last key
    EXPECT_FALSE(AnimationCurve().ExtractTimeRange(dst, 0.0f, 1.0f));
    ASSERT_EQ(dst.GetKeyCount(), 1);
    EXPECT_EQ(dst.GetKey(0).time, 5.0f);
}

TEST(AnimationCurveVec3, ComponentsStepIndependently)
{
    using KeyVec3 = KeyframeVec3;
    const AnimationCurveVec3 curve =
        MakeCurve<Vector3f>({KeyVec3{0.0f, Vector3f(0, 0, 0), Vector3f(), Vector3f(kInf, 0, 0)},
                             KeyVec3{1.0f, Vector3f(1, 1, 1), Vector3f(0, 0, kInf), Vector3f()}});
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 0.5f), Vector3f(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 0.25f), Vector3f(0.0f, 0.15625f, 0.0f));
    EXPECT_EQ(curve.EvaluateClamped(nullptr, 3.0f), Vector3f(1, 1, 1));
    EXPECT_EQ(AnimationCurveVec3().EvaluateClamped(nullptr, 1.0f), Vector3f(0, 0, 0));
}

TEST(AnimationCurveQuat, OneSteppedComponentStepsTheWholeValue)
{
    using KeyQuat = KeyframeQuat;
    const Quaternionf zero(0, 0, 0, 0);
    const AnimationCurveQuat stepped = MakeCurve<Quaternionf>(
        {KeyQuat{0.0f, Quaternionf(0, 0, 0, 1), zero, Quaternionf(0, 0, kInf, 0)},
         KeyQuat{1.0f, Quaternionf(1, 0, 0, 0), zero, zero}});
    EXPECT_EQ(stepped.EvaluateClamped(nullptr, 0.5f), Quaternionf(0, 0, 0, 1));

    const AnimationCurveQuat smooth =
        MakeCurve<Quaternionf>({KeyQuat{0.0f, Quaternionf(0, 0, 0, 1), zero, zero},
                                KeyQuat{1.0f, Quaternionf(1, 0, 0, 0), zero, zero}});
    EXPECT_EQ(smooth.EvaluateClamped(nullptr, 0.5f), Quaternionf(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(AnimationCurveQuat().EvaluateClamped(nullptr, 1.0f), zero);
}

TEST(AnimationCurveQuat, FlipLastKeyToNearSide)
{
    using KeyQuat = KeyframeQuat;
    const Quaternionf zero(0, 0, 0, 0);
    AnimationCurveQuat curve =
        MakeCurve<Quaternionf>({KeyQuat{0.0f, Quaternionf(0, 0, 0, 1), zero, zero},
                                KeyQuat{1.0f, Quaternionf(0, 0.6f, 0, -0.8f), zero, zero}});
    curve.FlipLastKeyToNearSide();
    EXPECT_EQ(curve.GetKey(1).value, Quaternionf(-0.0f, -0.6f, -0.0f, 0.8f));
    EXPECT_TRUE(std::signbit(curve.GetKey(1).value.x));
    // With two keys the last key's next neighbour is itself, so only the incoming slope
    // (v1 - v0) / 1 counts, at half weight.
    EXPECT_EQ(curve.GetKey(1).inSlope, Quaternionf(0, -0.3f, 0, (0.8f - 1.0f) / 2.0f));

    AnimationCurveQuat near =
        MakeCurve<Quaternionf>({KeyQuat{0.0f, Quaternionf(0, 0, 0, 1), zero, zero},
                                KeyQuat{1.0f, Quaternionf(0, 0.6f, 0, 0.8f), zero, zero}});
    near.FlipLastKeyToNearSide();
    EXPECT_EQ(near.GetKey(1).value, Quaternionf(0, 0.6f, 0, 0.8f));
}
} // namespace
