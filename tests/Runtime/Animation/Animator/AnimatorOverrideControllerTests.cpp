#include "AnimatorControllerFixture.h"

#include "Runtime/Animation/AnimatorMessages.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Animation/SingleClipController.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

namespace
{
using namespace kinetra;

// A base controller whose states play idle, run and run again; a user that counts what it hears.
class OverrideControllerTest : public AnimatorControllerTest
{
protected:
    void SetUp() override
    {
        AnimatorControllerTest::SetUp();
        idle = &MakeClip("idle", false);
        run = &MakeClip("run", false);
        sprint = &MakeClip("sprint", false);
        AnimatorControllerDescription description;
        AnimatorLayerDescription layer;
        layer.states = {State("Idle", 0), State("Run", 1), State("RunToo", 2)};
        description.layers.push_back(layer);
        description.clips = {idle->GetInstanceID(), run->GetInstanceID(), run->GetInstanceID()};
        base = &MakeController("base", description);
        override = &MakeAsset<AnimatorOverrideController>("override");
        override->SetController(base->GetInstanceID());
        user = &MakeAsset<AnimatorController>("user");
        override->GetControllerUsers().AddUser(*user);
        s_Heard.clear();
        MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
        registry.RegisterHandler(AnimatorController::s_TypeRecord, kOnDidModifyAnimatorController,
                                 [](Object*, std::int32_t, MessageData&) { s_Heard.push_back("controller"); }, nullptr);
        registry.RegisterHandler(AnimatorController::s_TypeRecord, kOnDidModifyOverrideClip,
                                 [](Object*, std::int32_t, MessageData&) { s_Heard.push_back("clip"); }, nullptr);
        registry.BuildHandledBits();
    }

    std::vector<std::int32_t> Ids(std::initializer_list<const AnimationClip*> clips)
    {
        std::vector<std::int32_t> ids;
        for (const AnimationClip* clip : clips)
            ids.push_back(clip->GetInstanceID());
        return ids;
    }

