#include "Runtime/Physics3D/CompletionTask.h"
#include "Runtime/Physics3D/NovodexAllocator.h"
#include "Runtime/Physics3D/PhysxJobDispatcher.h"

#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(PhysxJobDispatcher, CountsTheCallingThreadBesideTheWorkers)
{
    ASSERT_FALSE(JobSystemExists());
    EXPECT_EQ(GetPhysicsJobDispatcher().getWorkerCount(), 1u);
}

TEST(NovodexAllocator, BlocksAreSixteenByteAligned)
{
    for (unsigned long size : {1ul, 17ul, 4096ul})
    {
        void* block = GetPhysicsAllocator().allocate(size, "test", __FILE__, __LINE__);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        GetPhysicsAllocator().deallocate(block);
    }
}

// The step runs on the engine's job workers; the waiting thread runs queued jobs itself, so the
// step also completes with a single worker.
TEST(CompletionTask, StepRunsAsAJobAndTheWaitEndsWhenItIsDone)
{
    CreateJobQueue("Physics Test Jobs", "Physics Test Worker", 1);
    {
        Velta::Kit::KitSceneDesc desc;
        desc.cpuDispatcher = &GetPhysicsJobDispatcher();
        Velta::Kit::KitScene scene(desc);
        CompletionTask& task = GetSimulationCompletionTask();
        for (int step = 0; step < 20; ++step)
        {
            task.Prepare(scene);
            EXPECT_EQ(task.getReference(), 1);
            scene.simulate(0.02f, &task);
            task.removeReference();
            task.Wait();
            EXPECT_TRUE(task.IsDone());
            EXPECT_TRUE(scene.fetchResults(true));
        }
        EXPECT_STREQ(task.getName(), "Completion Task");
    }
    DestroyJobQueue();
}
