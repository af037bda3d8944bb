#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace
{
using ::testing::ElementsAre;

class CoroutineTest : public BehaviourTest
{
protected:
    QuenixBehaviour* MakeProbe()
    {
        GameObject* gameObject = MakeGameObject("Probe");
        return AddBehaviour(*gameObject, "CoroutineProbe");
    }
    static std::size_t CountOf(const char* what)
    {
        return static_cast<std::size_t>(std::count(Received().begin(), Received().end(), what));
    }
};

TEST_F(CoroutineTest, AStartCoroutineResumesAtEachKindOfWait)
{
    MakeProbe();
    RunFrame(0.02f); // Start runs in the frame-start pass; the null yield waits for the next frame
    EXPECT_THAT(Received(), ElementsAre("co:start", "Update", "LateUpdate"));
    Received().clear();
    RunFrame(0.02f); // resumed after Update; waits 0.1 s
    EXPECT_THAT(Received(), ElementsAre("Update", "co:null", "LateUpdate"));
    Received().clear();
    for (int i = 0; i < 4; ++i)
        RunFrame(0.02f);
    EXPECT_EQ(CountOf("co:seconds"), 0u);
    Received().clear();
    RunFrame(0.03f); // the 0.1 s have passed: resumed after Update, then at the end of the frame
    EXPECT_THAT(Received(), ElementsAre("Update", "co:seconds", "LateUpdate", "co:endOfFrame"));
    Received().clear();
    RunFrame(0.02f); // the next fixed step resumes it; the nested coroutine runs its first step at once
    EXPECT_THAT(Received(), ElementsAre("co:fixed", "inner:start", "Update", "LateUpdate"));
    Received().clear();
    RunFrame(0.02f); // the nested one ends and its waiter resumes in the same call
    EXPECT_THAT(Received(), ElementsAre("Update", "inner:end", "co:nested", "LateUpdate"));
}

TEST_F(CoroutineTest, AWaitForSecondsDoesNotResumeWhileGameTimeStands)
{
    MakeProbe();
    RunFrame();
    RunFrame();
    SetTimeScaleZero(true);
    Received().clear();
    for (int i = 0; i < 20; ++i)
        RunFrame(0.05f);
    EXPECT_EQ(CountOf("co:seconds"), 0u);
    SetTimeScaleZero(false);
    RunFrame(0.2f);
    EXPECT_EQ(CountOf("co:seconds"), 1u);
}

TEST_F(CoroutineTest, StartingByNameAndStoppingByName)
{
    QuenixBehaviour* probe = MakeProbe();
    ScriptingObjectPtr handle = probe->StartCoroutineByName("Forever", nullptr);
    EXPECT_NE(handle.Get(), nullptr);
    EXPECT_EQ(CountOf("forever"), 1u);
    RunFrame();
    RunFrame();
    EXPECT_EQ(CountOf("forever"), 3u);
    probe->StopCoroutineByName("Forever");
    RunFrame();
    EXPECT_EQ(CountOf("forever"), 3u);
    EXPECT_EQ(CountOf("co:null"), 1u); // the other coroutine goes on
}

TEST_F(CoroutineTest, StartingWithoutAnEnumeratorOrWithoutAYieldGivesNoHandle)
{
    QuenixBehaviour* probe = MakeProbe();
    EXPECT_EQ(probe->StartCoroutineByName("NeverYields", nullptr).Get(), nullptr);
    EXPECT_EQ(probe->StartCoroutineByName("Plain", nullptr).Get(), nullptr);
    EXPECT_EQ(CountOf("never-yields"), 1u);
    EXPECT_EQ(CountOf("plain"), 1u);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(CoroutineTest, RefusalsAreLoggedWithTheirTexts)
{
    QuenixBehaviour* probe = MakeProbe();
    EXPECT_EQ(probe->StartCoroutineByName("Missing", nullptr).Get(), nullptr);
    EXPECT_EQ(EntriesContaining("Coroutine 'Missing' couldn't be started!").size(), 1u);
    probe->GetGameObject()->SetActive(false);
    EXPECT_EQ(probe->StartCoroutineByName("Forever", nullptr).Get(), nullptr);
    EXPECT_EQ(
        EntriesContaining("Coroutine 'Forever' couldn't be started because the the game object 'Probe' is inactive!")
            .size(),
        1u);
}

TEST_F(CoroutineTest, AnExceptionInAStepEndsTheCoroutine)
{
    QuenixBehaviour* probe = MakeProbe();
    probe->StartCoroutineByName("ThrowsLater", nullptr);
    RunFrame();
    RunFrame();
    RunFrame();
    EXPECT_EQ(CountOf("throws:before"), 1u);
    const auto logged = EntriesContaining("step failed");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].instanceId, probe->GetInstanceID());
}

