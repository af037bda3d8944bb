#include "Runtime/Navigation/NavMeshBuildManager.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"

NavMeshBuildManager::~NavMeshBuildManager()
{
    if (m_JobQueue != nullptr)
    {
        m_JobQueue->Shutdown(JobQueue::kQuitAtOnce);
        delete m_JobQueue;
        m_JobQueue = nullptr;
    }
    for (NavMeshBuildOperation* operation : m_Operations)
        operation->Destroy();
    m_Operations.clear();
}

void NavMeshBuildManager::UpdateAsyncOperations()
{
    std::vector<NavMeshBuildOperation*> finished;
    std::size_t kept = 0;
    for (NavMeshBuildOperation* operation : m_Operations)
    {
        if (operation->IsDone())
            finished.push_back(operation);
        else
            m_Operations[kept++] = operation;
    }
    m_Operations.resize(kept);
    for (NavMeshBuildOperation* operation : finished)
    {
        if (operation->m_Target != nullptr)
        {
            if (operation->m_BuildData != nullptr && !operation->m_BuildData->fence.IsEmpty())
                CompleteJobFence(operation->m_BuildData->fence);
            operation->ApplyResult(*operation->m_Target);
        }
        delete operation->m_BuildData;
        operation->m_BuildData = nullptr;
        operation->RunCompletionCallbacks();
        operation->Destroy();
    }
}

void NavMeshBuildManager::PurgeOperationsOf(const NavMeshData& data)
{
    for (NavMeshBuildOperation* operation : m_Operations)
    {
        if (operation->m_Target != &data)
            continue;
        if (NavMeshBuildData* build = operation->m_BuildData)
        {
            build->cancel.store(true, std::memory_order_release);
            if (!build->fence.IsEmpty())
                CompleteJobFence(build->fence);
        }
        operation->m_Target = nullptr;
    }
}
