#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

#include <atomic>
#include <vector>

class JobQueue;
class NavMeshData;

// What a build shares with its job: the cancel flag the job polls and the job's fence.
struct NavMeshBuildData
{
    std::atomic<bool> cancel{false};
    JobFence fence;
};

// One asynchronous navigation-mesh build. The navigation code derives the real builds; the
// manager only asks whether one is done, applies it to its target and tells its callbacks.
class NavMeshBuildOperation
{
public:
    virtual ~NavMeshBuildOperation() = default;
    virtual bool IsDone() const = 0;
    // Applies the finished result to the target with the operation's location and settings.
    virtual void ApplyResult(NavMeshData& target) = 0;
    // The callback that takes the target (resolved by id), then the plain one.
    virtual void RunCompletionCallbacks() = 0;
    virtual void Destroy() { delete this; }

    NavMeshData* m_Target = nullptr;
    // Released by the manager once the build is collected.
    NavMeshBuildData* m_BuildData = nullptr;
};

// Keeps the pending builds in the order they were started, collects finished ones every frame
// and cancels those whose target goes away.
class NavMeshBuildManager
{
public:
    NavMeshBuildManager() = default;
    // The manager shuts down and frees the queue it is given.
    explicit NavMeshBuildManager(JobQueue* ownQueue) : m_JobQueue(ownQueue) {}
    virtual ~NavMeshBuildManager();
    NavMeshBuildManager(const NavMeshBuildManager&) = delete;
    NavMeshBuildManager& operator=(const NavMeshBuildManager&) = delete;

    void AddOperation(NavMeshBuildOperation* operation) { m_Operations.push_back(operation); }
    // Applies, releases, reports and destroys every finished build, in list order.
    void UpdateAsyncOperations();
    // Cancels the builds of the data and forgets it; they are collected later without applying.
    void PurgeOperationsOf(const NavMeshData& data);
    const std::vector<NavMeshBuildOperation*>& GetOperations() const { return m_Operations; }

private:
    JobQueue* m_JobQueue = nullptr;
    std::vector<NavMeshBuildOperation*> m_Operations;
};
