#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <string>

namespace
{
// A handler of one made-up property, "m_Spin", of the Animation class.
class SpinBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(Object*) const override { return m_Value; }
    void SetFloatValue(Object*, float value) const override { m_Value = value; }
    void SetObjectReferenceValue(Object*, std::int32_t) const override {}
    std::int32_t GetObjectReferenceValue(Object*) const override { return 0; }
    bool GenerateBinding(const std::string& attributePath, bool, GenericBinding&) const override
    {
        return attributePath == "m_Spin";
    }
    const AnimationValueType* BindingValueType(const GenericBinding&) const override
    {
        return &kAnimationFloatValueType;
    }
    std::string AttributeNameForPath(const std::string& path) const override { return path; }
    std::string AttributeName() const override { return "m_Spin"; }
    const TypeRecord* BindValue(Object&, const GenericBinding&, BoundCurve&) const override
    {
        return &MessageParameterTypes::Float;
    }

    mutable float m_Value = 0;
};

class AnimationBindingCacheTest : public LegacyAnimationTest
{
protected:
    AnimationBindingCache& Cache() { return *AnimationBindingCache::Instance(); }
    const TypeRecord* Bind(Transform& transform, const TypeRecord& type, const char* attribute,
                           BoundCurve& bound)
    {
        const GenericBinding binding =
            Cache().CreateGenericBinding("", &type, 0, attribute, false);
        return Cache().BindFloatCurve(binding, transform, bound);
    }
};
} // namespace

// Native fields bind by the CRC-32 of their path: bools as kind 6 (stored as 0 or 1 by the
// ±0.001 rule), fields of other types and unknown names not at all.
TEST_F(AnimationBindingCacheTest, NativeFieldsBindByTheirPaths)
{
    ASSERT_NE(AnimationBindingCache::Instance(), nullptr);
    GameObject& root = MakeObject("Fields");
    BoundCurve bound;
    EXPECT_EQ(Bind(TransformOf(root), Animation::s_TypeRecord, "m_PlayAutomatically", bound),
              &MessageParameterTypes::Bool);
    EXPECT_EQ(bound.kind, kBindFloatToBool);
    EXPECT_EQ(bound.targetObject, &AnimationOf(root));
    EXPECT_FLOAT_EQ(AnimationBindingCache::GetFloatValue(bound), 1.0f);
    EXPECT_TRUE(AnimationBindingCache::SetFloatValue(bound, 0.0005f));
    EXPECT_FALSE(AnimationOf(root).GetPlayAutomatically());
    EXPECT_TRUE(AnimationBindingCache::SetFloatValue(bound, -0.5f));
    EXPECT_TRUE(AnimationOf(root).GetPlayAutomatically());

    for (const char* refused : {"m_WrapMode", "m_NoSuchField"})
    {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Bind(TransformOf(root), Animation::s_TypeRecord, refused, bound), nullptr);
        EXPECT_EQ(bound.kind, kUnbound);
    }
}

// The active flag binds on a child, not on the root.
TEST_F(AnimationBindingCacheTest, ActiveFlagBindsBelowTheRootOnly)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeChild(root, "Child");
    BoundCurve bound;
    EXPECT_EQ(Bind(TransformOf(root), GameObject::s_TypeRecord, "m_IsActive", bound), nullptr);
    EXPECT_EQ(Bind(TransformOf(child), GameObject::s_TypeRecord, "m_IsActive", bound),
              &MessageParameterTypes::Bool);
    EXPECT_EQ(bound.kind, kBindGameObjectActive);
    AnimationBindingCache::SetFloatValue(bound, 0);
    EXPECT_FALSE(child.IsActive());
    EXPECT_FLOAT_EQ(AnimationBindingCache::GetFloatValue(bound), 0.0f);
}

// A registered handler takes the attributes it accepts under its custom index, and the legacy
// component writes them through it.
TEST_F(AnimationBindingCacheTest, CustomHandlersBindTheirAttributes)
{
    SpinBinding spin;
    Cache().RegisterCustomBinding(Animation::s_TypeRecord, 24, &spin);
    const GenericBinding binding =
        Cache().CreateGenericBinding("", &Animation::s_TypeRecord, 0, "m_Spin", false);
    EXPECT_EQ(binding.customType, 24);

    GameObject& root = MakeObject("Spinner");
    AnimationClip& clip = MakeClip("spin");
    AddClassCurve(clip, Animation::s_TypeRecord, "m_Spin", ScalarLine(0, 2, 1));
    clip.SetWrapMode(kWrapModeClampHold);
    clip.ClipWasModified();
    Animation& animation = Animated(root, {&clip});
    animation.Play("spin", kPlayModeSameLayer);
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(spin.m_Value, 0.5f, 1e-5f);
    Cache().RegisterCustomBinding(Animation::s_TypeRecord, 24, nullptr);
}

// Bindings registered through the module interface reach the cache, also those registered
// before the cache was made.
TEST_F(AnimationBindingCacheTest, ModuleRegistrationsReachTheCache)
{
    SpinBinding spin;
    InitializeAnimationModule();
    AnimationBindingCache::Destroy();
    GetIAnimationInterface()->RegisterBinding(Animation::s_TypeRecord, 25, &spin);
    AnimationBindingCache::Create();
    EXPECT_EQ(Cache().CreateGenericBinding("", &Animation::s_TypeRecord, 0, "m_Spin", false).customType,
              25);
    CleanupAnimationModule();
}