    static inline std::vector<std::string> s_Heard;
    AnimationClip* idle = nullptr;
    AnimationClip* run = nullptr;
    AnimationClip* sprint = nullptr;
    AnimatorController* base = nullptr;
    AnimatorOverrideController* override = nullptr;
    AnimatorController* user = nullptr;
};

TEST_F(OverrideControllerTest, OverridesReplaceEveryUseOfTheClipAndAreWatchedOnce)
{
    override->SetClipByName("run", sprint->GetInstanceID());
    EXPECT_EQ(s_Heard, std::vector<std::string>{"clip"});
    EXPECT_EQ(override->GetAnimationClips(), Ids({idle, sprint, sprint}));
    override->BuildBindings();
    EXPECT_NE(override->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(override->GetClipUsers().Size(), 1u) << "only the override clip, once";
    EXPECT_EQ(override->GetControllerConstant(), base->GetControllerConstant());
    EXPECT_EQ(override->StringFromID(AnimatorNameHash("Idle")), "Idle");

    // The override clip changing reaches the override controller's users.
    s_Heard.clear();
    sprint->ClipWasModified();
    EXPECT_EQ(s_Heard, std::vector<std::string>{"controller"});
    // So does the base controller changing.
    s_Heard.clear();
    base->NotifyUsersOfChange();
    EXPECT_EQ(s_Heard, std::vector<std::string>{"controller"});
}

TEST_F(OverrideControllerTest, ADestroyedOverrideFallsBackToTheOriginal)
{
    AnimationClip& gone = MakeClip("gone", false);
    override->SetClipByName("run", gone.GetInstanceID());
    const std::int32_t goneId = gone.GetInstanceID();
    m_Clips.pop_back();
    DeleteObjectAndFree(&gone);
    override->ClearCaches();
    EXPECT_EQ(override->GetAnimationClips(), Ids({idle, run, run}));
    EXPECT_EQ(override->GetClipByName("run", true), run->GetInstanceID());
    EXPECT_EQ(override->GetClipByName("run", false), goneId) << "the stored pair as it is";
}

TEST_F(OverrideControllerTest, RefusalsChangeNothingAndSendNothing)
{
    s_Heard.clear();
    override->SetClipByName("walk", sprint->GetInstanceID());
    EXPECT_TRUE(override->GetClips().empty());
    override->SetController(base->GetInstanceID());
    EXPECT_TRUE(s_Heard.empty()) << "the same base";

    AnimatorOverrideController& other = MakeAsset<AnimatorOverrideController>("other");
    ScopedLogCapture log;
    override->SetController(other.GetInstanceID());
    EXPECT_TRUE(log.Contains("Cannot nest AnimatorOverrideController 'other' with 'override'."));
    EXPECT_EQ(override->GetController(), base->GetInstanceID());
    EXPECT_TRUE(s_Heard.empty());

    other.SetController(override->GetInstanceID());
    EXPECT_EQ(AnimatorOverrideController::BaseMostController(override), base);

    // A null pair and a duplicate entry for one original: the first pair decides.
    override->GetClips().push_back({0, 0});
    override->GetClips().push_back({run->GetInstanceID(), sprint->GetInstanceID()});
    override->GetClips().push_back({run->GetInstanceID(), idle->GetInstanceID()});
    override->ClearCaches();
    EXPECT_EQ(override->GetAnimationClips(), Ids({idle, sprint, sprint}));
}

TEST_F(OverrideControllerTest, PairsSurviveTheReadsAndWithoutABaseTheyAreDropped)
{
    override->SetClipByName("run", sprint->GetInstanceID());
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*override);
    TypeTree tree;
    GenerateTypeTree(*override, tree, 0);
    AnimatorOverrideController& plain = MakeAsset<AnimatorOverrideController>("plain");
    ReadObjectBytes(plain, bytes);
    AnimatorOverrideController& guided = MakeAsset<AnimatorOverrideController>("guided");
    SafeReadObjectBytes(guided, tree, bytes);
    for (AnimatorOverrideController* read : {&plain, &guided})
    {
        EXPECT_EQ(read->GetController(), base->GetInstanceID());
        ASSERT_EQ(read->GetClips().size(), 1u);
        EXPECT_EQ(read->GetClips()[0].m_OverrideClip, sprint->GetInstanceID());
    }
    plain.SetController(0);
    plain.BuildBindings();
    EXPECT_TRUE(plain.GetClips().empty());
    EXPECT_EQ(plain.GetAnimationSetBindings(), nullptr);
}

TEST_F(OverrideControllerTest, TheSingleClipControllerPlaysOneClipWithTheAnimatorsParameters)
{
    AnimatorControllerDescription description;
    description.parameters = {Float("Speed", 0.75f)};
    description.layers.push_back({});
    description.layers[0].states.push_back(State("Idle", 0));
    AnimatorController& withParameters = MakeController("params", description);
    memory::KinetraAllocator allocator(kMemAnimation);
    for (const ControllerConstant* source : {withParameters.GetControllerConstant(),
                                             static_cast<const ControllerConstant*>(nullptr)})
    {
        ControllerConstant* constant = BuildSingleClipController("Idle", source, allocator);
        ASSERT_EQ(constant->m_LayerCount, 1u);
        const StateConstant& state = *constant->m_StateMachineArray[0]->m_StateConstantArray[0];
        EXPECT_EQ(state.m_NameID, AnimatorNameHash("Idle"));
        EXPECT_EQ(state.m_PathID, state.m_NameID);
        EXPECT_EQ(state.m_FullPathID, state.m_NameID);
        EXPECT_TRUE(state.m_Loop);
        EXPECT_EQ(state.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID, 0u);
        if (source != nullptr)
        {
            ASSERT_EQ(constant->m_Values->m_Count, 1u);
            EXPECT_EQ(constant->m_DefaultValues->m_FloatValues[0], 0.75f);
        }
        else
            EXPECT_EQ(constant->m_Values->m_Count, 0u);
        DestroySingleClipController(constant, allocator);
    }
}
} // namespace
