#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "ScriptApi/VeltaEngine/Animator.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/AnimatorControllerPlayable.h"
#include "ScriptApi/VeltaEngine/StateMachineBehaviour.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Game
{
// A behaviour every animator of a controller shares, one of its own per animator, one derived
// from the shared one, and a script that is no state machine behaviour.
class SharedStateProbe : public VeltaEngine::StateMachineBehaviour
{
    QUENIX_CLASS(SharedStateProbe, VeltaEngine::StateMachineBehaviour);
};
class OwnStateProbe : public VeltaEngine::StateMachineBehaviour
{
    QUENIX_CLASS(OwnStateProbe, VeltaEngine::StateMachineBehaviour);
};
class DerivedSharedStateProbe : public SharedStateProbe
{
    QUENIX_CLASS(DerivedSharedStateProbe, SharedStateProbe);
};
class PlainScriptProbe : public VeltaEngine::ScriptableObject
{
    QUENIX_CLASS(PlainScriptProbe, VeltaEngine::ScriptableObject);
};

// What the state probes heard, as "<probe> <hook> <state> <layer>".
std::vector<std::string>& StateProbeLog()
{
    static std::vector<std::string> log;
    return log;
}

std::string StateName(const VeltaEngine::AnimatorStateInfo& state)
{
    for (const char* name : {"Idle", "Walk"})
        if (state.get_nameHash() == static_cast<std::int32_t>(AnimatorNameHash(name)))
            return name;
    return "?";
}

// Logs enter (the three-argument form), update and exit (the forms with the controller); its
// state machine hooks stay the base's and are never called.
class StateLogProbe : public VeltaEngine::StateMachineBehaviour
{
    QUENIX_CLASS(StateLogProbe, VeltaEngine::StateMachineBehaviour);

public:
    void Note(const char* hook, const Quenix::Ref<VeltaEngine::Animator>& animator,
              const VeltaEngine::AnimatorStateInfo& state, std::int32_t layer)
    {
        StateProbeLog().push_back(std::string(animator ? "" : "no animator ") + Tag() + " " + hook + " " +
                                  StateName(state) + " " + std::to_string(layer));
    }
    virtual const char* Tag() const { return "log"; }
    void OnStateEnter(const Quenix::Ref<VeltaEngine::Animator>& animator, VeltaEngine::AnimatorStateInfo state,
                      std::int32_t layer) override
    {
        Note("enter", animator, state, layer);
    }
    void OnStateUpdate(const Quenix::Ref<VeltaEngine::Animator>& animator, VeltaEngine::AnimatorStateInfo state,
                       std::int32_t layer, const Quenix::Ref<Controller>& controller) override
    {
        // The controller reaches the animator's own controller playable through its handle.
        Note(controller && controller->get_layerCount() == 1 ? "update" : "update without controller", animator,
             state, layer);
    }
    void OnStateExit(const Quenix::Ref<VeltaEngine::Animator>& animator, VeltaEngine::AnimatorStateInfo state,
                     std::int32_t layer, const Quenix::Ref<Controller>&) override
    {
        Note("exit", animator, state, layer);
    }
};

// Throws from every enter after noting it.
class ThrowingStateProbe : public VeltaEngine::StateMachineBehaviour
{
    QUENIX_CLASS(ThrowingStateProbe, VeltaEngine::StateMachineBehaviour);

public:
    void OnStateEnter(const Quenix::Ref<VeltaEngine::Animator>&, VeltaEngine::AnimatorStateInfo state,
                      std::int32_t) override
    {
        StateProbeLog().push_back("throw enter " + StateName(state));
        Quenix::Throw<System::InvalidOperationException>(Quenix::String::FromUtf8("enter failed"));
    }
};

// An enter hook whose parameters are not the animator's: refused when its cache is built.
class WrongEnterProbe : public VeltaEngine::StateMachineBehaviour
{
    QUENIX_CLASS(WrongEnterProbe, VeltaEngine::StateMachineBehaviour);

public:
    void OnStateEnter(std::int32_t, std::int32_t, std::int32_t) { StateProbeLog().push_back("wrong enter"); }
};

const Quenix::ClassInfo& WrongEnterProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&WrongEnterProbe::OnStateEnter>("OnStateEnter")};
    static const ClassInfo info = DescribeClass<WrongEnterProbe>("", "WrongEnterProbe", methods);
    return info;
}

