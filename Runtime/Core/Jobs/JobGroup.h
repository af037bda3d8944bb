#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicPointerPair.h"

#include <atomic>
#include <cstdint>

class JobQueue;

// Bit 30 of a job's index word: call the function with (user data, index).
inline constexpr std::uint32_t kJobIndexedCall = 1u << 30;
inline constexpr std::uint32_t kJobIndexMask = kJobIndexedCall - 1;
// Bit 31 of a group's job count: the group queue still holds the group.
inline constexpr std::uint32_t kJobGroupQueueHold = 1u << 31;
inline constexpr std::uint32_t kJobGroupCountMask = kJobGroupQueueHold - 1;

// A job, also used (with a null function) as the wait node of a sleeping thread parked on a
// group. Its link is the AtomicNode's; function, user data and index word are its payload.
struct JobNode : AtomicNode
{
    JobGroup* group = nullptr;
    // The next node owned by the same group (never changed while the group is in use).
    JobNode* groupNext = nullptr;

    void Set(void* function, void* userData, std::uint32_t indexWord)
    {
        data[0] = function;
        data[1] = userData;
        data[2] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(indexWord));
    }
    void* Function() const { return data[0]; }
    void* UserData() const { return data[1]; }
    std::uint32_t IndexWord() const
    {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data[2]));
    }
    bool IsWaitNode() const { return data[0] == nullptr; }
    JobNode* NextJob() const { return static_cast<JobNode*>(Next()); }
};

// A group of jobs. The version word is {first job while scheduled, or the list of nodes parked
// on the group while started; version}: for a fence of version v, v - 2 is scheduled, v - 1
// started and anything else finished.
struct JobGroup
{
    // The link of the free group stack.
    AtomicNode freeNode;
    AtomicPointerPair versionWord{nullptr, 0};
    std::atomic<std::uint32_t> jobCount{0};
    JobNode* lastJob = nullptr;
    JobFunc combineFunction = nullptr;
    void* combineUserData = nullptr;
    JobGroup* dependency = nullptr;
    std::uint32_t dependencyVersion = 0;
    int scheduleMode = 0;
    // The number of jobs, the combine job not counted.
    int jobTotal = 0;
    // The version word's value while scheduled; the group's fences are this + 2.
    std::uint32_t scheduledVersion = 0;
    JobQueue* queue = nullptr;
    // The queue's default dependency: depending on it means depending on nothing.
    bool isDefaultDependency = false;
    // The job nodes the group keeps across its uses, linked by groupNext: a recycled group
    // reuses them, so that scheduling and running take no node from a shared list.
    JobNode* ownedNodes = nullptr;
    int ownedNodeCount = 0;

    static JobGroup* FromFreeNode(AtomicNode* node) { return reinterpret_cast<JobGroup*>(node); }

    std::uint32_t Version() const
    {
        return static_cast<std::uint32_t>(
            std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(versionWord.counter))
                .load(std::memory_order_acquire));
    }
    bool IsFinishedFor(std::uint32_t fenceVersion) const
    {
        const std::uint32_t version = Version();
        return version != fenceVersion - 2 && version != fenceVersion - 1;
    }
};
