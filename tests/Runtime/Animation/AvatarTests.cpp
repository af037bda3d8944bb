#include "LegacyAnimationFixture.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

namespace
{
using namespace kinetra;

constexpr std::uint32_t kHumanNodes = 20;

class AvatarTest : public LegacyAnimationTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Assets)
            DeleteObjectAndFree(object);
        LegacyAnimationTest::TearDown();
    }

    template <class T>
    T& Make(const char* name)
    {
        auto* object = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        object->SetName(name);
        m_Assets.push_back(object);
        return *object;
    }

    // A chain of nodes with ids base + i.
    static Skeleton* Chain(std::uint32_t count, std::uint32_t idBase, memory::Allocator& allocator)
    {
        Skeleton* skeleton = CreateSkeleton(count, 0, allocator);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            skeleton->m_Node[i].m_ParentId = static_cast<std::int32_t>(i) - 1;
            skeleton->m_ID[i] = idBase + i;
        }
        return skeleton;
    }

    // An avatar of 20 nodes, all of them in the human skeleton too; human bone b sits on node b
    // for the first 20 bones, the toes, eyes and jaw are unmapped.
    Avatar& HumanAvatar(const char* name)
    {
        Avatar& avatar = Make<Avatar>(name);
        memory::Allocator& allocator = avatar.GetBlobAllocator();
        AvatarConstant& constant = avatar.GetOrCreateAvatarConstant();
        Skeleton* skeleton = Chain(20, 100, allocator);
        constant.m_AvatarSkeleton.Set(skeleton);
        constant.m_AvatarSkeletonPose.Set(CreateSkeletonPose(*skeleton, allocator));
        constant.m_DefaultPose.Set(CreateSkeletonPose(*skeleton, allocator));
        Human* human = NewBlobPart<Human>(allocator);
        human->m_Skeleton.Set(Chain(kHumanNodes, 100, allocator));
        human->m_SkeletonPose.Set(CreateSkeletonPose(*human->m_Skeleton, allocator));
        for (int bone = 0; bone < static_cast<int>(kHumanNodes); ++bone)
            human->m_HumanBoneIndex[bone] = bone;
        constant.m_Human.Set(human);
        avatar.GetTOS()[7] = "Hips/Spine";
        return avatar;
    }

    std::vector<Object*> m_Assets;
};

TEST_F(AvatarTest, AHumanAvatarSurvivesEveryRead)
{
    Avatar& source = HumanAvatar("source");
    ASSERT_TRUE(source.IsHuman());
    source.CheckConsistency();
    ASSERT_EQ(source.GetAvatarConstant()->m_HumanSkeletonIndexCount, kHumanNodes);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);

    Avatar& plain = Make<Avatar>("plain");
    EXPECT_EQ(ReadObjectBytes(plain, bytes), bytes.size());
    TypeTree tree;
    GenerateTypeTree(source, tree, 0);
    Avatar& guided = Make<Avatar>("guided");
    SafeReadObjectBytes(guided, tree, bytes);

    for (Avatar* read : {&plain, &guided})
    {
        ASSERT_NE(read->GetAvatarConstant(), nullptr);
        const AvatarConstant& constant = *read->GetAvatarConstant();
        EXPECT_TRUE(read->IsHuman());
        EXPECT_EQ(constant.m_AvatarSkeleton->m_Count, 20u);
        EXPECT_EQ(constant.m_AvatarSkeleton->m_ID[19], 119u);
        EXPECT_EQ(constant.m_Human->m_HumanBoneIndex[19], 19);
        EXPECT_EQ(constant.m_Human->m_HumanBoneIndex[20], -1);
        EXPECT_EQ(constant.m_HumanSkeletonIndexArray[15], 15);
        EXPECT_EQ(constant.m_RootMotionBoneIndex, -1);
        EXPECT_EQ(read->GetTOS().at(7), "Hips/Spine");
    }
}

TEST_F(AvatarTest, AnEmptyAvatarWritesADefaultBlobThatIsNotHuman)
{
    Avatar& empty = Make<Avatar>("empty");
    EXPECT_EQ(empty.GetAvatarConstant(), nullptr);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(empty);
    ASSERT_NE(empty.GetAvatarConstant(), nullptr) << "writing keeps the default blob";
    EXPECT_EQ(empty.GetAvatarConstant()->m_RootMotionBoneIndex, -1);
    Avatar& read = Make<Avatar>("read");
    ReadObjectBytes(read, bytes);
    ASSERT_NE(read.GetAvatarConstant(), nullptr);
    EXPECT_NE(read.GetAvatarConstant()->m_Human.Get(), nullptr) << "a default human is written";
    EXPECT_FALSE(read.IsHuman()) << "its skeleton is empty";
}

