#include "Runtime/GfxDevice/GeometryJobTasks.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"

GeometryJobTasks::GeometryJobTasks(MemLabelIdentifier label) : m_Records(label) {}

void GeometryJobTasks::CompleteJob(GfxDevice& device, unsigned index)
{
    if (index >= m_Records.size())
        return;
    JobRecord& record = m_Records[index];
    if (record.vertexBuffer == nullptr && record.indexBuffer == nullptr)
        return;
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
        if (m_SharedChunk.chunkId != -1)
            if (DynamicVBO* buffer = device.AcquireDynamicVBO())
                buffer->EndChunk(m_SharedChunk, m_SharedVertexCount, m_SharedIndexCount);
        m_SharedChunk = DynamicVBOChunkHandle();
    }
    m_SharedVertexCount = 0;
    m_SharedIndexCount = 0;
}

void GeometryJobTasks::WaitAll(GfxDevice& device)
{
    for (unsigned i = 0; i < m_Records.size(); ++i)
        CompleteJob(device, i);
    EndSharedWrite(device);
}

void GfxDevice::ScheduleVertexBufferFillJobs(GeometryJobFunc, GeometryBufferFillJob*, unsigned) {}

GeometryJobHandle GfxDevice::ScheduleGeometryFillJobs(GeometryJobFunc, GeometryJobFinishFunc,
                                                      GeometryJobDispatchCallback,
                                                      SharedGeometryFillJob*, unsigned,
                                                      GfxPrimitiveType, DynamicVBOChunkHandle*)
{
    return 0;
}

void GfxDevice::WaitGeometryFillJob(GeometryJobHandle) {}

void GfxDevice::WaitAllGeometryFillJobs()
{
    m_GeometryJobs->WaitAll(*this);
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
