#pragma once

#include "Platform/PhysicsKit/KitTask.h"

#include <atomic>

namespace Velta::Kit
{
class KitScene;
}

// The continuation of a simulation step: it only raises its done flag, which the main thread
// watches while it runs queued jobs itself.
class CompletionTask final : public Velta::Kit::KitLightCpuTask
{
public:
    void run() override { m_Done = true; }
    const char* getName() const override { return "Completion Task"; }

    // Reference count 1, no continuation, the scene's task manager; not done.
    void Prepare(Velta::Kit::KitScene& scene);
    // Runs queued engine jobs on this thread until the task has run.
    void Wait();
    bool IsDone() const { return m_Done.load(); }
    Velta::Kit::KitScene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{false};
    Velta::Kit::KitScene* m_Scene = nullptr;
};

CompletionTask& GetSimulationCompletionTask();
