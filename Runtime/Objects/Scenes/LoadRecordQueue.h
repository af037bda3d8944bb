#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

// A single-producer, single-consumer queue of fixed-size records in a chain of byte blocks
// (label "Serialization"), which hands records from the loading thread to the main thread
// without a lock. The producer appends at the end of its block and chains a new block when a
// record does not fit; the consumer reads a record only once it lies whole in its block, and
// frees a block it has read to the end once the producer has moved on to a next block.
template <class Record>
class LoadRecordQueue
{
    static_assert(std::is_trivially_copyable_v<Record>, "records are copied as bytes");

public:
    explicit LoadRecordQueue(std::size_t firstBlockBytes)
        : m_BlockBytes(firstBlockBytes < sizeof(Block) + sizeof(Record)
                           ? sizeof(Block) + sizeof(Record)
                           : firstBlockBytes)
    {
        m_WriteBlock = NewBlock();
        m_ReadBlock = m_WriteBlock;
    }
    ~LoadRecordQueue() { ReleaseBlocks(); }

    LoadRecordQueue(const LoadRecordQueue&) = delete;
    LoadRecordQueue& operator=(const LoadRecordQueue&) = delete;

    // Producer. Refused (false) after ReleaseBlocks.
    bool Push(const Record& record)
    {
        if (m_WriteBlock == nullptr)
            return false;
        Block* block = m_WriteBlock;
        std::size_t written = block->written.load(std::memory_order_relaxed);
        if (written + sizeof(Record) > block->capacity)
        {
            Block* next = NewBlock();
            block->next.store(next, std::memory_order_release);
            m_WriteBlock = block = next;
            written = 0;
        }
        std::memcpy(block->Data() + written, &record, sizeof(Record));
        block->written.fetch_add(sizeof(Record), std::memory_order_release);
        m_BytesInFlight.fetch_add(sizeof(Record), std::memory_order_release);
        return true;
    }

    // Consumer: copies the first record without taking it; false when none is readable yet.
    bool Peek(Record& record)
    {
        Block* block = FrontBlock();
        if (block == nullptr)
            return false;
        std::memcpy(&record, block->Data() + block->read, sizeof(Record));
        return true;
    }

    // Consumer: takes the first record (after a successful Peek).
    void Pop()
    {
        Block* block = FrontBlock();
        if (block == nullptr)
            return;
        block->read += sizeof(Record);
        m_BytesInFlight.fetch_sub(sizeof(Record), std::memory_order_acq_rel);
    }

    bool IsEmpty() const { return m_BytesInFlight.load(std::memory_order_acquire) == 0; }
    std::size_t Count() const
    {
        return m_BytesInFlight.load(std::memory_order_acquire) / sizeof(Record);
    }

    // Frees every block; only when neither side uses the queue any more.
    void ReleaseBlocks()
    {
        Block* block = m_ReadBlock;
        while (block != nullptr)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            FreeBlock(block);
            block = next;
        }
        m_ReadBlock = nullptr;
        m_WriteBlock = nullptr;
        m_BytesInFlight.store(0, std::memory_order_release);
    }

private:
    struct Block
    {
        std::atomic<Block*> next{nullptr};
        std::atomic<std::size_t> written{0};
        std::size_t read = 0;
        std::size_t capacity = 0;

        unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
    };

    Block* NewBlock()
    {
        void* storage = VELTA_MALLOC(kMemSerialization, m_BlockBytes);
        Block* block = new (storage) Block();
        block->capacity = m_BlockBytes - sizeof(Block);
        return block;
    }

    static void FreeBlock(Block* block)
    {
        block->~Block();
        VELTA_FREE(kMemSerialization, block);
    }

    // The consumer's block holding a whole unread record, moving past (and freeing) blocks
    // read to the end whose successor exists; null when nothing is readable.
    Block* FrontBlock()
    {
        while (m_ReadBlock != nullptr)
        {
            Block* block = m_ReadBlock;
            if (block->read + sizeof(Record) <= block->written.load(std::memory_order_acquire))
                return block;
            Block* next = block->next.load(std::memory_order_acquire);
            if (next == nullptr)
                return nullptr;
            // The producer writes nothing more into a block once it has chained the next one;
            // seen through the acquire above, its last record is visible now.
            if (block->read + sizeof(Record) <= block->written.load(std::memory_order_acquire))
                return block;
            m_ReadBlock = next;
            FreeBlock(block);
        }
        return nullptr;
    }

    std::size_t m_BlockBytes;
    // Producer side.
    Block* m_WriteBlock = nullptr;
    // Consumer side.
    Block* m_ReadBlock = nullptr;
    std::atomic<std::size_t> m_BytesInFlight{0};
};
