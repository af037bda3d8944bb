#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class GfxBuffer;
class GfxDevice;

// One buffer-fill job of ScheduleVertexBufferFillJobs.
struct GeometryBufferFillJob
{
    std::uint32_t handle = 0;
    void* output = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    std::uint32_t vertexOffset = 0;
    std::uint32_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    std::uint32_t indexOffset = 0;
    std::uint32_t indexSize = 0;
};

// One job of a shared fill into the streaming buffer.
struct SharedGeometryFillJob
{
    void* vertexWritePointer = nullptr;
    void* indexWritePointer = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexStride = 0;
    std::uint32_t word = 0;
};

// The geometry jobs in flight on a device and the shared fill of the streaming buffer.
class GeometryJobTasks
{
public:
    struct JobRecord
    {
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        std::uint32_t vertexWriteSize = 0;
        std::uint32_t indexWriteSize = 0;
        JobFence fence;
    };

    explicit GeometryJobTasks(MemLabelIdentifier label);

    void CompleteJob(GfxDevice& device, unsigned index);
    void EndSharedWrite(GfxDevice& device);
    void WaitAll(GfxDevice& device);

private:
    dynamic_array<JobRecord> m_Records;
    DynamicVBOChunkHandle m_SharedChunk;
    std::uint32_t m_SharedVertexCount = 0;
    std::uint32_t m_SharedIndexCount = 0;
    std::atomic<int> m_SharedFillPending{0};
    JobFence m_SharedFence;
    std::mutex m_Mutex;
};
