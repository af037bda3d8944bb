#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Ref.h"
#include "Runtime/Scripting/InternalCalls/AnimationCurveInternalCalls.h"
#include "ScriptApi/VeltaEngine/AnimationCurve.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using VeltaEngine::AnimationCurve;
using VeltaEngine::WrapMode;

namespace
{
// The script-side key, not the engine's one of the same name.
using Key = VeltaEngine::Keyframe;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class AnimationCurveApiTest : public ScriptingBridgeTest
{
protected:
    static Quenix::Ref<AnimationCurve> Curve(std::initializer_list<Key> keys)
    {
        return Quenix::New<AnimationCurve>(Quenix::Array<Key>::Of(keys));
    }

    // Frees the engine curve the way the finalizer does, leaving the script object.
    static void FreeNativeCurve(AnimationCurve& curve)
    {
        AnimationCurve_Cleanup(reinterpret_cast<ScriptingObject*>(&curve));
    }
};

TEST_F(AnimationCurveApiTest, AnEmptyCurveHasNoKeysAndEvaluatesToZero)
{
    Quenix::Ref<AnimationCurve> curve = Quenix::New<AnimationCurve>();
    EXPECT_EQ(curve->get_length(), 0);
    EXPECT_EQ(curve->get_keys().Length(), 0);
    for (float time : {-3.0f, 0.0f, 12.5f})
        EXPECT_EQ(curve->Evaluate(time), 0.0f) << time;
}

TEST_F(AnimationCurveApiTest, ConstructionDropsNonFiniteKeysAndSortsTheRest)
{
    Quenix::Ref<AnimationCurve> curve = Curve({Key(2.0f, 5.0f), Key(kNaN, 1.0f),
                                               Key(0.0f, 1.0f), Key(1.0f, kInfinity),
                                               Key(1.5f, 3.0f)});
    const Quenix::Array<Key> keys = curve->get_keys();
    ASSERT_EQ(keys.Length(), 3);
    EXPECT_EQ(keys[0].m_Time, 0.0f);
    EXPECT_EQ(keys[1].m_Time, 1.5f);
    EXPECT_EQ(keys[2].m_Time, 2.0f);
    EXPECT_EQ((*curve)[2].m_Value, 5.0f);
}

TEST_F(AnimationCurveApiTest, EvaluationFollowsTheHermiteSegmentsAndTheWrapModes)
{
    // Flat slopes make each segment a smoothstep: 3s^2 - 2s^3.
    Quenix::Ref<AnimationCurve> curve = Curve({Key(0.0f, 0.0f), Key(1.0f, 1.0f)});
    EXPECT_FLOAT_EQ(curve->Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve->Evaluate(7.0f), 1.0f) << "clamped after the last key";
    EXPECT_FLOAT_EQ(curve->Evaluate(-7.0f), 0.0f) << "clamped before the first key";

    curve->set_postWrapMode(WrapMode::Loop);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.25f), curve->Evaluate(0.25f));
    curve->set_preWrapMode(WrapMode::PingPong);
    EXPECT_FLOAT_EQ(curve->Evaluate(-0.25f), curve->Evaluate(0.25f));

    Quenix::Ref<AnimationCurve> single = Curve({Key(3.0f, 4.0f)});
    single->set_preWrapMode(WrapMode::Loop);
    single->set_postWrapMode(WrapMode::PingPong);
    for (float time : {-10.0f, 3.0f, 3.5f, 100.0f})
        EXPECT_EQ(single->Evaluate(time), 4.0f) << time;
}

TEST_F(AnimationCurveApiTest, WrapModesReadBackInTheScriptNumbering)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0}, {1, 8}, {2, 2}, {3, 8}, {4, 4}, {8, 8}, {99, 8}, {-1, 8},
    };
    Quenix::Ref<AnimationCurve> curve = Curve({Key(0.0f, 0.0f), Key(1.0f, 1.0f)});
    for (const auto& [set, readBack] : cases)
    {
        curve->set_preWrapMode(static_cast<WrapMode>(set));
        curve->set_postWrapMode(static_cast<WrapMode>(set));
        EXPECT_EQ(static_cast<std::int32_t>(curve->get_preWrapMode()), readBack) << set;
        EXPECT_EQ(static_cast<std::int32_t>(curve->get_postWrapMode()), readBack) << set;
    }
}

TEST_F(AnimationCurveApiTest, AddingAKeyAtATimeAlreadyThereChangesNothing)
{
    Quenix::Ref<AnimationCurve> curve = Curve({Key(0.0f, 0.0f), Key(2.0f, 2.0f)});
    EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 1.0f);
    EXPECT_EQ(curve->AddKey(Key(1.0f, 5.0f)), 1);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 5.0f) << "the cached segment was dropped";
    EXPECT_EQ(curve->AddKey(Key(1.0f, -5.0f)), -1);
    EXPECT_EQ(curve->get_length(), 3);
    EXPECT_EQ((*curve)[1].m_Value, 5.0f);
}

TEST_F(AnimationCurveApiTest, BadIndicesAndAFreedCurveRaise)
{
    Quenix::Ref<AnimationCurve> curve = Curve({Key(0.0f, 0.0f), Key(1.0f, 1.0f)});
    const std::pair<std::string, std::string> badIndex{"IndexOutOfRangeException", "GetKey"};
    const std::pair<std::string, std::string> noCurve{"NullReferenceException", "GetRef"};
    EXPECT_EQ(RaisedBy([&] { (*curve)[2]; }), badIndex);
    EXPECT_EQ(RaisedBy([&] { (*curve)[-1]; }), badIndex);

    FreeNativeCurve(*curve);
    EXPECT_EQ(curve->m_Ptr, nullptr);
    FreeNativeCurve(*curve); // a second cleanup finds nothing to free
    EXPECT_EQ(RaisedBy([&] { (*curve)[-1]; }), badIndex) << "the index is checked first";
    EXPECT_EQ(RaisedBy([&] { (*curve)[0]; }), noCurve);
    EXPECT_EQ(RaisedBy([&] { curve->Evaluate(0.5f); }), noCurve);
    EXPECT_EQ(RaisedBy([&] { curve->get_length(); }), noCurve);
    EXPECT_EQ(RaisedBy([&] { curve->AddKey(Key(3.0f, 3.0f)); }), noCurve);
    EXPECT_EQ(RaisedBy([&] { curve->set_postWrapMode(WrapMode::Loop); }), noCurve);
}
} // namespace
