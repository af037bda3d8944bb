#include "Runtime/GfxDevice/GeometryJobTasks.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"

#include <algorithm>
#include <vector>

GeometryJobTasks::GeometryJobTasks(MemLabelIdentifier label)
    : m_Records(label), m_HandleGenerations(label), m_FreeHandleSlots(label)
{
    // Slot 0 is never handed out.
    m_HandleGenerations.PushBack(0);
}

std::uint32_t GeometryJobTasks::AllocateHandle()
{
    std::uint32_t slot;
    if (!m_FreeHandleSlots.empty())
    {
        slot = m_FreeHandleSlots.back();
        m_FreeHandleSlots.Resize(m_FreeHandleSlots.size() - 1);
    }
    else
    {
        if (m_HandleGenerations.size() > kIndexMask)
            return 0;
        slot = std::uint32_t(m_HandleGenerations.size());
        m_HandleGenerations.PushBack(1);
    }
    return slot | (std::uint32_t(m_HandleGenerations[slot]) << 24);
}

bool GeometryJobTasks::IsHandleValid(std::uint32_t handle) const
{
    const std::uint32_t slot = handle & kIndexMask;
    return slot != 0 && slot < m_HandleGenerations.size() &&
           m_HandleGenerations[slot] == (handle >> 24);
}

void GeometryJobTasks::FreeHandle(std::uint32_t handle)
{
    if (!IsHandleValid(handle))
        return;
    const std::uint32_t slot = handle & kIndexMask;
    // A new generation makes the old handle stale; generation 0 is skipped so that no live
    // handle is 0.
    std::uint8_t& generation = m_HandleGenerations[slot];
    generation = std::uint8_t(generation + 1 == 0 ? 1 : generation + 1);
    m_FreeHandleSlots.PushBack(slot);
}

void GeometryJobTasks::FreeAllHandles()
{
    for (std::uint32_t slot = 1; slot < m_HandleGenerations.size(); ++slot)
        if (std::find(m_FreeHandleSlots.begin(), m_FreeHandleSlots.end(), slot) ==
            m_FreeHandleSlots.end())
            FreeHandle(slot | (std::uint32_t(m_HandleGenerations[slot]) << 24));
}

void GeometryJobTasks::GrowRecords(unsigned index)
{
    if (index < m_Records.size())
        return;
    // Doubling unless the request is at least twice the capacity.
    const size_t wanted = size_t(index) + 1;
    if (wanted > m_Records.capacity())
    {
        // Running fill jobs read their record; the records may move only once they finished.
        for (JobRecord& record : m_Records)
            CompleteJobFence(record.fence);
        m_Records.Reserve(std::max(wanted, m_Records.capacity() * 2));
    }
    while (m_Records.size() < wanted)
        m_Records.PushBack(JobRecord());
}

void GeometryJobTasks::RunFill(void* data)
{
    auto* record = static_cast<JobRecord*>(data);
    record->fill(record->jobData, record->jobIndex);
}

void GeometryJobTasks::ScheduleBufferFills(GfxDevice& device, GeometryJobFunc fill,
                                           GeometryBufferFillJob* jobs, unsigned count)
{
    if (fill == nullptr || jobs == nullptr || count == 0)
        return;
    if (m_Records.capacity() < 128)
        m_Records.Reserve(128);
    // Grown first: the jobs started below hold their records' addresses.
    unsigned highest = 0;
    for (unsigned i = 0; i < count; ++i)
        highest = std::max(highest, jobs[i].handle & kIndexMask);
    GrowRecords(highest);

    for (unsigned i = 0; i < count; ++i)
    {
        GeometryBufferFillJob& job = jobs[i];
        JobRecord& record = m_Records[job.handle & kIndexMask];
        CompleteJob(device, job.handle & kIndexMask);
        GeometryBufferFillOutput output;
        if (job.vertexBuffer != nullptr)
            if (void* mapped = device.BeginBufferWrite(job.vertexBuffer, job.vertexOffset,
                                                       job.vertexSize))
            {
                record.vertexBuffer = job.vertexBuffer;
                record.vertexWriteSize = job.vertexSize;
                output.vertices = mapped;
                output.vertexSize = job.vertexSize;
            }
        if (job.indexBuffer != nullptr)
            if (void* mapped =
                    device.BeginBufferWrite(job.indexBuffer, job.indexOffset, job.indexSize))
            {
                record.indexBuffer = job.indexBuffer;
                record.indexWriteSize = job.indexSize;
                output.indices = mapped;
                output.indexSize = job.indexSize;
            }
        if (job.output != nullptr)
            *job.output = output;
        record.fill = fill;
        record.jobData = jobs;
        record.jobIndex = i;
        ScheduleJob(record.fence, &GeometryJobTasks::RunFill, &record);
    }
}

