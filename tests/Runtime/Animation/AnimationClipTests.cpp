#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

namespace
{
class AnimationClipTest : public LegacyAnimationTest
{
protected:
    // A clip whose root turns about y from 0 to 90 degrees over two seconds, through keys every
    // quarter second, with a position line and one event.
    AnimationClip& TurningClip(const char* name)
    {
        AnimationClip& clip = MakeClip(name);
        QuaternionCurve rotation;
        dynamic_array<KeyframeQuat> keys;
        for (int i = 0; i <= 8; ++i)
            keys.PushBack({i * 0.25f, Yaw(i * 11.25f), {}, {}});
        rotation.curve.AssignKeys(keys.begin(), keys.end());
        rotation.path = "";
        clip.GetRotationCurves().push_back(std::move(rotation));
        AddPosition(clip, "Hand", Vector3f(0, 0, 0), Vector3f(2, 0, 0), 2);
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "Step";
        event.floatParameter = 3;
        clip.AddEvent(event);
        clip.SetWrapMode(kWrapModeRepeat);
        return clip;
    }
    static void ExpectSameSamples(AnimationClip& a, AnimationClip& b, float tolerance)
    {
        ASSERT_EQ(a.GetRotationCurves().size(), b.GetRotationCurves().size());
        for (float t = 0; t <= 2.0f; t += 0.1f)
        {
            SCOPED_TRACE(t);
            ExpectRotation(a.GetRotationCurves()[0].curve.EvaluateClamped(nullptr, t),
                           b.GetRotationCurves()[0].curve.EvaluateClamped(nullptr, t), tolerance);
            ExpectNear(a.GetPositionCurves()[0].curve.EvaluateClamped(nullptr, t),
                       b.GetPositionCurves()[0].curve.EvaluateClamped(nullptr, t), 1e-6f);
        }
    }
};

// A stored clip of an older version: the legacy flag came from the animation type.
struct StoredClipV5
{
    static constexpr const char* kClass = "AnimationClip";
    basic_string name = "old";
    std::int32_t animationType = 2;
    bool withType = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(5);
        transfer.Transfer(name, "m_Name");
        if (withType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};

// A binding stored before its class became a type id: "classID" names the class.
struct StoredBindingV1
{
    std::uint32_t path = 5;
    std::uint32_t attribute = 6;
    PPtr<Object> script;
    StoredCurveClass classId;
    std::uint8_t customType = 0;
    std::uint8_t isPPtrCurve = 0;

    static const char* TypeName() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classId, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        transfer.Align();
    }
};

struct StoredBindingConstantV1
{
    std::vector<StoredBindingV1> genericBindings;
    static const char* TypeName() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
    }
};

struct StoredClipWithOldBindings
{
    static constexpr const char* kClass = "AnimationClip";
    StoredBindingConstantV1 constant;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(6);
        transfer.Transfer(constant, "m_ClipBindingConstant");
    }
};

} // namespace

