#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Meshes/Renderers/SkinningPoseJobData.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

namespace
{
class AnimationModuleTest : public LegacyAnimationTest
{
};

// Stored Animation data of version 2, with the former name of the physics flag.
struct StoredAnimationV2
{
    static constexpr const char* kClass = "Animation";
    std::int32_t wrapMode = 2;
    bool playFixedFrameRate = true;
    bool onlyIfVisible = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(playFixedFrameRate, "m_PlayFixedFrameRate");
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        transfer.Align();
    }
};
} // namespace

TEST_F(AnimationModuleTest, StartAndShutdownPublishAndClearTheInterfaces)
{
    InitializeAnimationModule();
    EXPECT_NE(GetIAnimationInterface(), nullptr);
    EXPECT_NE(GetSkinningPoseJob(), nullptr);
    EXPECT_NE(GetIAnimationStateNetworkProviderInterface(), nullptr);
    CleanupAnimationModule();
    EXPECT_EQ(GetIAnimationInterface(), nullptr);
    EXPECT_EQ(GetSkinningPoseJob(), nullptr);
    CleanupAnimationModule();
    EXPECT_EQ(GetIAnimationInterface(), nullptr);
}

// The provider reads the states in the component's order and applies records through the
// states' own setters.
TEST_F(AnimationModuleTest, NetworkProviderReadsAndAppliesStateRecords)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProviderInterface();
    ASSERT_NE(provider, nullptr);
    GameObject& root = MakeObject("Net");
    Animation& animation = AnimationOf(root);
    for (const char* name : {"c", "b", "a"})
    {
        AnimationClip& clip = MakeClip(name);
        AddPosition(clip, "", Vector3f(), Vector3f(1, 0, 0), 2);
        clip.SetWrapMode(kWrapModeRepeat);
        animation.GetClips().push_back(PPtr<AnimationClip>(&clip));
    }
    ASSERT_EQ(provider->GetStateCount(animation), 3);
    AnimationState& second = *animation.GetStateAtIndex(1);
    second.SetEnabled(true);
    second.SetWeight(0.5f);
    second.SetTime(1.25f);
    AnimationStateNetworkRecord records[3];
    provider->GetStates(animation, records, 3);
    EXPECT_EQ(records[0].enabled, 0);
    EXPECT_EQ(records[1].enabled, 1);
    EXPECT_EQ(records[2].enabled, 0);
    EXPECT_FLOAT_EQ(records[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(records[1].time, 1.25f);

    records[2] = {1, 0.25f, 5.5f};
    provider->SetStates(animation, records, 3);
    AnimationState& third = *animation.GetStateAtIndex(2);
    EXPECT_TRUE(third.IsEnabled());
    EXPECT_FLOAT_EQ(third.GetWeight(), 0.25f);
    EXPECT_DOUBLE_EQ(third.GetTime(), 5.5);
    EXPECT_FLOAT_EQ(third.GetWrappedTime(), 1.5f);
}

// The component's fields survive a round trip; culling types 2 and 3 read as 1.
TEST_F(AnimationModuleTest, ComponentFieldsRoundTrip)
{
    GameObject& root = MakeObject("Stored");
    Animation& source = AnimationOf(root);
    AnimationClip& clip = MakeClip("clip");
    source.SetClip(&clip);
    source.GetClips().push_back(PPtr<AnimationClip>(&clip));
    source.SetWrapMode(kWrapModeMirror);
    source.SetPlayAutomatically(false);
    source.SetAnimatePhysics(true);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);

    GameObject& other = MakeObject("Read");
    Animation& target = AnimationOf(other);
    EXPECT_EQ(ReadObjectBytes(target, bytes), bytes.size());
    EXPECT_EQ(target.GetClip().GetInstanceID(), clip.GetInstanceID());
    EXPECT_EQ(target.GetClips().size(), 1u);
    EXPECT_EQ(target.GetWrapMode(), kWrapModeMirror);
    EXPECT_FALSE(target.GetPlayAutomatically());
    EXPECT_TRUE(target.GetAnimatePhysics());
    EXPECT_EQ(target.GetCullingType(), 0);
}

// Version 2 data: the former physics flag name and the visibility flag as the culling type.
TEST_F(AnimationModuleTest, OlderComponentDataIsConverted)
{
    StoredAnimationV2 stored;
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", StoredAnimationV2::kClass, &stored, 0);
        stored.Transfer(build);
        build.EndNode();
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(writer);
    stored.Transfer(write);
    ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());

    GameObject& root = MakeObject("Old");
    Animation& animation = AnimationOf(root);
    SafeReadObjectBytes(animation, tree, bytes);
    EXPECT_EQ(animation.GetWrapMode(), kWrapModeRepeat);
    EXPECT_TRUE(animation.GetAnimatePhysics());
    EXPECT_EQ(animation.GetCullingType(), 1);
}
