#include "Runtime/GfxDevice/GeometryJobTasks.h"

#include "RecordingGfxDevice.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Calls = std::vector<std::string>;

struct FillJobs
{
    GeometryBufferFillJob jobs[2];
    GeometryBufferFillOutput outputs[2];
};

void WriteIndexPattern(void* data, unsigned index)
{
    auto* fill = static_cast<FillJobs*>(data);
    std::memset(fill->outputs[index].vertices, int(index + 1), fill->outputs[index].vertexSize);
}

class GeometryJobTasksTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            CreateJobSystem();
        GfxBufferDesc desc;
        desc.size = 64;
        m_Buffer = m_Device.MakeGfxBuffer(desc, nullptr);
    }
    void TearDown() override
    {
        m_Device.WaitAllGeometryFillJobs();
        m_Device.DestroyGfxBuffer(m_Buffer);
        if (GetParam())
            DestroyJobSystem();
    }

    RecordingGfxDevice m_Device;
    GfxBuffer* m_Buffer = nullptr;
};

TEST_P(GeometryJobTasksTest, BufferFillsWriteMappedRangesAndEndOnTheirHandle)
{
    GeometryJobTasks& tasks = m_Device.GetGeometryJobTasks();
    FillJobs fill;
    for (int i = 0; i < 2; ++i)
    {
        fill.jobs[i].handle = tasks.AllocateHandle();
        fill.jobs[i].output = &fill.outputs[i];
        fill.jobs[i].vertexBuffer = m_Buffer;
        fill.jobs[i].vertexOffset = std::uint32_t(i * 32);
        fill.jobs[i].vertexSize = 32;
    }
    EXPECT_NE(fill.jobs[0].handle, 0u);
    EXPECT_NE(fill.jobs[0].handle, fill.jobs[1].handle);
    m_Device.ScheduleVertexBufferFillJobs(&WriteIndexPattern, fill.jobs, 2);
    m_Device.WaitGeometryFillJob(fill.jobs[1].handle);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"UnmapGfxBuffer 64 0 32"}));
    // A stale handle is ignored; waiting for all ends the other job.
    m_Device.WaitGeometryFillJob(fill.jobs[1].handle);
    EXPECT_TRUE(m_Device.TakeCalls().empty());
    m_Device.WaitAllGeometryFillJobs();
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"UnmapGfxBuffer 64 0 32"}));
    EXPECT_FALSE(tasks.IsHandleValid(fill.jobs[0].handle));
    m_Device.WaitGeometryFillJob(fill.jobs[0].handle);
    EXPECT_TRUE(m_Device.TakeCalls().empty());

    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(
        m_Device.BeginBufferWrite(m_Buffer, 0, 64));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[63], 2);
}

TEST_P(GeometryJobTasksTest, AnUnmappableRangeLeavesTheJobWithoutMemory)
{
    FillJobs fill;
    fill.jobs[0].handle = m_Device.GetGeometryJobTasks().AllocateHandle();
    fill.jobs[0].output = &fill.outputs[0];
    fill.jobs[0].vertexBuffer = m_Buffer;
    fill.jobs[0].vertexOffset = 60;
    fill.jobs[0].vertexSize = 32;
    m_Device.ScheduleVertexBufferFillJobs(
        [](void* data, unsigned) {
            EXPECT_EQ(static_cast<FillJobs*>(data)->outputs[0].vertices, nullptr);
        },
        fill.jobs, 1);
    m_Device.WaitAllGeometryFillJobs();
    EXPECT_TRUE(m_Device.TakeCalls().empty());
}

struct SharedJobs
{
    SharedGeometryFillJob jobs[3];
    bool finished = false;
};

TEST_P(GeometryJobTasksTest, SharedFillJobsWriteOneChunkAtTheirCommonStride)
{
    SharedJobs shared;
    shared.jobs[0] = {nullptr, nullptr, 3, 3, 12, 0};
    shared.jobs[1] = {nullptr, nullptr, 2, 0, 16, 0};
    shared.jobs[2] = {nullptr, nullptr, 1, 6, 24, 0};
    DynamicVBOChunkHandle chunk;
    m_Device.ScheduleGeometryFillJobs(
        [](void* data, unsigned index) {
            SharedGeometryFillJob& job = static_cast<SharedJobs*>(data)->jobs[index];
            if (job.vertexWritePointer != nullptr)
                std::memset(job.vertexWritePointer, int(index + 1),
                            size_t(job.vertexCount) * job.vertexStride);
        },
        [](void* data) { static_cast<SharedJobs*>(data)->finished = true; }, nullptr, shared.jobs,
        3, kPrimitiveTriangles, &chunk);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"ReserveChunk 48 3 9 0"}));
    auto* base = static_cast<std::uint8_t*>(chunk.vertexWritePointer);
    EXPECT_EQ(shared.jobs[1].vertexWritePointer, base + 48);
    EXPECT_EQ(shared.jobs[2].vertexWritePointer, base + 96);
    EXPECT_EQ(shared.jobs[1].indexWritePointer, nullptr);
    EXPECT_EQ(shared.jobs[2].indexWritePointer,
              static_cast<std::uint16_t*>(chunk.indexWritePointer) + 3);

    m_Device.NewGeometryJobFence();
    EXPECT_TRUE(shared.finished);
    EXPECT_EQ(m_Device.TakeCalls(), (Calls{"CommitChunk 1 3 9"}));
    EXPECT_EQ(base[47], 0) << "the padding before the 16-byte job stays unwritten";
    EXPECT_EQ(base[48], 2);
    EXPECT_EQ(base[119], 3);
    // The chunk is finished exactly once.
    m_Device.WaitAllGeometryFillJobs();
    EXPECT_TRUE(m_Device.TakeCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(InlineAndOnWorkers, GeometryJobTasksTest, testing::Bool());

TEST(GeometryJobHandles, StaleAfterFreeAndNeverZero)
{
    GeometryJobTasks tasks(0);
    const std::uint32_t first = tasks.AllocateHandle();
    EXPECT_EQ(first & GeometryJobTasks::kIndexMask, 1u);
    tasks.FreeHandle(first);
    EXPECT_FALSE(tasks.IsHandleValid(first));
    const std::uint32_t reused = tasks.AllocateHandle();
    EXPECT_EQ(reused & GeometryJobTasks::kIndexMask, 1u);
    EXPECT_NE(reused, first);
    EXPECT_TRUE(tasks.IsHandleValid(reused));
    EXPECT_FALSE(tasks.IsHandleValid(0));
    for (int i = 0; i < 600; ++i)
    {
        const std::uint32_t handle = tasks.AllocateHandle();
        EXPECT_NE(handle, 0u);
        tasks.FreeHandle(handle);
    }
}
} // namespace