TEST_F(AnimationClipTest, RangeCoversKeysEventsAndReferenceCurves)
{
    AnimationClip& empty = MakeClip("empty");
    EXPECT_EQ(empty.GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(empty.GetLength(), 1);

    AnimationClip& keyed = MakeClip("keyed");
    Vector3Curve record;
    const KeyframeVec3 keys[] = {{0.5f, {}, {}, {}}, {2.0f, {}, {}, {}}};
    record.curve.AssignKeys(keys, keys + 2);
    keyed.GetScaleCurves().push_back(std::move(record));
    keyed.ClipWasModified();
    EXPECT_EQ(keyed.GetRange(), std::make_pair(0.5f, 2.0f));
    EXPECT_FLOAT_EQ(keyed.GetLength(), 2);

    AnimationClip& references = MakeClip("references");
    references.SetSampleRate(30);
    PPtrCurve pptr;
    pptr.curve.PushBack({0.25f, PPtr<Object>()});
    pptr.curve.PushBack({1.0f, PPtr<Object>()});
    references.GetPPtrCurves().push_back(std::move(pptr));
    references.ClipWasModified();
    EXPECT_NEAR(references.GetRange().second, 1.0333f, 1e-4f);
}

// Events keep time order; one added at the time of an existing event goes before it.
TEST_F(AnimationClipTest, EventsAreInsertedInTimeOrder)
{
    AnimationClip& clip = MakeClip("events");
    const char* names[] = {"late", "early", "sameFirst", "sameSecond"};
    const float times[] = {2, 0.5f, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        AnimationEvent event;
        event.time = times[i];
        event.functionName = names[i];
        clip.AddEvent(event);
    }
    const char* expected[] = {"early", "sameSecond", "sameFirst", "late"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(clip.GetEvents()[i].functionName.c_str(), expected[i]);
}

// Written and read back, plain, in the other byte order's reader and guided by the class's own
// type tree, a clip samples as before; compressed rotations stay within their quantisation.
TEST_F(AnimationClipTest, StoredClipsSampleAsTheOriginal)
{
    AnimationClip& source = TurningClip("turn");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    AnimationClip& plain = MakeClip("plain");
    EXPECT_EQ(ReadObjectBytes(plain, bytes), bytes.size());
    ExpectSameSamples(source, plain, 1e-6f);
    ASSERT_EQ(plain.GetEvents().size(), 1u);
    EXPECT_STREQ(plain.GetEvents()[0].functionName.c_str(), "Step");
    EXPECT_EQ(plain.GetWrapMode(), kWrapModeRepeat);
    EXPECT_TRUE(plain.IsLegacy());

    TypeTree tree;
    GenerateTypeTree(source, tree, 0);
    AnimationClip& guided = MakeClip("guided", false);
    SafeReadObjectBytes(guided, tree, bytes);
    ExpectSameSamples(source, guided, 1e-6f);
    EXPECT_TRUE(guided.IsLegacy());

    source.SetCompressed(true);
    dynamic_array<std::uint8_t> compressedBytes = WriteObjectBytes(source);
    AnimationClip& compressed = MakeClip("compressed");
    EXPECT_EQ(ReadObjectBytes(compressed, compressedBytes), compressedBytes.size());
    EXPECT_TRUE(compressed.IsCompressed());
    ExpectSameSamples(source, compressed, 1e-3f);
}

// Under the option that leaves compressed curves out, a compressed clip writes no rotations and
// a read keeps the rotations the clip held.
TEST_F(AnimationClipTest, CompressedCurvesCanBeLeftOut)
{
    AnimationClip& source = TurningClip("turn");
    source.SetCompressed(true);
    constexpr TransferFlags kSkipCompressed = 0x2000000;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source, kSkipCompressed);
    AnimationClip& target = TurningClip("target");
    EXPECT_EQ(ReadObjectBytes(target, bytes, kSkipCompressed), bytes.size());
    EXPECT_EQ(target.GetRotationCurves().size(), 1u);

    source.SetCompressed(false);
    const dynamic_array<std::uint8_t> plain = WriteObjectBytes(source, kSkipCompressed);
    EXPECT_GT(plain.size(), bytes.size());
}

// Data of version 5: an animation type of 1 (or none stored) makes the clip legacy.
TEST_F(AnimationClipTest, OlderAnimationTypeBecomesTheLegacyFlag)
{
    struct Case
    {
        bool withType;
        std::int32_t type;
        bool legacy;
    };
    for (const Case& c : {Case{true, 2, false}, Case{true, 1, true}, Case{false, 0, true}})
    {
        StoredClipV5 stored;
        stored.withType = c.withType;
        stored.animationType = c.type;
        AnimationClip& clip = MakeClip("target", !c.legacy);
        SafeReadStored(stored, clip);
        EXPECT_EQ(clip.IsLegacy(), c.legacy);
        EXPECT_STREQ(clip.GetName(), "old");
    }
}

// A negative key time in a clip written compressed gives the warning once per clip.
TEST_F(AnimationClipTest, NegativeKeyTimesWarnWhenCompressed)
{
    AnimationClip& clip = TurningClip("early");
    QuaternionCurve early;
    const KeyframeQuat keys[] = {{-1, Yaw(0), {}, {}}, {1, Yaw(10), {}, {}}};
    early.curve.AssignKeys(keys, keys + 2);
    clip.GetRotationCurves().push_back(early);
    clip.GetRotationCurves().push_back(early);
    clip.SetCompressed(true);
    ScopedLogCapture capture;
    WriteObjectBytes(clip);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains("Animation Clip early contains negative time keys."));
}

