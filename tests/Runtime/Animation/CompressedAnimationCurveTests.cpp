#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/CompressedAnimationCurveTransfer.h"
#include "Runtime/Animation/QuaternionCurve.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
QuaternionCurve MakeCurve(const std::vector<KeyframeQuat>& keys)
{
    QuaternionCurve curve;
    curve.curve.AssignKeys(keys.data(), keys.data() + keys.size());
    curve.path = "Hips/Spine";
    return curve;
}

KeyframeQuat Key(float time, Quaternionf value, Quaternionf slope = {0, 0, 0, 0})
{
    return {time, value, slope, slope};
}

const Quaternionf kIdentity{0, 0, 0, 1};

QuaternionCurve RoundTrip(const QuaternionCurve& source, CompressedAnimationCurve& compressed)
{
    compressed.CompressQuatCurve(source);
    QuaternionCurve decoded;
    compressed.DecompressQuatCurve(decoded);
    return decoded;
}
} // namespace

TEST(CompressedAnimationCurveTest, TimesAreStoredAsHundredthDeltasFromTheEarlierOfZeroAndTheFirstKey)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<float> decoded;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f}},
        {{-0.25f, 0.0f, 0.25f}, {0.0f, 0.25f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        std::vector<KeyframeQuat> keys;
        for (float time : c.times)
            keys.push_back(Key(time, kIdentity));
        CompressedAnimationCurve compressed;
        const QuaternionCurve decoded = RoundTrip(MakeCurve(keys), compressed);
        ASSERT_EQ(decoded.curve.GetKeyCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(decoded.curve.GetKey(i).time, c.decoded[i]);
        EXPECT_EQ(decoded.path, "Hips/Spine");
    }
    CompressedAnimationCurve compressed;
    RoundTrip(MakeCurve({Key(0.0f, kIdentity), Key(0.5f, kIdentity), Key(1.0f, kIdentity)}), compressed);
    EXPECT_EQ(compressed.m_Times.m_BitSize, 6);
    std::uint32_t items[3];
    compressed.m_Times.UnpackInts(items);
    EXPECT_EQ(items[1], 50u);
    EXPECT_EQ(items[2], 50u);
}

TEST(CompressedAnimationCurveTest, OutSlopesAreStoredOnlyWhenSomeDiffer)
{
    const Quaternionf slopeA{0.1f, 0.2f, 0.3f, 0.4f};
    const Quaternionf slopeB{-0.5f, 0.0f, 0.5f, 1.0f};
    CompressedAnimationCurve same;
    RoundTrip(MakeCurve({Key(0.0f, kIdentity, slopeA), Key(1.0f, kIdentity, slopeB)}), same);
    EXPECT_EQ(same.m_Slopes.m_NumItems, 8u);

    KeyframeQuat differing = Key(1.0f, kIdentity, slopeB);
    differing.outSlope = slopeA;
    CompressedAnimationCurve split;
    const QuaternionCurve decoded =
        RoundTrip(MakeCurve({Key(0.0f, kIdentity, slopeA), differing}), split);
    EXPECT_EQ(split.m_Slopes.m_NumItems, 16u);
    EXPECT_NEAR(decoded.curve.GetKey(1).outSlope.z, slopeA.z, 1.5f / 63);
    EXPECT_NEAR(decoded.curve.GetKey(1).inSlope.z, slopeB.z, 1.5f / 63);
}

TEST(CompressedAnimationCurveTest, EqualSlopesStoreNoBits)
{
    CompressedAnimationCurve compressed;
    const QuaternionCurve decoded =
        RoundTrip(MakeCurve({Key(0.0f, kIdentity), Key(1.0f, kIdentity)}), compressed);
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 0);
    EXPECT_TRUE(compressed.m_Slopes.m_Data.empty());
    EXPECT_EQ(decoded.curve.GetKey(1).inSlope.w, compressed.m_Slopes.m_Start);
}

TEST(CompressedAnimationCurveTest, LargestComponentAndItsSignLeadEachValue)
{
    const float h = 0.5f;
    CompressedAnimationCurve compressed;
    const QuaternionCurve decoded = RoundTrip(
        MakeCurve({Key(0.0f, {h, h, h, h}), Key(1.0f, {0.1f, -0.9f, 0.1f, 0.4f})}), compressed);
    EXPECT_EQ(compressed.m_Values.m_Data[0] & 7, 0);     // x, positive
    EXPECT_EQ(compressed.m_Values.m_Data[4] & 7, 4 + 1); // y, negative
    EXPECT_LT(decoded.curve.GetKey(1).value.y, -0.85f);
}

TEST(CompressedAnimationCurveTest, EmptyCurveStoresNothingAndDecodesWithoutKeys)
{
    CompressedAnimationCurve compressed;
    const QuaternionCurve decoded = RoundTrip(MakeCurve({}), compressed);
    EXPECT_EQ(compressed.m_Times.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Values.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6);
    EXPECT_EQ(decoded.curve.GetKeyCount(), 0);
}

