#include "Runtime/Objects/Transform/TransformChangeDispatch.h"

#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <new>

namespace
{
TransformChangeDispatch* s_Dispatch = nullptr;

int LowestFreeBit(std::uint32_t used)
{
    for (int bit = 0; bit < 32; ++bit)
        if ((used & (1u << bit)) == 0)
            return bit;
    return -1;
}
} // namespace

TransformChangeDispatch* GetTransformChangeDispatch()
{
    return s_Dispatch;
}

void CreateTransformChangeDispatch()
{
    if (s_Dispatch != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(TransformChangeDispatch), alignof(TransformChangeDispatch),
                                 kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    s_Dispatch = new (memory) TransformChangeDispatch();
}

void DestroyTransformChangeDispatch()
{
    if (s_Dispatch == nullptr)
        return;
    s_Dispatch->~TransformChangeDispatch();
    LabelFree(s_Dispatch, kMemDefault);
    s_Dispatch = nullptr;
}

TransformChangeDispatch::TransformChangeDispatch()
    : m_Queued(kMemDynamicArray), m_KindSystems{0, 0, 0, 0}, m_UsedSystems(0), m_HasChangedMask(0)
{
    // The script-visible "hasChanged" flag is the first system: position, rotation and scale.
    const std::int32_t hasChanged =
        RegisterSystem((1u << kKindPosition) | (1u << kKindRotation) | (1u << kKindScale));
    m_HasChangedMask = 1u << hasChanged;
}

std::int32_t TransformChangeDispatch::RegisterSystem(std::uint32_t kinds)
{
    const int bit = LowestFreeBit(m_UsedSystems);
    if (bit < 0)
    {
        ErrorString("Only up to 32 systems are supported in TransformChangeDispatch");
        return -1;
    }
    const std::uint32_t mask = 1u << bit;
    m_UsedSystems |= mask;
    for (std::uint32_t kind = 0; kind < 4; ++kind)
        if ((kinds & (1u << kind)) != 0)
            m_KindSystems[kind] |= mask;
    return bit;
}

std::uint32_t TransformChangeDispatch::KindSystems(std::uint32_t kinds) const
{
    std::uint32_t systems = 0;
    for (std::uint32_t kind = 0; kind < 4; ++kind)
        if ((kinds & (1u << kind)) != 0)
            systems |= m_KindSystems[kind];
    return systems;
}

void TransformChangeDispatch::CopyKindMasksInto(TransformHierarchy& store) const
{
    store.positionSystems = m_KindSystems[kKindPosition];
    store.rotationSystems = m_KindSystems[kKindRotation];
    store.scaleSystems = m_KindSystems[kKindScale];
}

void TransformChangeDispatch::SetSystemInterest(TransformHierarchy& store, std::int32_t node,
                                                std::uint32_t system, bool on)
{
    CopyKindMasksInto(store);
    const std::uint32_t bit = 1u << system;
    if (on)
    {
        store.interestedSystems[node] |= bit;
        return;
    }
    store.interestedSystems[node] &= ~bit;
    store.changedSystems[node] &= ~bit;
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& store, std::int32_t node,
                                                 std::uint32_t system) const
{
    return (store.interestedSystems[node] & (1u << system)) != 0;
}

void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& store)
{
    if (store.dispatchIndex != -1 || (store.changedUnion & ~m_HasChangedMask) == 0)
        return;
    store.dispatchIndex = static_cast<std::int32_t>(m_Queued.size());
    if (m_Queued.size() == m_Queued.capacity())
        m_Queued.Reserve(m_Queued.capacity() == 0 ? 1 : m_Queued.capacity() * 2);
    m_Queued.PushBack(&store);
}

void TransformChangeDispatch::RemoveFromQueue(TransformHierarchy& store)
{
    const std::int32_t index = store.dispatchIndex;
    if (index < 0)
        return;
    TransformHierarchy* last = m_Queued[m_Queued.size() - 1];
    m_Queued[static_cast<std::size_t>(index)] = last;
    last->dispatchIndex = index;
    m_Queued.Resize(m_Queued.size() - 1);
    store.dispatchIndex = -1;
}

void TransformChangeDispatch::MarkSubtree(TransformHierarchy& store, std::int32_t node,
                                          std::uint32_t mask)
{
    const std::uint32_t count = store.subtreeSizes[node];
    std::uint32_t union_ = 0;
    for (std::uint32_t i = 0; i < count; ++i, node = store.next[node])
    {
        const std::uint32_t bits = mask & store.interestedSystems[node];
        store.changedSystems[node] |= bits;
        union_ |= bits;
    }
    store.changedUnion |= union_;
}

