#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class GfxBuffer;
class GfxDevice;

using GeometryJobFunc = void (*)(void* jobData, unsigned jobIndex);
using GeometryJobFinishFunc = void (*)(void* jobData);
using GeometryJobDispatchCallback = void (*)(void* jobData);

// Where a buffer-fill job writes: the mapped ranges and their sizes (null and 0 for a buffer
// that could not be mapped).
struct GeometryBufferFillOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    std::uint32_t vertexSize = 0;
    std::uint32_t indexSize = 0;
};

// One buffer-fill job of ScheduleVertexBufferFillJobs; the handle's low 24 bits name its job
// record.
struct GeometryBufferFillJob
{
    std::uint32_t handle = 0;
    GeometryBufferFillOutput* output = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    std::uint32_t vertexOffset = 0;
    std::uint32_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    std::uint32_t indexOffset = 0;
    std::uint32_t indexSize = 0;
};

// One job of a shared fill into the streaming buffer; the device fills in the write pointers.
struct SharedGeometryFillJob
{
    void* vertexWritePointer = nullptr;
    void* indexWritePointer = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexStride = 0;
    std::uint32_t word = 0;
};

// The geometry jobs in flight on a device: jobs that fill mapped buffers, each with a record
// and a handle, and the one shared fill of a streaming-buffer chunk.
class GeometryJobTasks
{
public:
    static constexpr std::uint32_t kIndexMask = 0xFFFFFF;

    struct JobRecord
    {
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        std::uint32_t vertexWriteSize = 0;
        std::uint32_t indexWriteSize = 0;
        JobFence fence;
        GeometryJobFunc fill = nullptr;
        void* jobData = nullptr;
        unsigned jobIndex = 0;
    };

    explicit GeometryJobTasks(MemLabelIdentifier label);

    // A handle for a job record: slot index in the low 24 bits, generation in the high 8. Slot
    // 0 is never handed out; 0 when every slot is taken.
    std::uint32_t AllocateHandle();
    // A handle is valid while its slot's generation equals the handle's.
    bool IsHandleValid(std::uint32_t handle) const;
    void FreeHandle(std::uint32_t handle);
    void FreeAllHandles();

    // Maps each job's buffer ranges and starts its fill function on the job system.
    void ScheduleBufferFills(GfxDevice& device, GeometryJobFunc fill, GeometryBufferFillJob* jobs,
                             unsigned count);
    // Ends the previous shared fill, reserves one chunk for all jobs at their common stride,
    // hands each its write pointers and starts the fill over all of them with the finish
    // function after them.
    void ScheduleSharedFill(GfxDevice& device, GeometryJobFunc fill, GeometryJobFinishFunc finish,
                            GeometryJobDispatchCallback afterDispatch, SharedGeometryFillJob* jobs,
                            unsigned count, GfxPrimitiveType primitive,
                            DynamicVBOChunkHandle* outChunk);

    void CompleteJob(GfxDevice& device, unsigned index);
    // Finishes the shared fill's chunk exactly once.
    void EndSharedWrite(GfxDevice& device);
    void WaitAll(GfxDevice& device);

    size_t RecordCount() const { return m_Records.size(); }

private:
    static void RunFill(void* record);
    void GrowRecords(unsigned index);

    dynamic_array<JobRecord> m_Records;
    dynamic_array<std::uint8_t> m_HandleGenerations;
    dynamic_array<std::uint32_t> m_FreeHandleSlots;
    DynamicVBOChunkHandle m_SharedChunk;
    std::uint32_t m_SharedVertexCount = 0;
    std::uint32_t m_SharedIndexCount = 0;
    std::atomic<int> m_SharedFillPending{0};
    JobFence m_SharedFence;
    std::mutex m_Mutex;
};