// A copy of a sub-range starts at 0 and ends with a loop key one sample after its end.
TEST_F(AnimationClipTest, SubRangeCopyStartsAtZero)
{
    AnimationClip& source = MakeClip("source");
    AddPosition(source, "", Vector3f(0, 0, 0), Vector3f(4, 0, 0), 4);
    AnimationClip& part = MakeClip("part");
    AnimationClip::CopyCurvesInRange(source, part, true, 3, 1);
    part.ClipWasModified();
    const AnimationCurveVec3& curve = part.GetPositionCurves().at(0).curve;
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(curve.GetKey(0).time, 0);
    EXPECT_NEAR(curve.GetKey(0).value.x, 1, 1e-5f);
    EXPECT_NEAR(curve.GetKey(1).value.x, 3, 1e-5f);
    EXPECT_NEAR(curve.GetKey(2).time, 2 + 1.0f / 60, 1e-5f);
    EXPECT_NEAR(curve.GetKey(2).value.x, 1, 1e-5f);
}

// Sampling a clip onto an object wraps the time by the mode and writes each curve.
TEST_F(AnimationClipTest, SampleAnimationWritesTheWrappedTime)
{
    GameObject& root = MakeObject("Sampled", false);
    GameObject& hand = MakeChild(root, "Hand");
    AnimationClip& clip = TurningClip("turn");
    AnimationClip::SampleAnimation(root, clip, kWrapModeRepeat, 2.5f);
    ExpectNear(TransformOf(hand).LocalPosition(), Vector3f(0.5f, 0, 0), 1e-5f);
    ExpectRotation(TransformOf(root).LocalRotation(), Yaw(11.25f * 2), 1e-5f);
}

// A clip's muscle clip and binding constant are stored with it; its range and the motion
// queries come from the muscle clip, and clearing the curves drops it.
TEST_F(AnimationClipTest, MuscleClipAndBindingsAreStoredWithTheClip)
{
    AnimationClip& source = MakeClip("muscle", false);
    kinetra::ClipMuscleConstant* muscle =
        kinetra::CreateClipMuscleConstant(source.GetMuscleClipAllocator(), 0);
    AnimationCurve line = ScalarLine(0, 1, 2);
    ClipCurveCompileInput input;
    input.curves = {&line};
    input.forms = {ClipCurveForm::kStreamed};
    input.sampleRate = 10.0f;
    std::vector<std::uint32_t> valueIndex;
    muscle->m_Clip.Set(CompileClipCurves(input, source.GetMuscleClipAllocator(), valueIndex));
    muscle->m_StartTime = 0.5f;
    muscle->m_StopTime = 2.5f;
    muscle->m_LoopTime = true;
    source.SetMuscleClip(muscle, 1024);
    GenericBinding binding;
    binding.path = 7;
    binding.attribute = 1;
    binding.typeID = 4;
    source.GetBindingConstant().genericBindings.PushBack(binding);
    source.ClipWasModified();
    EXPECT_EQ(source.GetRange(), std::make_pair(0.5f, 2.5f));

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    AnimationClip& read = MakeClip("read", false);
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    ASSERT_TRUE(read.HasMuscleClip());
    EXPECT_FLOAT_EQ(read.MuscleDuration(), 2.0f);
    EXPECT_TRUE(read.MuscleLoops());
    ASSERT_EQ(read.GetBindingConstant().genericBindings.size(), 1u);
    EXPECT_EQ(read.GetBindingConstant().genericBindings[0].path, 7u);
    EXPECT_EQ(read.GetBindingConstant().genericBindings[0].typeID, 4);

    read.ClearCurves();
    EXPECT_FALSE(read.HasMuscleClip());
    EXPECT_FLOAT_EQ(read.MuscleDuration(), 0.0f);
    EXPECT_TRUE(read.GetBindingConstant().genericBindings.empty());
}

// A binding of version 1 reads its class from "classID": -1 gives type id -1, a registered
// class its persistent id.
TEST_F(AnimationClipTest, OlderBindingsReadTheirClassId)
{
    StoredClipWithOldBindings stored;
    stored.constant.genericBindings.resize(2);
    stored.constant.genericBindings[1].classId.classId = Transform::s_TypeRecord.persistentTypeId;
    AnimationClip& clip = MakeClip("bindings", false);
    SafeReadStored(stored, clip);
    const dynamic_array<GenericBinding>& read = clip.GetBindingConstant().genericBindings;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].typeID, -1);
    EXPECT_EQ(read[0].path, 5u);
    EXPECT_EQ(read[1].typeID, Transform::s_TypeRecord.persistentTypeId);
}
