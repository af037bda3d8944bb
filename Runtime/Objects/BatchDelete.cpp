#include "Runtime/Objects/BatchDelete.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <new>

namespace
{
constexpr std::uint32_t kStreamSize = 0x100000;
constexpr std::uint32_t kEntryAlignment = 8;

struct BatchDeleteWorker
{
    EngineThread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteWorker* g_Worker = nullptr;
// Keeps the warming lookups from being optimised away.
volatile std::uintptr_t g_WarmingSink = 0;

void* BatchDeleteLoop(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteWorker*>(userData)->stream;
    for (;;)
    {
        const std::uint32_t count = stream.ReadValueType<std::uint32_t>();
        if (count == 0)
            break;
        Object* const* entries = static_cast<Object* const*>(
            stream.GetReadDataPointer(count * sizeof(Object*), kEntryAlignment));
        for (std::uint32_t i = 0; i < count; ++i)
            if (entries[i] != nullptr)
                DestroyAndFreeUnregistered(entries[i]);
        stream.PublishReadData();
    }
    return nullptr;
}
// Looks every entry's id up once before the unregistration: the lookups do not depend on each
// other, so their cache misses overlap instead of adding up one object at a time.
void WarmMapEntries(const DeleteBatch& batch)
{
    InstanceIdMap* map = GetInstanceIdMap();
    if (map == nullptr)
        return;
    std::uintptr_t found = 0;
    for (std::uint32_t i = 0; i < batch.used; ++i)
        if (batch.entries[i] != nullptr)
            found ^= reinterpret_cast<std::uintptr_t>(map->Find(batch.entries[i]->GetInstanceID()));
    g_WarmingSink = found;
}

} // namespace

void DeleteBatch::Begin(DeleteBatch& batch, std::size_t requested)
{
    const std::uint32_t capacity =
        static_cast<std::uint32_t>(std::min<std::size_t>(requested, kMaxEntries));
    batch.capacity = capacity;
    batch.used = 0;
    if (g_Worker == nullptr)
    {
        batch.entries = batch.localEntries;
        return;
    }
    g_Worker->stream.WriteValueType<std::uint32_t>(capacity);
    batch.entries = static_cast<Object**>(
        g_Worker->stream.GetWriteDataPointer(capacity * sizeof(Object*), kEntryAlignment));
}

void DeleteBatch::Add(Object* object, DeleteBatch& batch)
{
    if (object != nullptr && object->IsPersistent())
        GetPersistentManager().MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    if (batch.used >= batch.capacity)
    {
        Commit(batch);
        Begin(batch, kMaxEntries);
    }
    batch.entries[batch.used++] = object;
}

void DeleteBatch::Commit(DeleteBatch& batch)
{
    LockObjectMap();
    WarmMapEntries(batch);
    for (std::uint32_t i = 0; i < batch.used; ++i)
        if (batch.entries[i] != nullptr)
            UnregisterObjectFromMap(*batch.entries[i]);
    std::fill(batch.entries + batch.used, batch.entries + batch.capacity, nullptr);
    UnlockObjectMap();

    if (batch.entries == batch.localEntries)
    {
        for (std::uint32_t i = 0; i < batch.used; ++i)
            DestroyAndFreeUnregistered(batch.entries[i]);
    }
    else if (g_Worker != nullptr)
    {
        g_Worker->stream.PublishWrittenData();
    }
    batch.used = 0;
    batch.capacity = 0;
    batch.entries = nullptr;
}

void StartBatchDeleteWorker()
{
    if (g_Worker != nullptr)
        return;
    void* memory = VELTA_MALLOC_ALIGNED(kMemGarbageCollector, sizeof(BatchDeleteWorker),
                                        alignof(BatchDeleteWorker));
    BatchDeleteWorker* worker = new (memory) BatchDeleteWorker();
    worker->stream.Create(ThreadedStreamBuffer::kModeThreaded, kStreamSize, kMemGarbageCollector);
    worker->thread.SetName("BatchDeleteObjects");
    worker->thread.ApplyPriority(EngineThread::kPriorityBelowNormal);
    g_Worker = worker;
    worker->thread.Run(&BatchDeleteLoop, worker, 0, -1);
}

void StopBatchDeleteWorker()
{
    BatchDeleteWorker* worker = g_Worker;
    if (worker == nullptr)
        return;
    worker->stream.WriteValueType<std::uint32_t>(0);
    worker->stream.PublishWrittenData();
    worker->thread.WaitForExit(1);
    g_Worker = nullptr;
    worker->~BatchDeleteWorker();
    VELTA_FREE(kMemGarbageCollector, worker);
}

bool IsBatchDeleteWorkerRunning()
{
    return g_Worker != nullptr;
}

void DeleteObjectsByInstanceIds(const std::int32_t* instanceIds, std::size_t count)
{
    InstanceIdMap* map = GetInstanceIdMap();
    while (count > 0)
    {
        DeleteBatch batch;
        DeleteBatch::Begin(batch, count);
        const std::uint32_t size = batch.capacity;
        for (std::uint32_t i = 0; i < size; ++i)
            DeleteBatch::Add(map != nullptr ? map->Find(instanceIds[i]) : nullptr, batch);
        DeleteBatch::Commit(batch);
        instanceIds += size;
        count -= size;
    }
}