// A rotating curve sampled through its compressed form stays within what the quantization
// allows: the values' 9 and 10 bits, and the slopes' 6 bits over their range.
TEST(CompressedAnimationCurveTest, StoredCurveSamplesWithinTheQuantizationBound)
{
    std::vector<KeyframeQuat> keys;
    for (int k = 0; k <= 10; ++k)
    {
        const float angle = 0.3f * k;
        const Quaternionf q{std::sin(angle / 2) * 0.6f, std::sin(angle / 2) * 0.8f, 0.0f, std::cos(angle / 2)};
        const float rate = 0.5f * 0.3f / 0.25f;
        const Quaternionf slope{std::cos(angle / 2) * 0.6f * rate, std::cos(angle / 2) * 0.8f * rate, 0.0f,
                                -std::sin(angle / 2) * rate};
        keys.push_back(Key(0.25f * k, q, slope));
    }
    const QuaternionCurve source = MakeCurve(keys);
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(source);
    // Stored and read back before it is decompressed, as a compressed clip is.
    const ByteVector bytes = WriteToBytes(compressed);
    CompressedAnimationCurve stored;
    ReadFromBytes<StreamReadTransfer>(bytes, stored);
    QuaternionCurve decoded;
    stored.DecompressQuatCurve(decoded);
    ASSERT_EQ(decoded.curve.GetKeyCount(), 11);
    const float valueBound = 2.0f / 511.0f + 1e-3f;
    const float slopeBound = compressed.m_Slopes.m_Range / 126.0f;
    const float bound = valueBound + slopeBound * 0.25f; // one segment's length
    for (int i = 0; i <= 250; ++i)
    {
        const float time = 0.01f * i;
        const Quaternionf a = source.curve.EvaluateClamped(nullptr, time);
        const Quaternionf b = decoded.curve.EvaluateClamped(nullptr, time);
        EXPECT_NEAR(a.x, b.x, bound) << time;
        EXPECT_NEAR(a.y, b.y, bound) << time;
        EXPECT_NEAR(a.w, b.w, bound) << time;
    }
}

TEST(CompressedAnimationCurveTest, StreamRoundTripKeepsEveryField)
{
    CompressedAnimationCurve compressed;
    QuaternionCurve source =
        MakeCurve({Key(0.0f, kIdentity), Key(0.5f, {0.0f, 0.7071f, 0.0f, 0.7071f}, {0, 1, 0, 0})});
    source.curve.SetPostWrapMode(2);
    compressed.CompressQuatCurve(source);
    const ByteVector bytes = WriteToBytes(compressed);
    CompressedAnimationCurve read;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.m_Path, "Hips/Spine");
    EXPECT_EQ(read.m_PostInfinity, compressed.m_PostInfinity);
    EXPECT_EQ(ToByteVector(read.m_Values.m_Data), ToByteVector(compressed.m_Values.m_Data));
    EXPECT_EQ(read.m_Slopes.m_BitSize, compressed.m_Slopes.m_BitSize);
    EXPECT_EQ(read.m_Times.m_NumItems, 2u);
}

// Stored counts beyond the stored bytes: nothing past the data is decoded.
TEST(CompressedAnimationCurveTest, CountsBeyondTheDataDecodeOnlyTheData)
{
    CompressedAnimationCurve compressed;
    compressed.m_Times.m_NumItems = 0xFFFFFFFF;
    compressed.m_Times.m_BitSize = 0;
    compressed.m_Values.m_NumItems = 0xFFFFFFFF;
    compressed.m_Values.m_Data.Resize(8);
    compressed.m_Slopes.m_NumItems = 0xFFFFFFFF;
    compressed.m_Slopes.m_BitSize = 6;
    compressed.m_Slopes.m_Data.Resize(1);
    QuaternionCurve decoded;
    compressed.DecompressQuatCurve(decoded);
    EXPECT_LE(decoded.curve.GetKeyCount(), 2);
    compressed.m_Slopes.m_BitSize = 0;
    compressed.DecompressQuatCurve(decoded);
    EXPECT_LE(decoded.curve.GetKeyCount(), 2);
}

TEST(CompressRotationCurvesTest, WarnsOnceAboutNegativeKeyTimes)
{
    const QuaternionCurve curves[] = {
        MakeCurve({Key(0.0f, kIdentity), Key(1.0f, kIdentity)}),
        MakeCurve({Key(-0.5f, kIdentity), Key(1.0f, kIdentity)}),
        MakeCurve({Key(-1.0f, kIdentity), Key(1.0f, kIdentity)}),
    };
    dynamic_array<CompressedAnimationCurve> output;
    ScopedLogCapture capture;
    CompressRotationCurves(curves, 3, output, "Run", 42);
    EXPECT_EQ(output.size(), 3u);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains(
        "Animation Clip Run contains negative time keys. This may cause your animation to look "
        "wrong, as negative time keys are not supported in compressed animation clips!"));
}
