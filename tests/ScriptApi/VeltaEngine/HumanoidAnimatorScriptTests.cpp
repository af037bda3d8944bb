#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/SystemType.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/StateMachineBehaviour.h"
#include "tests/Runtime/Animation/Humanoid/HumanoidJoints.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Game
{
// What the IK probe saw, and the animator and target it aims the head with.
struct LookAtProbeState
{
    std::vector<std::string> log;
    Quenix::Ref<VeltaEngine::Animator> animator;
    VeltaEngine::Vector3 target;
};
LookAtProbeState& LookAtProbeSeen()
{
    static LookAtProbeState state;
    return state;
}

// In its IK pass turns the head towards the target with the single-weight look-at.
class LookAtProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(LookAtProbe, VeltaEngine::QuenixBehaviour);

public:
    void OnAnimatorIK(std::int32_t layer)
    {
        LookAtProbeState& seen = LookAtProbeSeen();
        seen.log.push_back("ik " + std::to_string(layer) + (seen.animator->CheckIfInIKPassInternal() ? " in pass" : ""));
        seen.animator->SetLookAtPosition(seen.target);
        seen.animator->SetLookAtWeight(1.0f);
    }
};
const Quenix::ClassInfo& LookAtProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&LookAtProbe::OnAnimatorIK>("OnAnimatorIK")};
    static const ClassInfo info = DescribeClass<LookAtProbe>("", "LookAtProbe", methods);
    return info;
}

// In its IK pass puts the left foot on a goal through the engine's own goal calls, and asks
// for them outside the pass too (where they do nothing).
struct FootProbeState
{
    Animator* animator = nullptr;
    Vector3f goal;
    Vector3f seenBefore;
};
FootProbeState& FootProbeSeen()
{
    static FootProbeState state;
    return state;
}
class FootProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(FootProbe, VeltaEngine::QuenixBehaviour);

public:
    void OnAnimatorIK(std::int32_t)
    {
        FootProbeState& seen = FootProbeSeen();
        seen.seenBefore = seen.animator->GetIKPosition(0);
        seen.animator->SetIKPosition(0, seen.goal);
        seen.animator->SetIKPositionWeight(0, 1.5f);
    }
};
const Quenix::ClassInfo& FootProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&FootProbe::OnAnimatorIK>("OnAnimatorIK")};
    static const ClassInfo info = DescribeClass<FootProbe>("", "FootProbe", methods);
    return info;
}

class StepProbe : public VeltaEngine::StateMachineBehaviour
{
    QUENIX_CLASS(StepProbe, VeltaEngine::StateMachineBehaviour);
};
const Quenix::ClassInfo& StepProbe::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<StepProbe>("", "StepProbe");
    return info;
}
} // namespace Game

namespace
{
using namespace Quenix::Literals;

// A humanoid "hero" standing still, knees a little bent, in one state, its avatar built from
// its joints.
class HumanoidAnimatorScriptTest : public ScriptingBridgeTest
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
        Game::LookAtProbeSeen() = {};
        clip = Make<AnimationClip>();
        clip->SetLegacy(false);
        FloatCurve height;
        const Keyframe keys[] = {{0, 1, 0, 0}, {1, 1, 0, 0}};
        height.curve.AssignKeys(keys, keys + 2);
        height.attribute = "RootT.y";
        height.classID = &Animator::s_TypeRecord;
        clip->GetFloatCurves().push_back(height);
        // The knees bend a little, so that a two-bone limb has a plane to bend in.
        for (const char* knee : {"Left Lower Leg Stretch", "Right Lower Leg Stretch"})
        {
            FloatCurve bend;
            const Keyframe bent[] = {{0, 0.2f, 0, 0}, {1, 0.2f, 0, 0}};
            bend.curve.AssignKeys(bent, bent + 2);
            bend.attribute = knee;
            bend.classID = &Animator::s_TypeRecord;
            clip->GetFloatCurves().push_back(bend);
        }
        clip->ClipWasModified();
        ASSERT_TRUE(CompileGenericClip(*clip, true));
        controller = Make<AnimatorController>();
        AnimatorControllerDescription description;
        AnimatorStateDescription stand;
        stand.name = "Stand";
        stand.clip = 0;
        AnimatorLayerDescription layer;
        layer.states = {stand};
        layer.ikPass = true;
        description.layers = {layer};
        description.clips = {clip->GetInstanceID()};
        ASSERT_TRUE(BuildAnimatorController(*controller, description));
        hero = CreateGameObjectWithHideFlags("hero", false, 0, "Transform", "Animator", nullptr);
        hero->Activate();
        MakeHumanoidJoints(*hero);
        avatar = Make<Avatar>();
        std::string error;
        const HumanDescription human = HumanoidJointsDescription();
        ASSERT_TRUE(BuildAvatar(*avatar, *static_cast<Transform*>(hero->QueryTransform()), &human, error)) << error;
        animator = hero->QueryComponent<Animator>();
        script = Quenix::Ref<VeltaEngine::Animator>(
            static_cast<VeltaEngine::Animator*>(GetOrCreateManagedWrapper(animator)));
    }
    void TearDown() override
    {
        script = nullptr;
        Game::LookAtProbeSeen() = {};
        DestroyGameObjectHierarchy(*hero);
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObjectAndFree(*it);
        CleanupAnimationModule();
        ScriptingBridgeTest::TearDown();
    }

    template <class T>
    T* Make()
    {
        auto* object = static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    Transform& Head() const { return Joint("Hips/Spine/Chest/Neck/Head"); }
    Transform& Joint(const char* path) const
    {
        return *static_cast<Transform*>(hero->QueryTransform())->FindChildByPath(path, false);
    }
    void AddProbe(const Quenix::ClassInfo& scriptClass)
    {
        auto* probe = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
        hero->AddComponentPair(*probe);
        probe->SetScriptClass(&scriptClass);
        probe->ActivateAfterLoad(kAwakeAddedOrCloned);
    }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    Avatar* avatar = nullptr;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    Quenix::Ref<VeltaEngine::Animator> script;
    std::vector<Object*> m_Objects;
};