TEST_F(CoroutineTest, ANaNWaitIsReportedAndNeverResumes)
{
    QuenixBehaviour* probe = MakeProbe();
    probe->StartCoroutineByName("NaNWait", nullptr);
    for (int i = 0; i < 5; ++i)
        RunFrame(1.0f);
    EXPECT_EQ(CountOf("nan:resumed"), 0u);
    EXPECT_EQ(
        EntriesContaining("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.")
            .size(),
        1u);
}

TEST_F(CoroutineTest, StoppingAllFromInsideAStepIsSafe)
{
    QuenixBehaviour* probe = MakeProbe();
    probe->StartCoroutineByName("StopsItself", nullptr);
    RunFrame();
    RunFrame();
    EXPECT_EQ(CountOf("stops:before"), 1u);
    EXPECT_EQ(CountOf("stops:after"), 0u);
    EXPECT_EQ(CountOf("co:null"), 1u); // the Start coroutine, started after the stop, runs on
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsCoroutinesAndDisablingDoesNot)
{
    QuenixBehaviour* probe = MakeProbe();
    probe->StartCoroutineByName("Forever", nullptr);
    probe->SetEnabled(false);
    RunFrame();
    EXPECT_EQ(CountOf("forever"), 2u);
    probe->GetGameObject()->SetActive(false);
    RunFrame();
    EXPECT_EQ(CountOf("forever"), 2u);
    EXPECT_TRUE(probe->m_Coroutines.IsEmpty());
}

TEST_F(CoroutineTest, DestroyingTheBehaviourWithWaitingCoroutinesIsSafe)
{
    QuenixBehaviour* probe = MakeProbe();
    probe->StartCoroutineByName("Forever", nullptr);
    GameObject* gameObject = probe->GetGameObject();
    gameObject->SetActive(false);
    gameObject->SetActive(true);
    probe->StartCoroutineByName("Forever", nullptr);
    DestroyObjectChecked(probe, true);
    RunFrame();
    RunFrame();
    EXPECT_EQ(CountOf("forever"), 2u);
}
} // namespace

namespace
{
class SelfDestructionTest : public BehaviourTest
{
};

TEST_F(SelfDestructionTest, AnUpdateOrACoroutineStepThatDestroysItsOwnObjectAtOnceIsSafe)
{
    GameObject* first = MakeGameObject("First");
    AddBehaviour(*first, "SelfDestroyingProbe");
    RunFrame();
    RunFrame();
    GameObject* second = MakeGameObject("Second");
    QuenixBehaviour* behaviour = AddBehaviour(*second, "SelfDestroyingProbe");
    behaviour->StartCoroutineByName("DestroyInStep", nullptr);
    RunFrame();
    RunFrame();
    std::size_t updates = 0;
    std::size_t after = 0;
    for (const std::string& what : Received())
    {
        updates += what == "Update" ? 1 : 0;
        after += what == "step:after" ? 1 : 0;
    }
    EXPECT_EQ(updates, 1u);
    EXPECT_EQ(after, 0u);
}
} // namespace
