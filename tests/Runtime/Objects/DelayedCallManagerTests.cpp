#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DelayedCallManagerClocks.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct TestClocks : DelayedCallManagerClocks
{
    double fixedStep = 0.0;
    double frame = 0.0;
    double current = 0.0;
    std::int32_t frameCount = 0;

    double FixedStepClock() const override { return fixedStep; }
    double FrameClock() const override { return frame; }
    double CurrentClock() const override { return current; }
    std::int32_t FrameCount() const override { return frameCount; }

    void SetAll(double seconds) { fixedStep = frame = current = seconds; }
};

// What a call does, given to the callbacks as user data.
struct CallProbe
{
    std::string name;
    std::vector<std::string>* log;
    std::int32_t result = 1;
    std::function<void()> onCall;
    int calls = 0;
    int cleanups = 0;
};

std::int32_t RecordCall(Object*, void* userData)
{
    auto* probe = static_cast<CallProbe*>(userData);
    ++probe->calls;
    probe->log->push_back(probe->name);
    if (probe->onCall)
        probe->onCall();
    return probe->result;
}

std::int32_t OtherCall(Object* target, void* userData)
{
    return RecordCall(target, userData);
}

void RecordCleanup(void* userData)
{
    auto* probe = static_cast<CallProbe*>(userData);
    ++probe->cleanups;
    probe->log->push_back(probe->name + ":cleanup");
}

std::int32_t MatchesName(void* userData, void* matchData)
{
    return static_cast<CallProbe*>(userData)->name == static_cast<const char*>(matchData) ? 1 : 0;
}

std::int32_t DestroyTarget(Object* target, void*)
{
    DeleteObjectAndFree(target);
    return 0;
}

class DelayedCallManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        SetDelayedCallManagerClocks(&m_Clocks);
        m_Manager = static_cast<DelayedCallManager*>(ProduceObject(
            DelayedCallManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Target = MakeObject();
    }

    void TearDown() override
    {
        DeleteObjectAndFree(m_Manager);
        if (m_Target != nullptr)
            DeleteObjectAndFree(m_Target);
        SetDelayedCallManagerClocks(nullptr);
        ObjectModelTest::TearDown();
    }

    CallProbe& Probe(const char* name)
    {
        m_Probes.push_back(std::make_unique<CallProbe>());
        m_Probes.back()->name = name;
        m_Probes.back()->log = &m_Log;
        return *m_Probes.back();
    }

    void Add(CallProbe& probe, std::int32_t mode, float delay, float repeatRate = 0.0f)
    {
        m_Manager->AddCall(&RecordCall, m_Target->GetInstanceID(), &probe, &RecordCleanup, mode,
                           delay, repeatRate);
    }

    void DestroyTargetNow()
    {
        DeleteObjectAndFree(m_Target);
        m_Target = nullptr;
    }

    TestClocks m_Clocks;
    DelayedCallManager* m_Manager = nullptr;
    TestAsset* m_Target = nullptr;
    std::vector<std::unique_ptr<CallProbe>> m_Probes;
    std::vector<std::string> m_Log;
};

using Log = std::vector<std::string>;

TEST_F(DelayedCallManagerTest, DueCallsRunInTimeOrderAndEqualTimesInAddingOrder)
{
    Add(Probe("late"), 2, 2.0f);
    Add(Probe("first"), 2, 1.0f);
    Add(Probe("second"), 2, 1.0f);
    Add(Probe("future"), 2, 5.0f);
    m_Clocks.SetAll(2.0);
    m_Manager->Update(2);
    EXPECT_EQ(m_Log,
              (Log{"first", "first:cleanup", "second", "second:cleanup", "late", "late:cleanup"}));
    EXPECT_EQ(m_Manager->CallCount(), 1u);
}

struct ClockCase
{
    std::int32_t mode;
    double fixedStep;
    double frame;
    double current;
    double dueAt; // the current clock at which a call with delay 1 becomes due
};

