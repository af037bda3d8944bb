#pragma once

#include <atomic>

namespace Velta::Kit
{
class KitTaskManager;

// A unit of the kit's work that the host's dispatcher runs.
class KitBaseTask
{
public:
    virtual ~KitBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // Called by the dispatcher's job after run.
    virtual void release() = 0;
};

// A task that runs once its reference count drops to zero and then starts its continuation.
class KitLightCpuTask : public KitBaseTask
{
public:
    void setContinuation(KitTaskManager* manager, KitLightCpuTask* continuation);
    KitTaskManager* getTaskManager() const { return m_TaskManager; }
    KitLightCpuTask* getContinuation() const { return m_Continuation; }
    int getReference() const { return m_RefCount.load(); }
    void addReference() { ++m_RefCount; }
    // Dropping the last reference submits the task to the manager's dispatcher.
    void removeReference();
    void release() override;

protected:
    KitTaskManager* m_TaskManager = nullptr;
    KitLightCpuTask* m_Continuation = nullptr;
    std::atomic<int> m_RefCount{0};
};

// The host's dispatcher, which runs the kit's tasks.
class KitCpuDispatcher
{
public:
    virtual ~KitCpuDispatcher() = default;
    virtual void submitTask(KitBaseTask& task) = 0;
    virtual unsigned getWorkerCount() const = 0;
};

class KitTaskManager
{
public:
    explicit KitTaskManager(KitCpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    KitCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    void setCpuDispatcher(KitCpuDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
    // Without a dispatcher the task runs at once on the calling thread.
    void submit(KitBaseTask& task);

private:
    KitCpuDispatcher* m_Dispatcher;
};
} // namespace Velta::Kit
