#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/AnimationSet.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <vector>

namespace
{
class AnimationSetBindingsTest : public LegacyAnimationTest
{
protected:
    // A clip whose muscle clip holds one curve per value of the bindings, in order; values
    // gives each curve's keys as (value at 0, value at 1), equal values making it constant.
    AnimationClip& ClipWith(const char* name, const std::vector<GenericBinding>& bindings,
                            const std::vector<std::pair<float, float>>& values)
    {
        AnimationClip& clip = MakeClip(name, false);
        std::vector<AnimationCurve> curves;
        for (const auto& [from, to] : values)
        {
            curves.push_back(from == to ? AnimationCurve() : ScalarLine(from, to, 1));
            if (from == to)
            {
                const Keyframe key{0, from, 0, 0};
                curves.back().AssignKeys(&key, &key + 1);
            }
        }
        ClipCurveCompileInput input;
        for (const AnimationCurve& curve : curves)
        {
            input.curves.push_back(&curve);
            input.forms.push_back(ClipCurveForm::kStreamed);
        }
        input.sampleRate = 10;
        kinetra::ClipMuscleConstant* muscle =
            kinetra::CreateClipMuscleConstant(clip.GetMuscleClipAllocator(), 0);
        std::vector<std::uint32_t> valueIndex;
        muscle->m_Clip.Set(CompileClipCurves(input, clip.GetMuscleClipAllocator(), valueIndex));
        clip.SetMuscleClip(muscle, 4096);
        for (const GenericBinding& binding : bindings)
            clip.GetBindingConstant().genericBindings.PushBack(binding);
        return clip;
    }
    static GenericBinding TransformChannel(std::uint32_t path, std::uint32_t attribute)
    {
        GenericBinding binding;
        binding.path = path;
        binding.attribute = attribute;
        binding.typeID = Transform::s_TypeRecord.persistentTypeId;
        return binding;
    }

    kinetra::memory::KinetraAllocator m_Allocator{kMemDefault};
};
} // namespace

// A position both clips hold at (1, 2, 3) is a constant Transform binding with that default;
// a second clip holding another value makes it animated, without default.
TEST_F(AnimationSetBindingsTest, ConstantTransformsKeepTheirDefaults)
{
    const GenericBinding position = TransformChannel(7, 1);
    AnimationClip& a = ClipWith("a", {position}, {{1, 1}, {2, 2}, {3, 3}});
    AnimationClip& same = ClipWith("same", {position}, {{1, 1}, {2, 2}, {3, 3}});
    AnimationClip& other = ClipWith("other", {position}, {{1, 1}, {2, 2}, {4, 4}});

    AnimationClip* constantPair[] = {&a, &same};
    AnimationSetBindings* bindings = AnimationSetBindings::Build(constantPair, 2, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->transformCount, 1u);
    EXPECT_EQ(bindings->animatedTransformCount, 0);
    ASSERT_EQ(bindings->defaultValueCount, 3u);
    EXPECT_FLOAT_EQ(bindings->defaultValues[2], 3);
    AnimationSetBindings::Destroy(bindings, m_Allocator);

    AnimationClip* differing[] = {&a, &other};
    bindings = AnimationSetBindings::Build(differing, 2, m_Allocator);
    EXPECT_EQ(bindings->animatedTransformCount, 1);
    EXPECT_EQ(bindings->defaultValueCount, 0u);
    AnimationSetBindings::Destroy(bindings, m_Allocator);
}

// A quaternion rotation in one clip and an Euler rotation of the same path in another share
// one rotation slot, each clip filling its own table; float bindings get generic slots and a
// clip without a muscle clip takes no part.
TEST_F(AnimationSetBindingsTest, RotationsShareOneSlot)
{
    AnimationClip& quaternion =
        ClipWith("q", {TransformChannel(9, 2)}, {{0, 1}, {0, 1}, {0, 1}, {1, 1}});
    GenericBinding euler = TransformChannel(9, 4);
    euler.customType = 14;
    GenericBinding weight;
    weight.attribute = 55;
    weight.typeID = 114;
    AnimationClip& eulers = ClipWith("e", {euler, weight}, {{0, 1}, {0, 1}, {0, 1}, {0, 2}});
    AnimationClip& plain = MakeClip("plain");
    AnimationClip* clips[] = {&quaternion, &eulers, &plain, nullptr};
    AnimationSetBindings* bindings = AnimationSetBindings::Build(clips, 4, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->transformCount, 1u);
    EXPECT_EQ(bindings->genericCount, 1u);
    const kinetra::AnimationSet& set = *bindings->animationSet;
    ASSERT_EQ(set.clipCount, 4u);
    EXPECT_EQ(set.clips[0].rotations[0], 0);
    EXPECT_EQ(set.clips[0].eulers[0], -1);
    EXPECT_EQ(set.clips[1].eulers[0], 0);
    EXPECT_EQ(set.clips[1].eulerOrders[0], 4);
    EXPECT_EQ(set.clips[1].floats[0], 3);
    EXPECT_EQ(set.clips[2].rotations, nullptr);
    EXPECT_EQ(set.clips[3].clip, nullptr);
    ASSERT_NE(set.values, nullptr);
    EXPECT_EQ(set.values->m_Count, 2u);
    AnimationSetBindings::Destroy(bindings, m_Allocator);
}
