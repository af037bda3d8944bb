#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

#include <condition_variable>
#include <mutex>

// A bounded stream from one writer thread to one reader thread. The writer fills blocks and
// queues them; the reader reads queued blocks and hands back those it no longer needs
// (ReleaseBefore), which the writer reuses. While limited, at most maxBlocks blocks exist and a
// writer without a free block waits; a reader at the end of the data waits for more. The
// producer ends a stream with FinishWriting followed by SetBlocking(false).
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    static constexpr std::uint64_t kBlockSize = 32768;

    explicit RingBufferMemoryFileData(MemLabelIdentifier label);
    ~RingBufferMemoryFileData() override;

    void SetUnlimited(bool unlimited);
    void RaiseMaxBlocks(std::size_t count);
    // False ends all waiting now and later; true re-arms waiting.
    void SetBlocking(bool blocking);
    // Recycles the queued blocks that end at or before the position.
    void ReleaseBefore(std::uint64_t position);
    // Queues the partly filled block; later writes are ignored.
    void FinishWriting();

    bool LockContiguous(void** content) override;
    void UnlockContiguous(void* content) override;
    // Reads from the stream position; waits for data while blocking.
    std::uint64_t Read(std::uint64_t position, std::uint64_t size, void* buffer) override;
    // Appends (the position is ignored); waits for a free block while blocking and limited.
    std::uint64_t Write(std::uint64_t position, std::uint64_t size, const void* bytes) override;
    void SetLength(std::uint64_t length) override;
    std::uint64_t Length() override;
    MemoryFileData* Clone() override;

private:
    std::uint8_t* AcquireBlock();
    void QueueBlock(std::uint8_t* block, std::uint64_t fill);
    void SignalData();
    void SignalFree();
    // Waits for one signal; false when waiting was stopped.
    bool WaitData();
    bool WaitFree();

    std::size_t m_MaxBlocks = 4;
    std::size_t m_AllocatedBlocks = 0;
    bool m_Unlimited = true;

    // Writer side only.
    std::uint8_t* m_WriteBlock = nullptr;
    std::uint64_t m_WriteFill = 0;
    bool m_WriterFinished = false;

    std::mutex m_QueueMutex;
    dynamic_array<std::uint8_t*> m_Queue;
    std::uint64_t m_QueuedBytes = 0;
    std::uint64_t m_ReadBase = 0;

    std::mutex m_FreeMutex;
    dynamic_array<std::uint8_t*> m_FreeBlocks;

    // The two counted wake-ups and their stop flags.
    std::mutex m_SignalMutex;
    std::condition_variable m_FreeSignal;
    std::condition_variable m_DataSignal;
    int m_FreeSignalCount = 0;
    int m_DataSignalCount = 0;
    bool m_StopFreeWait = false;
    bool m_StopDataWait = false;
    bool m_Destroying = false;
};
