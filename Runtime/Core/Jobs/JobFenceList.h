#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

// Several parallel-for groups behind one fence: Begin makes the list, Add schedules and
// records a group, Close schedules one job that waits for every recorded fence and frees the
// list; the fence then refers to that job.
class JobFenceList
{
public:
    // Completes the fence and makes a list of `capacity` fences (label TempJobAlloc).
    static JobFenceList* Begin(JobFence& fence, int capacity);
    // Schedules a parallel-for group and records its fence. A full list completes the new group
    // at once instead of recording it, so no work is lost.
    static void Add(JobFenceList* list, JobForEachFunc function, void* userData, int jobCount,
                    const JobFence& dependency, JobFunc combineFunction, int flags);
    // Schedules the job that waits for the recorded fences in order and frees the list; it
    // depends on the first recorded fence. The list must not be used afterwards.
    static void Close(JobFence& fence, JobFenceList* list, int flags);

    int Count() const { return m_Count; }
    int Capacity() const { return m_Capacity; }

private:
    static void WaitAndFree(void* list);

    int m_Count = 0;
    int m_Capacity = 0;
    JobFence* m_Fences = nullptr;
};
