#include "Runtime/Physics3D/CompletionTask.h"

#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <thread>

void CompletionTask::Prepare(Velta::Kit::KitScene& scene)
{
    m_Done = false;
    m_Scene = &scene;
    setContinuation(scene.getTaskManager(), nullptr);
}

void CompletionTask::Wait()
{
    while (!m_Done.load())
    {
        if (!ExecuteOneJob())
            std::this_thread::yield();
    }
}

CompletionTask& GetSimulationCompletionTask()
{
    static CompletionTask task;
    return task;
}