// A script's OnAnimatorIK hears the layer inside the IK pass and aims the head at its target
// with SetLookAtPosition and SetLookAtWeight; the same calls outside the pass warn and change
// nothing. The root comes back where the animator stands.
TEST_F(HumanoidAnimatorScriptTest, OnAnimatorIKAimsTheHeadThroughTheLookAtCalls)
{
    static_cast<Transform*>(hero->QueryTransform())->SetLocalPosition(Vector3f(2, 0, 0));
    AddProbe(Game::LookAtProbe::StaticClass());
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsHuman());
    Game::LookAtProbeSeen().animator = script;
    const Vector3f headBefore = Head().WorldPosition();
    Game::LookAtProbeSeen().target = {headBefore.x + 1.0f, headBefore.y, headBefore.z + 1.0f};
    {
        ScopedLogCapture log;
        script->SetLookAtPosition({0, 0, 0});
        script->SetLookAtWeight(1.0f);
        EXPECT_EQ(log.CountOfType(kLogTypeWarning), 2u);
        EXPECT_FALSE(script->CheckIfInIKPassInternal());
    }
    animator->Update(0.0625f);
    ASSERT_EQ(Game::LookAtProbeSeen().log, std::vector<std::string>{"ik 0 in pass"});
    const VeltaEngine::Vector3 root = script->get_rootPosition();
    EXPECT_NEAR(root.x, 2.0f, 1e-5f);
    EXPECT_NEAR(script->get_rootRotation().w, 1.0f, 1e-5f);

    // The head's forward (+z in its rest pose) now points at the target.
    const Vector3f look = RotateVectorByQuat(Head().WorldRotation(), Vector3f(0, 0, 1));
    const Vector3f head = Head().WorldPosition();
    Vector3f toTarget(Game::LookAtProbeSeen().target.x - head.x, Game::LookAtProbeSeen().target.y - head.y,
                      Game::LookAtProbeSeen().target.z - head.z);
    toTarget = toTarget * (1.0f / Magnitude(toTarget));
    EXPECT_GT(Dot(look, toTarget), std::cos(3.0f * 3.14159265f / 180.0f));
}

// Foot IK from OnAnimatorIK keeps the left foot on a raised goal (a weight above 1 counts as 1);
// outside the pass the goal calls change nothing.
TEST_F(HumanoidAnimatorScriptTest, AFootGoalSetInTheIKPassHoldsTheFootOnIt)
{
    AddProbe(Game::FootProbe::StaticClass());
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(controller);
    const Vector3f foot = Joint("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot").WorldPosition();
    Game::FootProbeSeen() = {animator, foot + Vector3f(0.05f, 0.2f, 0.1f), {}};
    animator->SetIKPosition(0, Vector3f(9, 9, 9));
    animator->SetIKPositionWeight(0, 1.0f);
    for (int f = 0; f < 3; ++f)
    {
        animator->Update(0.0625f);
        const Vector3f reached = Joint("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot").WorldPosition();
        EXPECT_LT(Magnitude(reached - Game::FootProbeSeen().goal), 0.01f) << "frame " << f;
    }
    // The goal the clip gives (none: the body's origin) is what the pass starts from.
    EXPECT_LT(Magnitude(Game::FootProbeSeen().seenBefore), 1.5f);
    EXPECT_EQ(animator->GetIKPositionWeight(0), 0.0f) << "the weights are cleared once solved";
    Game::FootProbeSeen() = {};
}

// GetBehaviours answers the controller's behaviours of exactly the asked class, typed as it;
// a null type raises.
TEST_F(HumanoidAnimatorScriptTest, GetBehavioursFindsTheControllersBehavioursOfAClass)
{
    auto* step = Make<QuenixBehaviour>();
    step->SetScriptClass(&Game::StepProbe::StaticClass());
    controller->GetStateMachineBehaviourList().push_back(PPtr<QuenixBehaviour>(step->GetInstanceID()));
    animator->SetRuntimeAnimatorController(controller);
    Quenix::Array<Quenix::Ref<VeltaEngine::StateMachineBehaviour>> found =
        script->GetBehaviours(Quenix::TypeOf(&Game::StepProbe::StaticClass()).Get());
    ASSERT_EQ(found.Length(), 1);
    EXPECT_EQ(static_cast<Quenix::Object*>(found[0].Get()), step->GetInstance());
    EXPECT_EQ(script->GetBehaviours(Quenix::TypeOf(&Game::LookAtProbe::StaticClass()).Get()).Length(), 0);
    EXPECT_THROW(script->GetBehaviours(nullptr), Quenix::Thrown<System::NullReferenceException>);
}
} // namespace