TEST_F(DelayedCallManagerTest, TheModeChoosesTheClockTheDelayCountsFrom)
{
    const ClockCase cases[] = {
        {1, 10.0, 20.0, 30.0, 11.0},                              // fixed-step clock
        {2, 10.0, 20.0, 30.0, 21.0},                              // frame clock
        {3, 10.0, 20.0, 30.0, 11.0},                              // the earlier of the two
        {3, 25.0, 20.0, 30.0, 21.0}, {4, 10.0, 20.0, 30.0, 31.0}, // the current clock
    };
    for (const ClockCase& c : cases)
    {
        m_Clocks.fixedStep = c.fixedStep;
        m_Clocks.frame = c.frame;
        m_Clocks.current = c.current;
        CallProbe& probe = Probe("call");
        Add(probe, c.mode, 1.0f);
        m_Clocks.current = c.dueAt - 0.001;
        m_Manager->Update(-1);
        EXPECT_EQ(probe.calls, 0) << "mode " << c.mode;
        m_Clocks.current = c.dueAt;
        m_Manager->Update(-1);
        EXPECT_EQ(probe.calls, 1) << "mode " << c.mode;
    }
}

TEST_F(DelayedCallManagerTest, APassRunsOnlyCallsThatShareABitWithItsMask)
{
    CallProbe& frameCall = Probe("frame");
    Add(frameCall, 2, -1.0f);
    m_Clocks.SetAll(100.0);
    m_Manager->Update(1);
    m_Manager->Update(4);
    EXPECT_EQ(frameCall.calls, 0) << "however late, only a pass with mask 2 runs it";
    m_Manager->Update(2);
    EXPECT_EQ(frameCall.calls, 1);
}

TEST_F(DelayedCallManagerTest, ACallAddedDuringAPassWaitsForTheNextMatchingPass)
{
    CallProbe& added = Probe("added");
    CallProbe& adder = Probe("adder");
    adder.onCall = [&] { Add(added, 2, 0.0f); };
    Add(adder, 2, 0.0f);
    m_Manager->Update(2);
    EXPECT_EQ(m_Log, (Log{"adder", "adder:cleanup"}));
    m_Manager->Update(1);
    EXPECT_EQ(added.calls, 0);
    m_Manager->Update(2);
    EXPECT_EQ(added.calls, 1);
}