struct TransformChangeDispatch::JobRecord
{
    std::uint32_t systemBit;
    TransformChangeDispatch* dispatch;
    JobRange ranges[kMaxJobsPerRange];
    int rangeCount;
    BatchCallback batch;
    void* userData;
    std::uint32_t hasChangedMask;
    int survivors[kMaxJobsPerRange];
    struct Argument
    {
        JobRecord* record;
        unsigned job;
    } arguments[kMaxJobsPerRange];
};

void TransformChangeDispatch::RunJob(void* argument)
{
    const JobRecord::Argument& slot = *static_cast<const JobRecord::Argument*>(argument);
    JobRecord& record = *slot.record;
    const unsigned jobIndex = slot.job;
    const JobRange& range = record.ranges[jobIndex];
    TransformHierarchy** queued = record.dispatch->m_Queued.data();
    TransformAccess batch[kBatchSize];
    int batchCount = 0;
    int survivors = 0;
    const int job = static_cast<int>(jobIndex);
    for (int i = range.start; i < range.start + range.count; ++i)
    {
        TransformHierarchy& store = *queued[i];
        std::uint32_t remaining = store.changedUnion & ~record.hasChangedMask;
        if ((remaining & record.systemBit) != 0)
        {
            for (std::int32_t node = 0; node >= 0; node = store.next[node])
            {
                if ((store.changedSystems[node] & record.systemBit) == 0)
                    continue;
                store.changedSystems[node] &= ~record.systemBit;
                batch[batchCount++] = {&store, node};
                if (batchCount == kBatchSize)
                {
                    record.batch(record.userData, job, batch, batchCount);
                    batchCount = 0;
                }
            }
            remaining &= ~record.systemBit;
            store.changedUnion = remaining;
        }
        if (remaining != 0)
        {
            store.dispatchIndex = -2;
            queued[range.start + survivors++] = &store;
        }
        else
        {
            store.dispatchIndex = -1;
        }
    }
    if (batchCount > 0)
        record.batch(record.userData, job, batch, batchCount);
    record.survivors[jobIndex] = survivors;
}

void TransformChangeDispatch::CompactSurvivors(JobRecord& record)
{
    TransformHierarchy** queued = m_Queued.data();
    int lastWithSurvivors = record.rangeCount - 1;
    auto findLast = [&]()
    {
        while (lastWithSurvivors >= 0 && record.survivors[lastWithSurvivors] == 0)
            --lastWithSurvivors;
    };
    findLast();
    for (int r = 0; r < lastWithSurvivors; ++r)
    {
        int end = record.ranges[r].start + record.survivors[r];
        const int nextStart = record.ranges[r + 1].start;
        while (end < nextStart && lastWithSurvivors > r)
        {
            const JobRange& donor = record.ranges[lastWithSurvivors];
            const int taken = --record.survivors[lastWithSurvivors];
            queued[end++] = queued[donor.start + taken];
            ++record.survivors[r];
            findLast();
        }
    }
    const int size = lastWithSurvivors < 0 ? 0
                                           : record.ranges[lastWithSurvivors].start +
                                                 record.survivors[lastWithSurvivors];
    m_Queued.Resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        queued[i]->dispatchIndex = i;
}

void TransformChangeDispatch::GetAndClearChangedAsBatchedJobs(std::uint32_t system,
                                                              BatchCallback batch, void* userData,
                                                              CompletionCallback completion)
{
    if (m_Queued.empty())
    {
        if (completion != nullptr)
            completion(userData);
        return;
    }
    void* memory = LabelAllocate(sizeof(JobRecord), alignof(JobRecord), kMemTempJobAlloc,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    JobRecord& record = *new (memory) JobRecord();
    record.systemBit = 1u << system;
    record.dispatch = this;
    record.rangeCount = SplitRangeForJobs(record.ranges, static_cast<int>(m_Queued.size()), 1);
    record.batch = batch;
    record.userData = userData;
    record.hasChangedMask = m_HasChangedMask;

    JobFence fences[kMaxJobsPerRange];
    {
        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
        for (int j = 0; j < record.rangeCount; ++j)
        {
            record.arguments[j] = {&record, static_cast<unsigned>(j)};
            dispatcher.ScheduleJob(fences[j], &RunJob, &record.arguments[j], JobFence());
        }
        dispatcher.KickJobs();
    }
    for (int j = record.rangeCount - 1; j >= 0; --j)
        CompleteJobFence(fences[j]);
    CompactSurvivors(record);

    if (completion != nullptr)
        completion(userData);
    record.~JobRecord();
    LabelFree(memory, kMemTempJobAlloc);
}
