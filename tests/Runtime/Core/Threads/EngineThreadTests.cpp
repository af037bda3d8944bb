#include "Runtime/Core/Threads/EngineThread.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace
{
void* ReturnUserData(void* userData)
{
    return userData;
}

void* RecordOwnName(void* userData)
{
    char* name = static_cast<char*>(userData);
    pthread_getname_np(pthread_self(), name, 32);
    return nullptr;
}

struct QuitPoller
{
    EngineThread* thread;
    std::atomic<int> rounds{0};
};

void* PollUntilQuit(void* userData)
{
    QuitPoller* poller = static_cast<QuitPoller*>(userData);
    while (!poller->thread->IsQuitRequested())
    {
        poller->rounds.fetch_add(1);
        ThreadSleepSeconds(0.0005);
    }
    return nullptr;
}

struct IgnoringEntry
{
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
};

void* RunUntilReleased(void* userData)
{
    IgnoringEntry* entry = static_cast<IgnoringEntry*>(userData);
    while (!entry->release.load())
        ThreadSleepSeconds(0.0005);
    entry->finished.store(true);
    return nullptr;
}

void* JoinItself(void* userData)
{
    static_cast<EngineThread*>(userData)->WaitForExit(0);
    return nullptr;
}

TEST(EngineThread, NewThreadHasTheDocumentedDefaults)
{
    EngineThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitRequested());
    EXPECT_EQ(thread.GetPriority(), EngineThread::kPriorityNormal);
    EXPECT_EQ(thread.GetTempAllocatorSize(), 65536u);
    EXPECT_EQ(thread.GetName(), nullptr);
}

TEST(EngineThread, RunsEntryAndCanBeRunAgainAfterJoin)
{
    EngineThread thread;
    for (int i = 0; i < 3; ++i)
    {
        int value = i;
        thread.Run(&ReturnUserData, &value, 0, -1);
        thread.WaitForExit(0);
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST(EngineThread, ThreadCarriesItsNameAndAnUnnamedOneKeepsTheDefault)
{
    char named[32] = {};
    EngineThread thread;
    thread.SetName("Worker Thread");
    thread.Run(&RecordOwnName, named, 0, -1);
    thread.WaitForExit(0);
    EXPECT_STREQ(named, "Worker Thread");

    char processName[32] = {};
    pthread_getname_np(pthread_self(), processName, sizeof(processName));
    char unnamed[32] = {};
    EngineThread plain;
    plain.Run(&RecordOwnName, unnamed, 0, -1);
    plain.WaitForExit(0);
    EXPECT_STREQ(unnamed, processName);
}

// The platform refuses names of more than 15 characters; the thread is named with the first
// 15 instead of not at all.
TEST(EngineThread, OverlongNameIsCutToThePlatformLimit)
{
    char named[32] = {};
    EngineThread thread;
    thread.SetName("BackgroundWorker");
    thread.Run(&RecordOwnName, named, 0, -1);
    thread.WaitForExit(0);
    EXPECT_STREQ(named, "BackgroundWorke");
}

TEST(EngineThread, RunsWithARequestedStackSize)
{
    char named[32] = {};
    EngineThread thread;
    thread.SetName("Big stack");
    thread.Run(&RecordOwnName, named, 1 << 20, -1);
    thread.WaitForExit(0);
    EXPECT_STREQ(named, "Big stack");
}

TEST(EngineThread, WaitForExitWithQuitSignalStopsAPollingEntry)
{
    EngineThread thread;
    QuitPoller poller{&thread};
    thread.Run(&PollUntilQuit, &poller, 0, -1);
    while (poller.rounds.load() == 0)
        ThreadSleepSeconds(0.0005);
    thread.WaitForExit(1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitRequested());
}

TEST(EngineThread, WaitForExitWithoutQuitSignalWaitsForTheEntryToReturn)
{
    EngineThread thread;
    IgnoringEntry entry;
    thread.Run(&RunUntilReleased, &entry, 0, -1);
    EngineThread releaser;
    releaser.Run(
        [](void* data) -> void*
        {
            ThreadSleepSeconds(0.01);
            static_cast<IgnoringEntry*>(data)->release.store(true);
            return nullptr;
        },
        &entry, 0, -1);
    thread.WaitForExit(0);
    EXPECT_TRUE(entry.finished.load());
    EXPECT_FALSE(thread.IsQuitRequested());
    releaser.WaitForExit(0);
}

TEST(EngineThread, JoiningItselfLogsBothErrorsAndReturns)
{
    ScopedLogCapture capture;
    EngineThread thread;
    thread.SetName("Selfish");
    thread.Run(&JoinItself, &thread, 0, -1);
    while (thread.IsRunning())
        ThreadSleepSeconds(0.0005);
    EXPECT_TRUE(capture.Contains("***Thread 'Selfish' tried to join itself!***"));
    EXPECT_TRUE(capture.Contains("Error joining threads: "));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    // The self-join cleared the handle: the owner's join has nothing left to do.
    thread.WaitForExit(0);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
}

TEST(EngineThread, FailedCreationIsReportedByTheJoinAndLeavesTheThreadIdle)
{
    ScopedLogCapture capture;
    EngineThread thread;
    // A stack far beyond the address space makes creation fail.
    thread.Run(&ReturnUserData, nullptr, static_cast<std::size_t>(1) << 62, -1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(capture.Count(), 0u);
    thread.WaitForExit(1);
    EXPECT_TRUE(capture.Contains("Error joining threads: "));
}

struct PriorityCase
{
    int priority;
    int expected;
};

// Minimum 1, maximum 99, created at 40.
TEST(EngineThread, PriorityValuesMapOntoThePlatformRange)
{
    const PriorityCase cases[] = {
        {EngineThread::kPriorityLowest, 1},
        {EngineThread::kPriorityBelowNormal, 20},
        {EngineThread::kPriorityNormal, 40},
        {EngineThread::kPriorityHighest, 99},
        {3, 1},
        {-7, 1},
    };
    for (const PriorityCase& c : cases)
        EXPECT_EQ(EngineThread::PlatformPriorityFor(c.priority, 1, 99, 40), c.expected)
            << "priority " << c.priority;
}

TEST(EngineThread, ApplyPriorityOnARunningThreadFollowsThePolicyRange)
{
    EngineThread thread;
    QuitPoller poller{&thread};
    thread.ApplyPriority(EngineThread::kPriorityHighest);
    thread.Run(&PollUntilQuit, &poller, 0, -1);

    int policy = 0;
    sched_param parameters{};
    pthread_getschedparam(thread.GetPlatformHandle(), &policy, &parameters);
    EXPECT_EQ(parameters.sched_priority, sched_get_priority_max(policy));

    thread.ApplyPriority(EngineThread::kPriorityNormal);
    pthread_getschedparam(thread.GetPlatformHandle(), &policy, &parameters);
    EXPECT_EQ(parameters.sched_priority, thread.GetCreationPriority());
    thread.WaitForExit(1);
}
} // namespace
