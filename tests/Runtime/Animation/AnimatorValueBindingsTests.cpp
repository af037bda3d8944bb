#include "Runtime/Animation/AnimatorValueBindings.h"

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Web/Crc32.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <cstring>

namespace
{
std::uint32_t Crc(const char* text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text, std::strlen(text)));
}

// Values: the root's position, Hips' rotation, Tail's scale and position, and one path that no
// transform has. The avatar's skeleton is the root, Hips and Tail; the humanoid drives Hips.
class AnimatorValueBindingsTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        const kinetra::ValueConstant entries[] = {{0, kinetra::kPositionValueType, 0},
                                                  {Crc("Hips"), kinetra::kQuaternionValueType, 0},
                                                  {Crc("Tail"), kinetra::kScaleValueType, 0},
                                                  {Crc("Tail"), kinetra::kPositionValueType, 1},
                                                  {Crc("Missing"), kinetra::kPositionValueType, 2}};
        valueConstant = kinetra::CloneValueArrayConstant(entries, 5, allocator);
        values = kinetra::CreateValueArray(*valueConstant, allocator);
        values->m_PositionValues[0] = {1.0f, 0.0f, 0.0f, 0.0f};
        values->m_PositionValues[1] = {0.0f, 2.0f, 0.0f, 0.0f};
        values->m_QuaternionValues[0] = {0.0f, 1.0f, 0.0f, 0.0f};
        values->m_ScaleValues[0] = {3.0f, 3.0f, 3.0f, 0.0f};
        skeleton = kinetra::CreateSkeleton(3, 0, allocator);
        const char* paths[] = {"", "Hips", "Tail"};
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            skeleton->m_Node[i].m_ParentId = static_cast<std::int32_t>(i) - 1;
            skeleton->m_ID[i] = i == 0 ? 0 : Crc(paths[i]);
        }
        humanSkeleton = kinetra::CreateSkeleton(1, 0, allocator);
        human.m_Skeleton.Set(humanSkeleton);
        constant.m_AvatarSkeleton.Set(skeleton);
        constant.m_Human.Set(&human);
        constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
        constant.m_HumanSkeletonReverseIndexCount = 3;
    }
    void TearDown() override
    {
        human.m_Skeleton.Set(nullptr);
        constant.m_AvatarSkeleton.Set(nullptr);
        constant.m_Human.Set(nullptr);
        constant.m_HumanSkeletonReverseIndexArray.Set(nullptr);
        kinetra::DestroySkeleton(skeleton, allocator);
        kinetra::DestroySkeleton(humanSkeleton, allocator);
        kinetra::DestroyValueArray(values, allocator);
        kinetra::DestroyValueArrayConstant(valueConstant, allocator);
        LegacyAnimationTest::TearDown();
    }

    kinetra::memory::KinetraAllocator allocator{kMemAnimation};
    kinetra::ValueArrayConstant* valueConstant = nullptr;
    kinetra::ValueArray* values = nullptr;
    kinetra::Skeleton* skeleton = nullptr;
    kinetra::Skeleton* humanSkeleton = nullptr;
    kinetra::Human human;
    kinetra::AvatarConstant constant;
    std::int32_t reverse[3] = {-1, 1, -1};
};

