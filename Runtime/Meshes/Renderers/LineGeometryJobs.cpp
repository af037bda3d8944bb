#include "Runtime/Meshes/Renderers/LineGeometryJobs.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/LineBuilder.h"
#include "Runtime/Meshes/LineParameters.h"

#include <cstring>
#include <new>

namespace
{
// The batch block: this header, then the device's fill records, then the line jobs.
struct alignas(16) LineJobBatch
{
    std::uint32_t count;
    LineGeometryJobData* jobs;
};

LineJobBatch& BatchOf(void* fills)
{
    return *reinterpret_cast<LineJobBatch*>(static_cast<std::uint8_t*>(fills) - sizeof(LineJobBatch));
}

void BuildLine(void* fills, unsigned index)
{
    auto* records = static_cast<SharedGeometryFillJob*>(fills);
    LineGeometryJobData& job = BatchOf(fills).jobs[index];
    if (records[index].vertexWritePointer != nullptr)
    {
        std::vector<Vector3f> gathered;
        const Vector3f* positions = job.positions;
        if (job.gather != nullptr)
        {
            job.gather(job, gathered);
            positions = gathered.data();
        }
        LineBuilder::BuildGeometry(static_cast<LineVertex*>(records[index].vertexWritePointer),
                                   *job.parameters, job.toBuilder, job.toOutput, positions,
                                   job.pointCount, job.loop);
    }
    job.parameters->Release();
    job.points->Release();
}

void FreeBatch(void* fills)
{
    LineJobBatch& batch = BatchOf(fills);
    for (std::uint32_t i = 0; i < batch.count; ++i)
        batch.jobs[i].~LineGeometryJobData();
    VELTA_FREE(kMemTempJobAlloc, &batch);
}
} // namespace

DynamicVBOChunkHandle ScheduleLineGeometryJobs(std::vector<LineGeometryJobData>& jobs)
{
    DynamicVBOChunkHandle chunk;
    const std::uint32_t count = std::uint32_t(jobs.size());
    if (count == 0)
        return chunk;
    const std::size_t fillBytes = sizeof(SharedGeometryFillJob) * count;
    const std::size_t jobsAt = (sizeof(LineJobBatch) + fillBytes + 15) / 16 * 16;
    auto* block = static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(
        kMemTempJobAlloc, jobsAt + sizeof(LineGeometryJobData) * count, 16));
    auto* batch = new (block) LineJobBatch{count, reinterpret_cast<LineGeometryJobData*>(block + jobsAt)};
    auto* fills = reinterpret_cast<SharedGeometryFillJob*>(block + sizeof(LineJobBatch));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        new (&fills[i]) SharedGeometryFillJob();
        fills[i].vertexCount = jobs[i].vertexCount;
        fills[i].vertexStride = sizeof(LineVertex);
        new (&batch->jobs[i]) LineGeometryJobData(jobs[i]);
    }
    // All lines share the one stride, so each begins where the lines before it end.
    std::uint32_t offset = 0;
    for (LineGeometryJobData& job : jobs)
    {
        job.vertexByteOffset = offset;
        offset += job.vertexCount * std::uint32_t(sizeof(LineVertex));
    }
    GetGfxDevice().ScheduleGeometryFillJobs(&BuildLine, &FreeBatch, nullptr, fills, count,
                                            kPrimitiveTriangleStrip, &chunk);
    return chunk;
}
