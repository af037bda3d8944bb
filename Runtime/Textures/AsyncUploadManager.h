#pragma once

#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Objects/AsyncReadManager.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class AsyncUploadRingBuffer;
class GfxDevice;
struct AsyncUploadCommand;
struct AtomicNode;
struct AtomicQueue;

// Streams texels of textures kept in separate resource files onto the device: submitted
// commands are read into one ring buffer with asynchronous file reads (at most 32 at a time),
// converted to the device layout when asked, and uploaded within a time slice per step.
// Producers may submit from any thread; the processing runs on one thread at a time.
class AsyncUploadManager
{
public:
    static constexpr int kReadSlotCount = 32;

    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    AsyncUploadCommand* AcquireCommand();
    // Queues the command; the answer is the command and the fence it completes past.
    std::pair<AsyncUploadCommand*, std::uint32_t> SubmitCommand(AsyncUploadCommand* command);
    static bool IsCommandComplete(const AsyncUploadCommand* command, std::uint32_t fence);

    // One step: poll reads, upload within the slice (stopping after stopId's texture), then
    // size the ring buffer and start reads.
    void ProcessUploads(GfxDevice& device, int sliceMs, int bufferMB, std::uint32_t stopId);
    void WaitForOldestRead();

    int RingSize() const { return m_RingSize; }
    const AsyncUploadRingBuffer* Ring() const { return m_Ring; }
    int IssuedCount() const { return m_IssuedCount; }
    int CompletedCount() const { return m_CompletedCount; }
    int SubmittedCount() const { return m_SubmittedCount.load(); }

private:
    void PollReads();
    void ScheduleReads();
    bool StartRead(AtomicNode* node, AsyncReadRequest* slot);
    void UpdateRingBuffer(int bufferMB);
    bool UploadCommand(GfxDevice& device, AsyncUploadCommand& command);
    void Complete(AsyncUploadCommand& command);
    AtomicNode* TakeNode();
    void RecycleNode(AtomicNode* node);
    void RecycleCommand(AsyncUploadCommand* command);

    int m_IssuedCount = 0;
    int m_CompletedCount = 0;
    std::atomic<int> m_SubmittedCount{0};
    int m_RingSize = 0;
    int m_RequestedRingSize = 0;
    int m_PollSlot = 0;
    int m_StartSlot = 0;
    AtomicQueue* m_SubmitQueue;
    AtomicQueue* m_UploadQueue;
    AtomicNode* m_PendingNode = nullptr;
    AsyncReadRequest m_ReadSlots[kReadSlotCount];
    // The command each read slot reads for.
    AsyncUploadCommand* m_SlotCommands[kReadSlotCount] = {};
    AsyncUploadRingBuffer* m_Ring = nullptr;
    // Free queue nodes and commands, shared by the producers and the processing thread.
    EngineMutex m_PoolMutex;
    std::vector<AtomicNode*> m_NodePool;
    std::vector<AsyncUploadCommand*> m_CommandPool;
};

AsyncUploadManager& GetAsyncUploadManager();
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
// The per-frame step with the current quality level's time slice and buffer size.
void ProcessAsyncUploadsThisFrame();
// The pending command of a texture object and its fence; (null, 0) for other objects.
std::pair<AsyncUploadCommand*, std::uint32_t> GetTextureAsyncUploadHandle(class Object* object);