TEST_F(AnimatorValueBindingsTest, TransformValuesReachTheirTransformsExceptHumanoidBones)
{
    GameObject& character = MakeObject("Character", false);
    GameObject& hips = MakeChild(character, "Hips");
    GameObject& tail = MakeChild(character, "Tail");

    AnimatorValueBindings* bindings = BindAnimatorValues(*valueConstant, TransformOf(character), constant, allocator);
    ASSERT_EQ(bindings->transformCount, 5u);
    EXPECT_EQ(bindings->transforms[0].target, &TransformOf(character));
    EXPECT_EQ(bindings->transforms[1].target, nullptr) << "the humanoid drives Hips";
    EXPECT_EQ(bindings->transforms[2].target, &TransformOf(tail));
    EXPECT_EQ(bindings->transforms[4].target, nullptr) << "no transform on the path";
    EXPECT_EQ(bindings->changeFlags, 11);
    EXPECT_EQ(bindings->rootPositionIndex, 0);
    EXPECT_EQ(bindings->rootRotationIndex, -1);
    EXPECT_TRUE(HasRootTransformBindings(*bindings, false));
    EXPECT_FALSE(HasRootTransformBindings(*bindings, true));
    EXPECT_EQ(bindings->nodeValueIndices[3 * 1 + 1], 0) << "Hips' rotation still feeds the skeleton";
    EXPECT_EQ(bindings->nodeValueIndices[3 * 2 + 0], 1);

    WriteTransformValues(*bindings, *values, TransformOf(character));
    EXPECT_EQ(TransformOf(tail).LocalPosition().y, 2.0f);
    EXPECT_EQ(TransformOf(tail).LocalScale().x, 3.0f);
    EXPECT_EQ(TransformOf(hips).LocalRotation().w, 1.0f);
    EXPECT_EQ(TransformOf(character).LocalPosition().x, 0.0f) << "the root is written on its own";
    WriteRootTransformValues(*bindings, *values, TransformOf(character), true);
    EXPECT_EQ(TransformOf(character).LocalPosition().x, 0.0f);
    WriteRootTransformValues(*bindings, *values, TransformOf(character), false);
    EXPECT_EQ(TransformOf(character).LocalPosition().x, 1.0f);

    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseFromAnimatorValues(*bindings, *values, *pose);
    EXPECT_EQ(pose->m_X[1].q.y, 1.0f);
    EXPECT_EQ(pose->m_X[2].s.x, 3.0f);
    EXPECT_EQ(pose->m_X[1].t.y, 0.0f) << "not animated: kept";
    kinetra::DestroySkeletonPose(pose, allocator);
    DestroyAnimatorValueBindings(bindings, allocator);
}
} // namespace

namespace
{
// An object with float fields that counts how often it is told to re-apply its data.
class Reapplied final : public Object
{
public:
    Reapplied() : Object(kMemDefault) {}
    void ActivateAfterLoad(std::int32_t awakeMode) override
    {
        ++reapplied;
        mode = awakeMode;
    }
    float fields[3] = {};
    int reapplied = 0;
    std::int32_t mode = 0;
};
} // namespace

// Three values written to one object and then one to another re-apply each object once; values
// that are already there re-apply nothing; an unbound curve keeps its slot and is skipped.
TEST_F(AnimatorValueBindingsTest, WrittenFloatsReapplyEachChangedObjectOnce)
{
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    Reapplied renderer, light;
    BoundCurve curves[5];
    for (int i = 0; i < 3; ++i)
        curves[i] = {&renderer.fields[i], kBindFloat, nullptr, &renderer};
    curves[4] = {&light.fields[0], kBindFloat, nullptr, &light};
    AnimatorValueBindings bindings;
    bindings.floatCount = 5;
    bindings.floats = curves;
    kinetra::ValueArrayConstant* constant =
        kinetra::CreateValueArrayConstant(kinetra::kFloatValueType, 5, allocator);
    for (std::uint32_t i = 0; i < 5; ++i)
        constant->m_ValueArray[i] = {i + 1, kinetra::kFloatValueType, i};
    kinetra::ValueArray* values = kinetra::CreateValueArray(*constant, allocator);
    for (std::uint32_t i = 0; i < 5; ++i)
        values->m_FloatValues[i] = float(i + 1);

    WriteFloatValues(bindings, *values);
    EXPECT_EQ(renderer.reapplied, 1);
    EXPECT_EQ(renderer.mode, 16);
    EXPECT_EQ(light.reapplied, 1);
    EXPECT_FLOAT_EQ(renderer.fields[2], 3.0f);
    EXPECT_FLOAT_EQ(light.fields[0], 5.0f);
    WriteFloatValues(bindings, *values);
    EXPECT_EQ(renderer.reapplied, 1);
    EXPECT_EQ(light.reapplied, 1);

    kinetra::DestroyValueArray(values, allocator);
    kinetra::DestroyValueArrayConstant(constant, allocator);
}
