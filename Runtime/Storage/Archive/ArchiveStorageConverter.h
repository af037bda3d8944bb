#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ArchiveStorageReader;
class ArchiveWriter;
class FileAccessor;
class IArchiveStorageConverterListener;
class MemoryFile;
class MemoryFileArchiveInput;
class RingBufferMemoryFileData;

// Turns an archive that arrives as a byte stream into an archive file while the bytes come
// in: a verbatim copy when the source's blocks can be read at random in the wanted compression,
// otherwise a re-encoding through ArchiveWriter. The stream is parsed by an
// ArchiveStorageReader over a ring buffer; the listener hears when header and directory are
// known and picks the target with Initialize. Threaded, the work runs on a worker of its own
// and the feeding thread only queues bytes.
class ArchiveStorageConverter
{
public:
    // Process and ParseHeader results.
    static constexpr int kDone = 0;
    static constexpr int kNeedsInput = 1;
    static constexpr int kFailed = -1;

    // Allocated with the File label.
    static ArchiveStorageConverter* Create(IArchiveStorageConverterListener* listener,
                                           bool threaded);
    static void Destroy(ArchiveStorageConverter* converter);

    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // 0, or -1 when the bytes could not be queued or (threaded) the conversion has failed.
    int Feed(const void* data, uint64_t size);
    // Chooses the target file; called from OnHeaderRead. False when a target exists already,
    // no header is parsed yet or the target cannot be opened.
    bool Initialize(const char* targetPath, uint32_t compressionType, uint32_t chunkSize);
    bool NeedsRecompression(uint32_t targetType) const;
    // Ends the input and produces the rest. False when the archive is incomplete or a step
    // failed; the checksum is 0 for a verbatim copy.
    bool Finish(uint32_t* checksum);

    float GetProgress() const;
    uint64_t GetArchiveSize() const;
    // Null until the directory is loaded.
    const dynamic_array<ArchiveStorageNode>* GetNodes() const;
    uint64_t EstimateOutputSize() const;
    void SetThreadPriority(int priority);

    // 0 everything produced, 1 more input needed, -1 failure.
    int Process();
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }

private:
    int ParseHeader();
    int ReadSignatureAndFixedHeader();
    // Calls OnDirectoryRead once, when the reader's directory has loaded; false aborts.
    bool NotifyDirectoryWhenLoaded();
    int CopyVerbatim();
    int Reencode();
    // Bytes that a read of the input can see now.
    uint64_t VisibleInput() const;
    void DropConsumedInput(uint64_t position);
    void StartWorker();
    void StopWorker();
    void WaitForInput();
    void NotifyInput();
    static void* ThreadMain(void* converter);
    void Run();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_InputData;
    std::atomic<uint64_t> m_InputWritePosition{0};
    uint64_t m_ConsumedPosition = 0;
    MemoryFile* m_InputFile;
    ArchiveStorageReader* m_Reader = nullptr;
    // The reader's input, owned by the reader; its position tells how far the reader got.
    MemoryFileArchiveInput* m_ReaderInput = nullptr;
    uint64_t m_HeaderBytesNeeded = 0;
    // The input visible at the last parse of the header and block info that ran out of bytes.
    uint64_t m_HeaderAttemptVisible = 0;
    std::atomic<uint64_t> m_ConvertedPosition{0};
    std::atomic<uint64_t> m_Total{0};
    std::atomic<bool> m_HeaderParsed{false};
    bool m_DirectorySeen = false;
    FileAccessor* m_CopyTarget = nullptr;
    ArchiveWriter* m_Writer = nullptr;
    dynamic_array<uint8_t> m_Scratch;
    uint32_t m_ChunkSize = 0;
    EngineThread m_Worker;
    bool m_Threaded;
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_InputEnded{false};

    // Wakes the worker when bytes arrive or it is asked to stop.
    std::mutex m_InputMutex;
    std::condition_variable m_InputSignal;
    uint64_t m_InputSignalCount = 0;
};
