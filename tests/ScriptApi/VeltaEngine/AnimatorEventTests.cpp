#include "Platform/Quenix/Describe.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Game
{
std::vector<int>& StepsHeard()
{
    static std::vector<int> steps;
    return steps;
}

// Hears the walk clip's "Step" events with their integer.
class StepListener : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(StepListener, VeltaEngine::QuenixBehaviour);

public:
    void Step(std::int32_t foot) { StepsHeard().push_back(foot); }
};
const Quenix::ClassInfo& StepListener::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&StepListener::Step>("Step")};
    static const ClassInfo info = DescribeClass<StepListener>("", "StepListener", methods);
    return info;
}
} // namespace Game

namespace
{
constexpr float kFrame = 0.125f; // exact in binary, so the clip times add up exactly

// A "walker" whose Animator plays a looping one-second walk with "Step" events at 0.25 (left
// foot, 1) and 0.75 (right foot, 2), heard by a script on the walker.
class AnimatorEventTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override
    {
        RegisterAnimationClasses();
        RegisterQuenixClasses();
    }
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        InitializeAnimationModule();
        Game::StepsHeard().clear();
        walk = static_cast<AnimationClip*>(
            ProduceObject(AnimationClip::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        walk->SetLegacy(false);
        Vector3Curve hips;
        const KeyframeVec3 keys[] = {{0, Vector3f(0, 1, 0), {}, {}}, {1, Vector3f(0, 1, 1), {}, {}}};
        hips.curve.AssignKeys(keys, keys + 2);
        hips.path = "hips";
        walk->GetPositionCurves().push_back(hips);
        for (const auto& [time, foot] : {std::pair{0.25f, 1}, std::pair{0.75f, 2}})
        {
            AnimationEvent step;
            step.time = time;
            step.functionName = "Step";
            step.intParameter = foot;
            walk->AddEvent(step);
        }
        walk->ClipWasModified();
        ASSERT_TRUE(CompileGenericClip(*walk, true));
        controller = static_cast<AnimatorController*>(
            ProduceObject(AnimatorController::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        AnimatorControllerDescription description;
        AnimatorStateDescription state;
        state.name = "Walk";
        state.clip = 0;
        AnimatorLayerDescription layer;
        layer.states = {state};
        description.layers = {layer};
        description.clips = {walk->GetInstanceID()};
        ASSERT_TRUE(BuildAnimatorController(*controller, description));
        walker = CreateGameObjectWithHideFlags("walker", false, 0, "Transform", "Animator", nullptr);
        walker->Activate();
        GameObject* bone = CreateGameObjectWithHideFlags("hips", false, 0, "Transform", nullptr, nullptr);
        bone->Activate();
        static_cast<Transform*>(bone->QueryTransform())
            ->SetParent(static_cast<Transform*>(walker->QueryTransform()), Transform::kLocalValuesStay);
        auto* listener = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
        walker->AddComponentPair(*listener);
        listener->SetScriptClass(&Game::StepListener::StaticClass());
        listener->ActivateAfterLoad(kAwakeAddedOrCloned);
        animator = walker->QueryComponent<Animator>();
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*walker);
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        DeleteObjectAndFree(controller);
        DeleteObjectAndFree(walk);
        CleanupAnimationModule();
        ScriptingBridgeTest::TearDown();
    }

    static void Frames(int count)
    {
        DirectorManager& manager = GetDirectorManager();
        for (int f = 0; f < count; ++f)
        {
            manager.UpdateFrameTime(kFrame, kFrame);
            manager.ProcessGraphOperations();
            manager.RunUpdatePhase(2);
            manager.RunUpdatePhase(5);
        }
    }

    AnimationClip* walk = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* walker = nullptr;
    Animator* animator = nullptr;
};

// Each event fires once when the state's time passes it, also across the loop's end; a frame
// without time fires nothing; the animator's own Update fires what it passes too; with events
// off nothing fires, and what was passed then does not fire later.
TEST_F(AnimatorEventTest, TheClipsEventsReachTheScriptsAsTheStatePassesThem)
{
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsBound());
    // Nine frames run the state just past its loop's end.
    Frames(9);
    EXPECT_EQ(Game::StepsHeard(), (std::vector<int>{1, 2}));
    Frames(3);
    EXPECT_EQ(Game::StepsHeard(), (std::vector<int>{1, 2, 1}));
    GetDirectorManager().UpdateFrameTime(0.0f, 0.0f);
    GetDirectorManager().RunUpdatePhase(2);
    GetDirectorManager().RunUpdatePhase(5);
    EXPECT_EQ(Game::StepsHeard(), (std::vector<int>{1, 2, 1}));
    animator->Update(0.5f);
    EXPECT_EQ(Game::StepsHeard(), (std::vector<int>{1, 2, 1, 2}));
    // With events off the state passes them in silence.
    animator->SetFireEvents(false);
    Frames(4);
    EXPECT_EQ(Game::StepsHeard(), (std::vector<int>{1, 2, 1, 2}));
    animator->SetFireEvents(true);
    Frames(2);
    EXPECT_EQ(Game::StepsHeard(), (std::vector<int>{1, 2, 1, 2, 2}));
}
} // namespace