void GeometryJobTasks::ScheduleSharedFill(GfxDevice& device, GeometryJobFunc fill,
                                          GeometryJobFinishFunc finish,
                                          GeometryJobDispatchCallback afterDispatch,
                                          SharedGeometryFillJob* jobs, unsigned count,
                                          GfxPrimitiveType primitive,
                                          DynamicVBOChunkHandle* outChunk)
{
    EndSharedWrite(device);
    if (jobs == nullptr || count == 0 || fill == nullptr)
        return;

    std::vector<SharedFillJobLayout> layouts(count);
    std::vector<std::uint64_t> offsets(count);
    std::uint64_t totalIndices = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        layouts[i] = {jobs[i].vertexStride, jobs[i].vertexCount};
        totalIndices += jobs[i].indexCount;
    }
    const SharedFillLayout layout = ComputeSharedFillLayout(layouts.data(), count, offsets.data());

    DynamicVBOChunkHandle chunk;
    bool reserved = false;
    if (layout.totalVertices != 0 || totalIndices != 0)
    {
        DynamicVBO* buffer = device.AcquireDynamicVBO();
        reserved = buffer != nullptr &&
                   buffer->ReserveChunk(layout.stride, layout.totalVertices,
                                        std::uint32_t(totalIndices), primitive, chunk);
        if (!reserved)
            chunk = DynamicVBOChunkHandle();
    }
    if (reserved)
    {
        m_SharedChunk = chunk;
        m_SharedVertexCount = layout.totalVertices;
        m_SharedIndexCount = std::uint32_t(totalIndices);
    }

    std::uint64_t indicesBefore = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        SharedGeometryFillJob& job = jobs[i];
        job.vertexWritePointer = reserved && job.vertexCount != 0
                                     ? static_cast<std::uint8_t*>(chunk.vertexWritePointer) + offsets[i]
                                     : nullptr;
        job.indexWritePointer =
            reserved && job.indexCount != 0
                ? static_cast<std::uint16_t*>(chunk.indexWritePointer) + indicesBefore
                : nullptr;
        indicesBefore += job.indexCount;
    }
    if (outChunk != nullptr)
        *outChunk = chunk;

    ScheduleJobWithFence(m_SharedFence, fill, jobs, int(count), finish);
    if (reserved)
        m_SharedFillPending.store(1);
    if (afterDispatch != nullptr)
        afterDispatch(jobs);
}

void GeometryJobTasks::CompleteJob(GfxDevice& device, unsigned index)
{
    if (index >= m_Records.size())
        return;
    JobRecord& record = m_Records[index];
    if (record.vertexBuffer == nullptr && record.indexBuffer == nullptr)
    {
        CompleteJobFence(record.fence);
        return;
    }
    CompleteJobFence(record.fence);
    if (record.vertexBuffer != nullptr)
        device.UnmapGfxBuffer(record.vertexBuffer, 0, record.vertexWriteSize);
    if (record.indexBuffer != nullptr)
        device.UnmapGfxBuffer(record.indexBuffer, 0, record.indexWriteSize);
    record.vertexBuffer = nullptr;
    record.indexBuffer = nullptr;
}

void GeometryJobTasks::EndSharedWrite(GfxDevice& device)
{
    int expected = 1;
    if (m_SharedFillPending.compare_exchange_strong(expected, 0))
    {
        CompleteJobFence(m_SharedFence);
        if (m_SharedChunk.chunkId != DynamicVBOChunkHandle::kNoChunk)
            if (DynamicVBO* buffer = device.AcquireDynamicVBO())
                buffer->CommitChunk(m_SharedChunk, m_SharedVertexCount, m_SharedIndexCount);
        m_SharedChunk = DynamicVBOChunkHandle();
    }
    else
        CompleteJobFence(m_SharedFence);
    m_SharedVertexCount = 0;
    m_SharedIndexCount = 0;
}

void GfxDevice::CommitPendingDynamicChunk()
{
    if (m_GeometryJobs != nullptr)
        m_GeometryJobs->EndSharedWrite(*this);
}

void GeometryJobTasks::WaitAll(GfxDevice& device)
{
    for (unsigned i = 0; i < m_Records.size(); ++i)
        CompleteJob(device, i);
    EndSharedWrite(device);
}

void GfxDevice::ScheduleVertexBufferFillJobs(GeometryJobFunc fill, GeometryBufferFillJob* jobs,
                                             unsigned count)
{
    m_GeometryJobs->ScheduleBufferFills(*this, fill, jobs, count);
}

// The shared fill is ended by the next shared fill, NewGeometryJobFence or
// WaitAllGeometryFillJobs; it has no handle of its own.
GeometryJobHandle GfxDevice::ScheduleGeometryFillJobs(GeometryJobFunc fill,
                                                      GeometryJobFinishFunc finish,
                                                      GeometryJobDispatchCallback afterDispatch,
                                                      SharedGeometryFillJob* jobs, unsigned count,
                                                      GfxPrimitiveType primitive,
                                                      DynamicVBOChunkHandle* outChunk)
{
    m_GeometryJobs->ScheduleSharedFill(*this, fill, finish, afterDispatch, jobs, count, primitive,
                                       outChunk);
    return 0;
}

void GfxDevice::WaitGeometryFillJob(GeometryJobHandle handle)
{
    if (!m_GeometryJobs->IsHandleValid(handle))
        return;
    m_GeometryJobs->FreeHandle(handle);
    m_GeometryJobs->CompleteJob(*this, handle & GeometryJobTasks::kIndexMask);
}

void GfxDevice::WaitAllGeometryFillJobs()
{
    m_GeometryJobs->WaitAll(*this);
    m_GeometryJobs->FreeAllHandles();
}

void GfxDevice::NewGeometryJobFence()
{
    m_GeometryJobs->EndSharedWrite(*this);
}

void GfxDevice::CompleteDeferredJobFences()
{
    for (std::size_t i = m_DeferredJobFences.size(); i > 0; --i)
        CompleteJobFence(m_DeferredJobFences[i - 1]);
    m_DeferredJobFences.Resize(0);
}

void GfxDevice::RunAsyncRenderCommands(int count, GfxAsyncCommandFunc function,
                                       GfxAsyncCommandScratch** scratch, const void* argument,
                                       const JobFence& fence)
{
    WaitForJobFence(fence);
    for (int i = 0; i < count; ++i)
    {
        scratch[i]->device = this;
        function(scratch[i], argument);
        scratch[i]->Release();
    }
}
