#include "Platform/PhysicsKit/KitTask.h"

namespace Velta::Kit
{
void KitLightCpuTask::setContinuation(KitTaskManager* manager, KitLightCpuTask* continuation)
{
    m_TaskManager = manager;
    m_Continuation = continuation;
    m_RefCount = 1;
    if (continuation)
        continuation->addReference();
}

void KitLightCpuTask::removeReference()
{
    if (--m_RefCount == 0 && m_TaskManager)
        m_TaskManager->submit(*this);
}

void KitLightCpuTask::release()
{
    if (m_Continuation)
        m_Continuation->removeReference();
}

void KitTaskManager::submit(KitBaseTask& task)
{
    if (m_Dispatcher)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    task.run();
    task.release();
}
} // namespace Velta::Kit
