#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <atomic>
#include <cstdint>

// Carries a byte stream from one writer thread to one reader thread through a ring. Each side
// keeps private positions and publishes a running total (bytes since the start of the stream)
// on a cache line of its own; a side that runs out of room or data spins, then sleeps until
// the other side publishes.
//
// Writer and reader must ask for the same sequence of range sizes and alignments: a range that
// does not fit before the end of the ring moves to its start, and each side decides that the
// same way from the range it asks for (the wrap is never written into the stream). A range
// must fit in the ring.
class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        // A ring shared by a writer thread and a reader thread.
        kModeThreaded = 0,
        // A read-only view of memory supplied by the caller.
        kModeReadOnly = 1,
        // A growable buffer used by one thread (record, rewind, replay).
        kModeGrowable = 2,
    };

    using WaitHook = void (*)(bool waiting);
    // Called at each spin step of a waiting reader; true keeps spinning without the yield hint.
    using SpinHook = bool (*)();

    static constexpr std::uint32_t kGrowStep = 8192;
    static constexpr int kSpinCountBeforeSleep = 10000;
    static constexpr std::uint32_t kStreamingChunkMarker = 1234;

    ThreadedStreamBuffer();
    virtual ~ThreadedStreamBuffer();

    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // A size of 0 keeps the buffer the object already has.
    void Create(Mode mode, std::uint32_t size, MemLabelIdentifier label);
    // The reader sees `size` bytes of `data`, all of them already published; nothing is owned.
    void CreateReadOnly(const void* data, std::uint32_t size);
    void Destroy();
    // Every field back to the constructor's defaults.
    virtual void ResetStream();
    // Both sides back to the start; the growable mode replays what it recorded.
    void Rewind();

    // The writer's position in the growable mode, the owner's size field otherwise.
    std::uint32_t GetWrittenSize() const;
    const void* GetBuffer() const { return m_Reader.buffer; }
    std::uint32_t GetHalfSizeField() const { return m_SizeField / 2; }
    void SetSizeField(std::uint32_t size) { m_SizeField = size; }
    Mode GetMode() const { return static_cast<Mode>(m_Mode); }
    std::uint32_t GetBufferSize() const { return m_Writer.bufferSize; }

    // Writer side: a range of `size` bytes at the writer's position raised to `alignment` (a
    // power of two), to be filled by the caller.
    void* GetWriteDataPointer(std::uint32_t size, std::uint32_t alignment);
    template <class T>
    void WriteValueType(const T& value)
    {
        *static_cast<T*>(GetWriteDataPointer(sizeof(T), alignof(T) < 4 ? 4 : alignof(T))) = value;
    }
    void PublishWrittenData();

    // Reader side: the same ranges in the same order. Null only when a buffer that no other
    // thread writes (read-only or growable) has no more data: reading beyond the end of such
    // a stream is refused rather than waited for forever or read out of bounds.
    const void* GetReadDataPointer(std::uint32_t size, std::uint32_t alignment);
    template <class T>
    T ReadValueType()
    {
        const void* data = GetReadDataPointer(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        return data != nullptr ? *static_cast<const T*>(data) : T();
    }
    void PublishReadData();
    // Whether the writer has published bytes the reader has not read yet; never waits.
    bool HasUnreadData() const;

    // A payload of any size, even larger than the ring, in chunks of chunkSize bytes.
    void WriteStreamingData(const void* data, std::uint32_t size, std::uint32_t alignment = 4,
                            std::uint32_t chunkSize = 4096);
    // Null `destination` skips the payload.
    void ReadStreamingData(void* destination, std::uint32_t size, std::uint32_t alignment = 4,
                           std::uint32_t chunkSize = 4096);

    void SetReaderWaitHook(WaitHook hook) { m_ReaderWaitHook = hook; }
    void SetWriterWaitHook(WaitHook hook) { m_WriterWaitHook = hook; }
    void SetReaderSpinHook(SpinHook hook) { m_ReaderSpinHook = hook; }
    double GetReaderWaitingSeconds() const { return m_ReaderWaitingSeconds; }
    double GetWriterWaitingSeconds() const { return m_WriterWaitingSeconds; }

protected:
    // For derived buffers; called when a write range overflows, before it is handled.
    virtual void OnWriteOverflow() {}
    // For derived buffers; called when a read range lies beyond the data seen so far, before
    // the reader waits for more.
    virtual void OnReadOverflow() {}

private:
    struct alignas(64) SideState
    {
        std::uint32_t position = 0;
        std::uint32_t limit = 0;
        std::uint32_t base = 0;
        std::uint32_t bufferSize = 0;
        char* buffer = nullptr;
    };
    struct alignas(64) PublishedTotal
    {
        std::atomic<std::uint32_t> value{0};
    };

    void HandleWriteOverflow(std::uint32_t& begin, std::uint32_t& end);
    bool HandleReadOverflow(std::uint32_t& begin, std::uint32_t& end);
    void GrowBuffer(std::uint32_t begin, std::uint32_t end);
    std::uint32_t WriterRoom() const;
    std::uint32_t ReaderData() const;
    void SleepWriter(std::uint32_t lastSeenReaderTotal);
    void SleepReader(std::uint32_t lastSeenWriterTotal);
    void ClearPositions(std::uint32_t size);

    int m_Mode = kModeReadOnly;
    char* m_OwnedBuffer = nullptr;
    MemLabelIdentifier m_OwnedLabel = 0;
    std::uint32_t m_SizeField = 0;
    std::uint32_t m_GrowStep = kGrowStep;
    int m_SpinCount = kSpinCountBeforeSleep;
    EngineSemaphore m_WriterSemaphore;
    EngineSemaphore m_ReaderSemaphore;
    std::atomic<int> m_WriterWaiting{0};
    std::atomic<int> m_ReaderWaiting{0};
    double m_ReaderWaitingSeconds = 0.0;
    double m_WriterWaitingSeconds = 0.0;
    PublishedTotal m_ReaderTotal;
    PublishedTotal m_WriterTotal;
    SideState m_Reader;
    SideState m_Writer;
    WaitHook m_ReaderWaitHook = nullptr;
    WaitHook m_WriterWaitHook = nullptr;
    SpinHook m_ReaderSpinHook = nullptr;
};
