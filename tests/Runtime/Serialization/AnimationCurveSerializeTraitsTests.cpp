#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
AnimationCurve CurveWithTwoKeys()
{
    AnimationCurve curve;
    curve.AddKey(Keyframe{0.0f, 1.0f, 0.5f, -0.5f});
    curve.AddKey(Keyframe{2.0f, 3.0f, 0.0f, 0.0f});
    curve.SetPreWrapMode(2);  // repeat
    curve.SetPostWrapMode(4); // ping-pong
    curve.SetRotationOrder(1);
    return curve;
}

std::string WriteCurve(AnimationCurve& curve)
{
    JsonWriteTransfer transfer(0);
    transfer.Transfer(curve, "c");
    basic_string text;
    transfer.OutputToString(text, 0);
    return text.c_str();
}
} // namespace

TEST(AnimationCurveSerializeTraits, JsonForm)
{
    AnimationCurve curve = CurveWithTwoKeys();
    EXPECT_EQ(WriteCurve(curve),
              R"({"c":{"serializedVersion":"2","m_Curve":[)"
              R"({"serializedVersion":"2","time":0.0,"value":1.0,"inSlope":0.5,"outSlope":-0.5},)"
              R"({"serializedVersion":"2","time":2.0,"value":3.0,"inSlope":0.0,"outSlope":0.0}],)"
              R"("m_PreInfinity":1,"m_PostInfinity":0,"m_RotationOrder":1}})");
}

TEST(AnimationCurveSerializeTraits, JsonRoundTrip)
{
    AnimationCurve curve = CurveWithTwoKeys();
    const std::string text = WriteCurve(curve);
    AnimationCurve read;
    JsonReadTransfer transfer(text.c_str(), 0, kMemTempAlloc);
    transfer.Transfer(read, "c");
    ASSERT_EQ(read.GetKeyCount(), 2);
    EXPECT_EQ(read.GetKey(0).inSlope, 0.5f);
    EXPECT_EQ(read.GetKey(1).value, 3.0f);
    EXPECT_EQ(read.GetPreWrapMode(), 2);
    EXPECT_EQ(read.GetPostWrapMode(), 4);
    EXPECT_EQ(read.GetRotationOrder(), 1);
    EXPECT_EQ(read.Evaluate(2.0f), 3.0f);
}

TEST(AnimationCurveSerializeTraits, NullOrWrongCurveMember)
{
    {
        AnimationCurve curve = CurveWithTwoKeys();
        JsonReadTransfer transfer(R"({"c":{"m_Curve":null}})", 0, kMemTempAlloc);
        transfer.Transfer(curve, "c");
        EXPECT_EQ(curve.GetKeyCount(), 0);
        EXPECT_EQ(curve.GetRotationOrder(), 1) << "missing members keep their values";
    }
    {
        ScopedLogCapture capture;
        AnimationCurve curve = CurveWithTwoKeys();
        JsonReadTransfer transfer(R"({"c":{"m_Curve":3}})", 0, kMemTempAlloc);
        transfer.Transfer(curve, "c");
        EXPECT_TRUE(capture.Contains("Unexpected node type."));
        EXPECT_EQ(curve.GetKeyCount(), 2);
    }
}
