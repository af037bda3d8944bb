#include "Platform/Quenix/Describe.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Quenix/QuenixScriptCache.h"
#include "ScriptApi/VeltaEngine/StateMachineBehaviour.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <gtest/gtest.h>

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
    void RegisterFixtureClasses() override { RegisterAnimationClasses(); }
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
} // namespace
