#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <string>

namespace
{
// Each property keeps its value in the slot registered as its extra data and records the
// object it was last handed.
struct Slot
{
    float value = 0;
    Object* target = nullptr;
};

float GetSlot(Object& target, void* extraData)
{
    Slot& slot = *static_cast<Slot*>(extraData);
    slot.target = &target;
    return slot.value;
}

void SetSlot(Object& target, void* extraData, float value)
{
    Slot& slot = *static_cast<Slot*>(extraData);
    slot.target = &target;
    slot.value = value;
}

class GenericPropertyBindingTest : public LegacyAnimationTest
{
protected:
    AnimationBindingCache& Cache() { return *AnimationBindingCache::Instance(); }
};
} // namespace

TEST(GenericPropertyBinding, NamesBindByTheirHashOnlyWhenRegistered)
{
    GenericPropertyBinding table;
    Slot width;
    ASSERT_TRUE(table.Register("m_Parameters.widthMultiplier", &width, GetSlot, SetSlot));

    GenericBinding binding;
    EXPECT_FALSE(table.GenerateBinding("m_Unregistered", false, binding));
    EXPECT_EQ(binding.attribute, 0u);
    EXPECT_FALSE(table.GenerateBinding("m_Parameters.widthMultiplier", true, binding));
    ASSERT_TRUE(table.GenerateBinding("m_Parameters.widthMultiplier", false, binding));
    EXPECT_EQ(binding.attribute, BindingPathHash("m_Parameters.widthMultiplier"));
    EXPECT_EQ(table.BindingValueType(binding), &kAnimationFloatValueType);
}

TEST(GenericPropertyBinding, TheTableHoldsSixteenProperties)
{
    GenericPropertyBinding table;
    Slot slots[GenericPropertyBinding::kMaxProperties + 1];
    for (std::uint32_t i = 0; i < GenericPropertyBinding::kMaxProperties; ++i)
        EXPECT_TRUE(table.Register(("p" + std::to_string(i)).c_str(), &slots[i], GetSlot, SetSlot));
    EXPECT_FALSE(table.Register("p16", &slots[16], GetSlot, SetSlot));
    EXPECT_EQ(table.Count(), GenericPropertyBinding::kMaxProperties);
    EXPECT_EQ(table.IndexOf(BindingPathHash("p16")), -1);
    EXPECT_EQ(table.IndexOf(BindingPathHash("p15")), 15);
}

// Two properties of one class, registered as a custom binding: the cache generates both, each
// bound curve reads and writes its own property on the component, and the legacy component
// animates both through them.
TEST_F(GenericPropertyBindingTest, EachBoundCurveReachesItsOwnProperty)
{
    GenericPropertyBinding table;
    Slot spin;
    Slot tilt;
    ASSERT_TRUE(table.Register("m_Spin", &spin, GetSlot, SetSlot));
    ASSERT_TRUE(table.Register("m_Tilt", &tilt, GetSlot, SetSlot));
    Cache().RegisterCustomBinding(Animation::s_TypeRecord, 27, &table);

    GameObject& root = MakeObject("Spinner");
    EXPECT_NE(Cache().CreateGenericBinding("", &Animation::s_TypeRecord, 0, "m_Unregistered", false)
                  .customType,
              27);
    const GenericBinding tiltBinding =
        Cache().CreateGenericBinding("", &Animation::s_TypeRecord, 0, "m_Tilt", false);
    EXPECT_EQ(tiltBinding.customType, 27);
    BoundCurve bound;
    ASSERT_EQ(Cache().BindFloatCurve(tiltBinding, TransformOf(root), bound),
              &MessageParameterTypes::Float);
    EXPECT_EQ(bound.propertyId, 1);
    tilt.value = 3;
    EXPECT_FLOAT_EQ(AnimationBindingCache::GetFloatValue(bound), 3.0f);
    EXPECT_EQ(tilt.target, &AnimationOf(root));
    AnimationBindingCache::SetFloatValue(bound, 7);
    EXPECT_FLOAT_EQ(tilt.value, 7.0f);
    EXPECT_FLOAT_EQ(spin.value, 0.0f);

    GenericBinding reference = tiltBinding;
    reference.isPPtrCurve = 1;
    BoundCurve refused;
    EXPECT_EQ(table.BindValue(AnimationOf(root), reference, refused), nullptr);
    GenericBinding unknown = tiltBinding;
    unknown.attribute = BindingPathHash("m_Unregistered");
    EXPECT_EQ(table.BindValue(AnimationOf(root), unknown, refused), nullptr);
    EXPECT_EQ(refused.handler, nullptr);

    AnimationClip& clip = MakeClip("spin");
    AddClassCurve(clip, Animation::s_TypeRecord, "m_Spin", ScalarLine(0, 2, 1));
    AddClassCurve(clip, Animation::s_TypeRecord, "m_Tilt", ScalarLine(10, 6, 1));
    clip.SetWrapMode(kWrapModeClampHold);
    clip.ClipWasModified();
    Animation& animation = Animated(root, {&clip});
    animation.Play("spin", kPlayModeSameLayer);
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(spin.value, 0.5f, 1e-5f);
    EXPECT_NEAR(tilt.value, 9.0f, 1e-5f);
    Cache().RegisterCustomBinding(Animation::s_TypeRecord, 27, nullptr);
}
