#include "Runtime/Physics3D/PhysxJobDispatcher.h"

#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
void RunKitTask(void* userData)
{
    auto* task = static_cast<Velta::Kit::KitBaseTask*>(userData);
    task->run();
    task->release();
}
} // namespace

void PhysxJobDispatcher::submitTask(Velta::Kit::KitBaseTask& task)
{
    JobFence fence;
    ScheduleJob(fence, RunKitTask, &task, kJobScheduleQueued);
    fence.Clear();
}

unsigned PhysxJobDispatcher::getWorkerCount() const
{
    return static_cast<unsigned>(JobQueueThreadCount()) + 1;
}

PhysxJobDispatcher& GetPhysicsJobDispatcher()
{
    static PhysxJobDispatcher dispatcher;
    return dispatcher;
}