const Quenix::ClassInfo& StateLogProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    using Self = StateLogProbe;
    static const MethodInfo methods[] = {
        DescribeMethod<&Self::OnStateEnter>("OnStateEnter", kMethodPublic | kMethodVirtual),
        DescribeMethod<&Self::OnStateUpdate>("OnStateUpdate", kMethodPublic | kMethodVirtual),
        DescribeMethod<&Self::OnStateExit>("OnStateExit", kMethodPublic | kMethodVirtual),
    };
    static const ClassInfo info = DescribeClass<StateLogProbe>("", "StateLogProbe", methods);
    return info;
}
const Quenix::ClassInfo& ThrowingStateProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&ThrowingStateProbe::OnStateEnter>("OnStateEnter", kMethodPublic | kMethodVirtual)};
    static const ClassInfo info = DescribeClass<ThrowingStateProbe>("", "ThrowingStateProbe", methods);
    return info;
}

const Quenix::ClassInfo& SharedStateProbe::DescribeQuenixClass()
{
    static const Quenix::AttributeInfo attributes[] = {
        Quenix::Attribute<VeltaEngine::SharedBetweenAnimatorsAttribute>()};
    static const Quenix::ClassInfo info = Quenix::DescribeClass<SharedStateProbe>("", "SharedStateProbe", attributes);
    return info;
}
const Quenix::ClassInfo& OwnStateProbe::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<OwnStateProbe>("", "OwnStateProbe");
    return info;
}
const Quenix::ClassInfo& DerivedSharedStateProbe::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<DerivedSharedStateProbe>("", "DerivedSharedStateProbe");
    return info;
}
const Quenix::ClassInfo& PlainScriptProbe::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<PlainScriptProbe>("", "PlainScriptProbe");
    return info;
}
} // namespace Game

namespace
{
class StateMachineBehaviourTest : public ScriptingBridgeTest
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
    }
    void TearDown() override
    {
        CleanupAnimationModule();
        ScriptingBridgeTest::TearDown();
    }
};

// While the animation module runs, every new script cache says whether its class is a state
// machine behaviour and whether it is shared between animators (the attribute inherited).
TEST_F(StateMachineBehaviourTest, NewScriptCachesCarryTheAnimatorsTwoFlags)
{
    struct Case
    {
        const Quenix::ClassInfo* scriptClass;
        bool stateMachineBehaviour;
        bool shared;
    };
    const Case cases[] = {
        {&Game::SharedStateProbe::StaticClass(), true, true},
        {&Game::OwnStateProbe::StaticClass(), true, false},
        {&Game::DerivedSharedStateProbe::StaticClass(), true, true},
        {&Game::PlainScriptProbe::StaticClass(), false, false},
    };
    ScopedLogCapture log;
    for (const Case& c : cases)
    {
        QuenixScriptCache* cache = QuenixScriptCache::Build(c.scriptClass, nullptr, 0);
        ASSERT_NE(cache, nullptr) << c.scriptClass->name;
        EXPECT_EQ(cache->isStateMachineBehaviour, c.stateMachineBehaviour) << c.scriptClass->name;
        EXPECT_EQ(cache->sharedBetweenAnimators, c.shared) << c.scriptClass->name;
        QuenixScriptCache::Release(cache);
    }
    EXPECT_EQ(log.CountOfType(kLogTypeError), 0u) << "every class of the animation table is there";

    CleanupAnimationModule();
    QuenixScriptCache* unflagged = QuenixScriptCache::Build(&Game::SharedStateProbe::StaticClass(), nullptr, 0);
    EXPECT_FALSE(unflagged->isStateMachineBehaviour) << "no listener once the module is gone";
    QuenixScriptCache::Release(unflagged);
    InitializeAnimationModule();
}