TEST_F(AvatarTest, UnusableBoneMapsAreNotHuman)
{
    struct Case
    {
        int bone;
        std::int32_t node;
        const char* message;
    };
    const Case cases[] = {
        {0, -1, "Avatar 'rig' is not human: a required bone is not mapped (Hips)"},
        {11, 99, "Avatar 'rig' is not human: a bone is mapped outside the human skeleton (Head)"},
        {10, 3, "Avatar 'rig' is not human: two bones are mapped to one node (Neck)"},
    };
    for (const Case& c : cases)
    {
        Avatar& avatar = HumanAvatar("rig");
        const_cast<Human&>(*avatar.GetAvatarConstant()->m_Human).m_HumanBoneIndex[c.bone] = c.node;
        EXPECT_FALSE(avatar.IsHuman()) << c.message;
        ScopedLogCapture capture;
        avatar.CheckConsistency();
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }
}

TEST_F(AvatarTest, ConsistencyRebuildsTheHumanIndexOnlyWhenItsLengthIsWrong)
{
    Avatar& avatar = HumanAvatar("rig");
    AvatarConstant& constant = const_cast<AvatarConstant&>(*avatar.GetAvatarConstant());
    constant.m_Human->m_Skeleton->m_ID[4] = 999; // not in the avatar skeleton
    avatar.CheckConsistency();
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, kHumanNodes);
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[4], -1);
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[5], 5);
    constant.m_HumanSkeletonIndexArray[5] = 77; // stale, but of the right length
    avatar.CheckConsistency();
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[5], 77);
}

TEST_F(AvatarTest, OldDataUpgradesStayInsideTheStoredArrays)
{
    Avatar& avatar = HumanAvatar("rig");
    memory::Allocator& allocator = avatar.GetBlobAllocator();
    AvatarConstant& constant = const_cast<AvatarConstant&>(*avatar.GetAvatarConstant());
    constant.m_RootMotionBoneIndex = 3;
    BuildRootMotionFromAvatarSkeleton(constant, allocator);
    ASSERT_EQ(constant.m_RootMotionSkeletonIndexCount, 20u);
    EXPECT_EQ(constant.m_RootMotionSkeleton->m_Count, 20u);
    EXPECT_EQ(constant.m_RootMotionSkeletonIndexArray[19], 19);

    // A stored index shorter than the human skeleton, with an entry past the avatar nodes.
    std::int32_t shortIndex[3] = {2, 50, 0};
    constant.m_HumanSkeletonIndexArray.Set(shortIndex);
    constant.m_HumanSkeletonIndexCount = 3;
    BuildHumanReverseIndex(constant, allocator);
    ASSERT_EQ(constant.m_HumanSkeletonReverseIndexCount, 20u);
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[2], 0);
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[0], 2);
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[1], -1);
    constant.m_HumanSkeletonIndexArray.Set(nullptr);
    constant.m_HumanSkeletonIndexCount = 0;
}

// A mask stored under the former field names, with a body-part list of another length.
struct StoredOldMask
{
    static constexpr const char* kClass = "AvatarMask";
    struct Element
    {
        basic_string path;
        float weight = 0.0f;
        static const char* TypeName() { return "TransformMaskElement"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(path, "path");
            transfer.Transfer(weight, "weight");
        }
    };
    basic_string name = "old";
    dynamic_array<std::uint32_t> mask{kMemTest};
    dynamic_array<Element> elements{kMemTest};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(mask, "m_Mask");
        transfer.Transfer(elements, "elements");
    }
};

TEST_F(AvatarTest, MasksLoadOlderFieldNamesAndKeepTheirStoredLength)
{
    StoredOldMask stored;
    stored.mask.Resize(5, true);
    for (std::uint32_t i = 0; i < 5; ++i)
        stored.mask[i] = i % 2;
    stored.elements.Resize(2, true);
    stored.elements[0].path = "Hips";
    stored.elements[0].weight = 1.0f;
    stored.elements[1].path = "Hips/Spine";
    stored.elements[1].weight = 0.25f;
    AvatarMask& mask = Make<AvatarMask>("target");
    SafeReadStored(stored, mask);
    ASSERT_EQ(mask.GetElements().size(), 2u);
    EXPECT_EQ(mask.GetElements()[1].m_Path, "Hips/Spine");
    EXPECT_EQ(mask.GetElements()[1].m_Weight, 0.25f);
    EXPECT_EQ(mask.GetBodyParts().size(), 5u);
    EXPECT_TRUE(mask.GetBodyPartEnabled(1));
    EXPECT_FALSE(mask.GetBodyPartEnabled(12)) << "past the stored entries";

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(mask);
    AvatarMask& copy = Make<AvatarMask>("copy");
    EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
    EXPECT_EQ(copy.GetElements()[0].m_Path, "Hips");

    mask.ResetToDefaults();
    EXPECT_EQ(mask.GetBodyParts().size(), 13u);
    EXPECT_TRUE(mask.GetBodyPartEnabled(12));
    EXPECT_TRUE(mask.GetElements().empty());
}
} // namespace
