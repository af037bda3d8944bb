#include "Platform/Quenix/Monitor.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace System;
using System::Threading::Monitor;
using System::Threading::SynchronizationLockException;

namespace
{
// The threads below only read the object's address: its count is not theirs to touch.
Quenix::Ref<Quenix::Object> NewLockObject()
{
    return Quenix::Box(0);
}
} // namespace

TEST(MonitorTest, TheHolderReentersAndOnlyTheHolderExits)
{
    const Quenix::Ref<Quenix::Object> gate = NewLockObject();
    Monitor::Enter(gate);
    Monitor::Enter(gate);
    EXPECT_TRUE(Monitor::IsEntered(gate));
    Monitor::Exit(gate);
    EXPECT_TRUE(Monitor::IsEntered(gate)) << "entered twice, left once";
    bool otherTook = true;
    std::thread([&] { otherTook = Monitor::TryEnter(gate, 0); }).join();
    EXPECT_FALSE(otherTook);
    bool otherExit = false;
    std::thread([&] {
        try
        {
            Monitor::Exit(gate);
        }
        catch (const Quenix::Thrown<SynchronizationLockException>&)
        {
            otherExit = true;
        }
    }).join();
    EXPECT_TRUE(otherExit) << "a thread that does not hold the lock cannot leave it";
    Monitor::Exit(gate);
    EXPECT_FALSE(Monitor::IsEntered(gate));
    EXPECT_THROW(Monitor::Exit(gate), Quenix::Thrown<SynchronizationLockException>);
    EXPECT_THROW(Monitor::Enter(nullptr), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Monitor::TryEnter(gate, -2), Quenix::Thrown<ArgumentOutOfRangeException>);
    std::thread([&] {
        otherTook = Monitor::TryEnter(gate, 0);
        Monitor::Exit(gate);
    }).join();
    EXPECT_TRUE(otherTook);
}

// A thread blocked entering gets the lock when it is left; a waiter gets it back after a pulse,
// and a wait that nobody pulses ends with its time, the lock held again.
TEST(MonitorTest, EnteringWaitsForTheHolderAndAPulseWakesAWaiter)
{
    const Quenix::Ref<Quenix::Object> gate = NewLockObject();
    std::atomic<bool> ready{false};
    Monitor::Enter(gate);
    std::thread producer([&] {
        Monitor::Enter(gate);
        ready = true;
        Monitor::Pulse(gate);
        Monitor::Exit(gate);
    });
    while (!ready)
        ASSERT_TRUE(Monitor::Wait(gate, 10000)) << "the producer's pulse";
    EXPECT_TRUE(Monitor::IsEntered(gate));
    Monitor::Exit(gate);
    producer.join();

    Monitor::Enter(gate);
    EXPECT_FALSE(Monitor::Wait(gate, 10));
    EXPECT_TRUE(Monitor::IsEntered(gate));
    Monitor::Exit(gate);
    EXPECT_THROW(Monitor::Pulse(gate), Quenix::Thrown<SynchronizationLockException>);
    EXPECT_THROW(Monitor::Wait(gate, 10), Quenix::Thrown<SynchronizationLockException>);
}