TEST_F(StateMachineBehaviourTest, TheAnimationTableFindsEveryScriptClass)
{
    ResetAnimationScriptingClasses();
    ScopedLogCapture log;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    EXPECT_EQ(log.CountOfType(kLogTypeError), 0u);
    const ScriptingClass* const all[] = {
        classes.animationEvent, classes.animationState, classes.animator, classes.animatorClipInfo,
        classes.animatorControllerParameter, classes.animatorStateInfo, classes.animatorTransitionInfo,
        classes.animationClipPlayable, classes.animationLayerMixerPlayable, classes.animationMixerPlayable,
        classes.animationOffsetPlayable, classes.animationPlayable, classes.animatorControllerPlayable,
        classes.humanBone, classes.sharedBetweenAnimatorsAttribute, classes.skeletonBone,
        classes.stateMachineBehaviour};
    for (const ScriptingClass* scriptClass : all)
        EXPECT_NE(scriptClass, nullptr);
}

// A controller whose Idle goes to Walk at once when Speed > 0.5, on a game object's Animator;
// script behaviours are attached to both states.
class StateMachineBehaviourMessageTest : public StateMachineBehaviourTest
{
protected:
    void SetUp() override
    {
        StateMachineBehaviourTest::SetUp();
        Game::StateProbeLog().clear();
        // The animator binds only a controller with a clip; this one holds the root in place for 1 s.
        clip = static_cast<AnimationClip*>(
            ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        clip->SetLegacy(false);
        const KeyframeVec3 keys[] = {{0, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
                                     {1, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}};
        Vector3Curve still;
        still.curve.AssignKeys(keys, keys + 2);
        clip->GetPositionCurves().push_back(std::move(still));
        clip->ClipWasModified();
        ASSERT_TRUE(CompileGenericClip(*clip, true));
        controller = static_cast<AnimatorController*>(
            ProduceObject(AnimatorController::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        ASSERT_TRUE(BuildAnimatorController(*controller, Description(clip->GetInstanceID())));
        hero = CreateGameObjectWithHideFlags("hero", false, 0, "Transform", "Animator", nullptr);
        hero->Activate();
        animator = hero->QueryComponent<Animator>();
        ASSERT_NE(animator, nullptr);
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*hero);
        GetDirectorManager().ProcessGraphOperations();
        for (QuenixBehaviour* behaviour : behaviours)
            DeleteObjectAndFree(behaviour);
        DeleteObjectAndFree(controller);
        DeleteObjectAndFree(clip);
        StateMachineBehaviourTest::TearDown();
    }

    static AnimatorControllerDescription Description(std::int32_t clip)
    {
        AnimatorControllerDescription description;
        description.clips = {clip};
        AnimatorParameterDescription speed;
        speed.name = "Speed";
        speed.type = kinetra::kFloatValueType;
        description.parameters = {speed};
        AnimatorStateDescription idle, walk;
        idle.name = "Idle";
        walk.name = "Walk";
        idle.clip = walk.clip = 0;
        AnimatorTransitionDescription toWalk;
        toWalk.destination = "Walk";
        toWalk.conditions = {{kinetra::kConditionGreater, "Speed", 0.5f}};
        idle.transitions = {toWalk};
        AnimatorLayerDescription layer;
        layer.states = {idle, walk};
        description.layers = {layer};
        return description;
    }

    // The script behaviours, in this order, on both states.
    void AttachToBothStates(std::initializer_list<const Quenix::ClassInfo*> scriptClasses)
    {
        std::vector<std::uint32_t> indices;
        for (const Quenix::ClassInfo* scriptClass : scriptClasses)
        {
            auto* behaviour = static_cast<QuenixBehaviour*>(
                ProduceObject(QuenixBehaviour::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
            behaviour->SetScriptClass(scriptClass);
            ASSERT_NE(behaviour->GetInstance(), nullptr) << scriptClass->name;
            indices.push_back(static_cast<std::uint32_t>(behaviours.size()));
            controller->GetStateMachineBehaviourList().push_back(PPtr<QuenixBehaviour>(behaviour->GetInstanceID()));
            behaviours.push_back(behaviour);
        }
        StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescription();
        description.m_StateMachineBehaviourIndices = indices;
        const std::uint32_t count = static_cast<std::uint32_t>(indices.size());
        // Sorted by state id as the lookup expects.
        std::uint32_t idle = FullPath("Idle"), walk = FullPath("Walk");
        description.m_StateMachineBehaviourRanges = {{{std::min(idle, walk), 0}, {0, count}},
                                                     {{std::max(idle, walk), 0}, {0, count}}};
    }
    static std::uint32_t FullPath(const char* state)
    {
        return AnimatorNameHash(std::string("Base Layer.") + state);
    }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    std::vector<QuenixBehaviour*> behaviours;
};

// The script hooks hear the state's enter, its update while it plays and its exit, in that
// order, with the Animator's script object, the state and the layer; on the switch the old
// state's exit comes before the new state's enter.
TEST_F(StateMachineBehaviourMessageTest, ScriptHooksHearEnterUpdatesAndExitInOrder)
{
    AttachToBothStates({&Game::StateLogProbe::StaticClass()});
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsBound());
    animator->Update(0.0625f);
    animator->Update(0.0625f);
    animator->SetFloat("Speed", 1.0f);
    animator->Update(0.0625f);
    animator->Update(0.0625f);
    // The first step only enters the first state.
    const std::vector<std::string> expected = {"log enter Idle 0", "log update Idle 0", "log exit Idle 0",
                                               "log enter Walk 0", "log update Walk 0"};
    EXPECT_EQ(Game::StateProbeLog(), expected);
}

// A hook that throws is logged as an exception of its behaviour; the next behaviour of the state
// still hears the message and the animator runs on.
TEST_F(StateMachineBehaviourMessageTest, AThrowingHookIsLoggedAndTheNextBehaviourStillHears)
{
    AttachToBothStates({&Game::ThrowingStateProbe::StaticClass(), &Game::StateLogProbe::StaticClass()});
    animator->SetRuntimeAnimatorController(controller);
    animator->Update(0.0625f);
    animator->SetFloat("Speed", 1.0f);
    animator->Update(0.0625f);
    const std::vector<std::string> expected = {"throw enter Idle", "log enter Idle 0", "log exit Idle 0",
                                               "throw enter Walk", "log enter Walk 0"};
    EXPECT_EQ(Game::StateProbeLog(), expected);
    const std::vector<LoggedEntry> exceptions = ExceptionEntries();
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].text.find("enter failed"), std::string::npos) << exceptions[0].text;
    EXPECT_EQ(exceptions[0].instanceId, behaviours[0]->GetInstanceID());
}

// An enter hook of the wrong signature is reported as a script error and never called; the
// other behaviours of the state still hear the message.
TEST_F(StateMachineBehaviourMessageTest, AHookOfTheWrongSignatureIsReportedAndNeverCalled)
{
    ScopedLogCapture log;
    AttachToBothStates({&Game::WrongEnterProbe::StaticClass(), &Game::StateLogProbe::StaticClass()});
    EXPECT_EQ(log.CountOfType(kLogTypeError), 1u);
    animator->SetRuntimeAnimatorController(controller);
    animator->Update(0.0625f);
    const std::vector<std::string> expected = {"log enter Idle 0"};
    EXPECT_EQ(Game::StateProbeLog(), expected);
}
} // namespace
