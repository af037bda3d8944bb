#pragma once

#include "Platform/PhysicsKit/KitTask.h"

// Runs the kit's tasks as engine jobs and never waits for them; the step's completion task
// tells the waiting thread when the work is done.
class PhysxJobDispatcher final : public Velta::Kit::KitCpuDispatcher
{
public:
    void submitTask(Velta::Kit::KitBaseTask& task) override;
    // The engine's worker threads plus the main thread.
    unsigned getWorkerCount() const override;
};

PhysxJobDispatcher& GetPhysicsJobDispatcher();