TEST_F(DelayedCallManagerTest, NotBeforeTheNextFrame)
{
    m_Clocks.frameCount = 7;
    CallProbe& probe = Probe("wait");
    Add(probe, 10, -1.0f);
    m_Manager->Update(2);
    m_Manager->Update(2);
    EXPECT_EQ(probe.calls, 0);
    m_Clocks.frameCount = 8;
    m_Manager->Update(2);
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(DelayedCallManagerTest, ALateRepeatingCallRunsOncePerPassUntilItCatchesUp)
{
    CallProbe& probe = Probe("repeat");
    Add(probe, 2, 0.0f, 0.1f);
    m_Clocks.SetAll(0.35);
    m_Manager->Update(2);
    EXPECT_EQ(probe.calls, 1) << "alone in the set, its copy is not examined again";
    for (int pass = 0; pass < 5; ++pass)
        m_Manager->Update(2);
    EXPECT_EQ(probe.calls, 4) << "due at 0, 0.1, 0.2 and 0.3 (with float steps), then waiting";
    EXPECT_EQ(probe.cleanups, 0) << "a repeating call keeps its user data";
    EXPECT_EQ(m_Manager->CallCount(), 1u);
}

TEST_F(DelayedCallManagerTest, RepeatingCallsThatCannotAdvanceDoNotHangAPass)
{
    CallProbe& a = Probe("a");
    CallProbe& b = Probe("b");
    m_Clocks.SetAll(1.0e12);
    Add(a, 2, 0.0f, 1.0e-9f);
    Add(b, 2, 0.0f, 1.0e-9f);
    m_Manager->Update(2);
    EXPECT_EQ(m_Log, (Log{"a", "b"}));
}

TEST_F(DelayedCallManagerTest, AOneShotCleanupRunsOnlyWhenTheCallbackAnswers1)
{
    CallProbe& keeps = Probe("keeps");
    keeps.result = 0;
    CallProbe& releases = Probe("releases");
    Add(keeps, 2, 0.0f);
    Add(releases, 2, 0.0f);
    m_Manager->Update(2);
    EXPECT_EQ(keeps.cleanups, 0);
    EXPECT_EQ(releases.cleanups, 1);
    EXPECT_EQ(m_Manager->CallCount(), 0u);
}

TEST_F(DelayedCallManagerTest, ACallWhoseTargetIsGoneOnlyRunsItsCleanup)
{
    CallProbe& probe = Probe("orphan");
    Add(probe, 2, 1.0f);
    m_Manager->AddCall(&RecordCall, 0, &Probe("nobody"), &RecordCleanup, 2, 0.0f, 0.0f);
    DestroyTargetNow();
    m_Clocks.SetAll(1.0);
    m_Manager->Update(2);
    EXPECT_EQ(m_Log, (Log{"nobody:cleanup", "orphan:cleanup"}));
    EXPECT_EQ(m_Manager->CallCount(), 0u);
}

TEST_F(DelayedCallManagerTest, CancellingTheNextRecordFromACallbackSkipsToTheOneAfter)
{
    CallProbe& first = Probe("first");
    CallProbe& second = Probe("second");
    CallProbe& third = Probe("third");
    first.onCall = [&]
    {
        m_Manager->CancelCalls(m_Target->GetInstanceID(), &RecordCall, &MatchesName,
                               const_cast<char*>("second"));
    };
    Add(first, 2, 0.0f);
    Add(second, 2, 0.0f);
    Add(third, 2, 0.0f);
    m_Manager->Update(2);
    EXPECT_EQ(m_Log, (Log{"first", "second:cleanup", "first:cleanup", "third", "third:cleanup"}));
}

TEST_F(DelayedCallManagerTest, CancelAndHasCallGoByObjectCallbackAndMatch)
{
    CallProbe& jump = Probe("jump");
    CallProbe& run = Probe("run");
    Add(jump, 2, 5.0f);
    Add(run, 2, 5.0f);
    m_Manager->AddCall(&OtherCall, m_Target->GetInstanceID(), &Probe("other"), &RecordCleanup, 2,
                       5.0f, 0.0f);
    const std::int32_t id = m_Target->GetInstanceID();
    EXPECT_TRUE(m_Manager->HasCall(id, &RecordCall, nullptr, nullptr));
    EXPECT_TRUE(m_Manager->HasCall(id, &RecordCall, &MatchesName, const_cast<char*>("run")));
    EXPECT_FALSE(m_Manager->HasCall(id, &RecordCall, &MatchesName, const_cast<char*>("fly")));
    EXPECT_FALSE(m_Manager->HasCall(id + 2, &RecordCall, nullptr, nullptr));

    m_Manager->CancelCalls(id, &RecordCall, &MatchesName, const_cast<char*>("jump"));
    EXPECT_EQ(m_Log, (Log{"jump:cleanup"}));
    m_Manager->CancelCallsMatching(id, &RecordCall, &OtherCall);
    EXPECT_EQ(m_Manager->CallCount(), 0u);
    EXPECT_EQ(run.cleanups, 1);
}

CallProbe* g_ReAddProbe = nullptr;
DelayedCallManager* g_ReAddManager = nullptr;
std::int32_t g_ReAddTarget = 0;
void CleanupThatAddsAgain(void*)
{
    g_ReAddManager->AddCall(&RecordCall, g_ReAddTarget, g_ReAddProbe, nullptr, 2, 5.0f, 0.0f);
}

TEST_F(DelayedCallManagerTest, ACleanupThatAddsAMatchingCallDuringCancellationKeepsIt)
{
    g_ReAddProbe = &Probe("again");
    g_ReAddManager = m_Manager;
    g_ReAddTarget = m_Target->GetInstanceID();
    m_Manager->AddCall(&RecordCall, g_ReAddTarget, g_ReAddProbe, &CleanupThatAddsAgain, 2, 5.0f,
                       0.0f);
    m_Manager->CancelCalls(g_ReAddTarget, &RecordCall, nullptr, nullptr);
    EXPECT_EQ(m_Manager->CallCount(), 1u) << "the call added by the cleanup is not cancelled";
}

TEST_F(DelayedCallManagerTest, ClearingRunsCallsMarkedForItWhoseTargetExists)
{
    TestAsset* doomed = MakeObject();
    m_Manager->AddCall(&DestroyTarget, doomed->GetInstanceID(), nullptr, nullptr, 67, 10.0f, 0.0f);
    CallProbe& plain = Probe("plain");
    Add(plain, 2, 10.0f);
    const std::int32_t doomedId = doomed->GetInstanceID();
    m_Manager->ClearAll();
    EXPECT_EQ(GetInstanceIdMap() != nullptr ? InstanceIdToObject(doomedId) : nullptr, nullptr)
        << "the pending delayed destruction took effect";
    EXPECT_EQ(plain.calls, 0);
    EXPECT_EQ(plain.cleanups, 1);
    EXPECT_EQ(m_Manager->CallCount(), 0u);
}

TEST_F(DelayedCallManagerTest, DestroyingTheManagerClearsItAndItsSlot)
{
    CallProbe& probe = Probe("pending");
    Add(probe, 2, 10.0f);
    SetManagerInSlot(kDelayedCallManagerSlot, m_Manager);
    EXPECT_EQ(GetDelayedCallManagerInstance(), m_Manager);
    DeleteObjectAndFree(m_Manager);
    m_Manager = nullptr;
    EXPECT_EQ(probe.cleanups, 1);
    EXPECT_EQ(GetDelayedCallManagerInstance(), nullptr);
    m_Manager = static_cast<DelayedCallManager*>(
        ProduceObject(DelayedCallManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(DelayedCallManagerTest, DelaysAndRatesThatAreNotNumbersAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> refused[] = {{nan, 0.0f}, {0.0f, nan}, {0.0f, inf}};
    for (const auto& [delay, rate] : refused)
    {
        ScopedLogCapture capture;
        CallProbe& probe = Probe("bad");
        Add(probe, 2, delay, rate);
        EXPECT_EQ(m_Manager->CallCount(), 0u);
        EXPECT_EQ(probe.cleanups, 1) << "the user data is released";
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    }
    CallProbe& never = Probe("never");
    Add(never, 2, inf);
    m_Clocks.SetAll(1.0e30);
    m_Manager->Update(2);
    EXPECT_EQ(never.calls, 0) << "an infinite delay is allowed and never due";
}
TEST_F(DelayedCallManagerTest, DelayedDestructionTakesEffectWhenDueOrWhenCleared)
{
    SetManagerInSlot(kDelayedCallManagerSlot, m_Manager);
    TestAsset* soon = MakeObject();
    TestAsset* later = MakeObject();
    const std::int32_t soonId = soon->GetInstanceID();
    const std::int32_t laterId = later->GetInstanceID();
    DestroyObjectDelayed(soon, 1.0f);
    DestroyObjectDelayed(later, 100.0f);
    DestroyObjectDelayed(nullptr, 0.0f);
    EXPECT_EQ(m_Manager->CallCount(), 3u);
    m_Clocks.SetAll(1.0);
    m_Manager->Update(2);
    EXPECT_EQ(InstanceIdToObject(soonId), nullptr);
    EXPECT_EQ(InstanceIdToObject(laterId), later);
    m_Manager->ClearAll();
    EXPECT_EQ(InstanceIdToObject(laterId), nullptr);
    SetManagerInSlot(kDelayedCallManagerSlot, nullptr);
}
} // namespace
