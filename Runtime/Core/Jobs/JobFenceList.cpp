#include "Runtime/Core/Jobs/JobFenceList.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <new>

JobFenceList* JobFenceList::Begin(JobFence& fence, int capacity)
{
    CompleteJobFence(fence);
    capacity = std::max(capacity, 0);
    const std::size_t size = sizeof(JobFenceList) + sizeof(JobFence) * capacity;
    void* memory = VELTA_MALLOC_ALIGNED(kMemTempJobAlloc, size, alignof(JobFenceList));
    JobFenceList* list = new (memory) JobFenceList();
    list->m_Capacity = capacity;
    list->m_Fences = new (static_cast<char*>(memory) + sizeof(JobFenceList)) JobFence[capacity];
    return list;
}

void JobFenceList::Add(JobFenceList* list, JobForEachFunc function, void* userData, int jobCount,
                       const JobFence& dependency, JobFunc combineFunction, int flags)
{
    JobFence fence;
    ScheduleJobForEachWithDependency(fence, function, userData, jobCount, dependency,
                                     combineFunction, flags);
    if (list->m_Count == list->m_Capacity)
    {
        CompleteJobFence(fence);
        return;
    }
    list->m_Fences[list->m_Count++] = fence;
}

void JobFenceList::Close(JobFence& fence, JobFenceList* list, int flags)
{
    const JobFence first = list->m_Count > 0 ? list->m_Fences[0] : JobFence{};
    ScheduleJobWithDependency(fence, &JobFenceList::WaitAndFree, list, first, flags);
}

void JobFenceList::WaitAndFree(void* argument)
{
    JobFenceList* list = static_cast<JobFenceList*>(argument);
    for (int i = 0; i < list->m_Count; ++i)
        CompleteJobFence(list->m_Fences[i]);
    list->~JobFenceList();
    VELTA_FREE(kMemTempJobAlloc, list);
}
