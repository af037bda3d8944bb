#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// Objects that the main thread has unregistered are handed to the "BatchDeleteObjects" thread,
// which runs their destructors and frees them, so that destroying a large hierarchy costs the
// main thread only the unregistration. While the worker is not running a batch deletes its
// objects on the calling thread when it is committed.
struct DeleteBatch
{
    static constexpr std::uint32_t kMaxEntries = 256;

    std::uint32_t capacity = 0;
    std::uint32_t used = 0;
    Object** entries = nullptr;
    // The entries of a batch that no worker takes.
    Object* localEntries[kMaxEntries];

    // Reserves min(requested, 256) entries.
    static void Begin(DeleteBatch& batch, std::size_t requested);
    // Forgets the file location of a persistent object, so that its file does not load it again;
    // a full batch is committed and a new one of 256 entries begun.
    static void Add(Object* object, DeleteBatch& batch);
    // Unregisters the entries under the object-map mutex and hands them to the worker.
    static void Commit(DeleteBatch& batch);
};

void StartBatchDeleteWorker();
// Every batch committed before is processed before the thread ends.
void StopBatchDeleteWorker();
bool IsBatchDeleteWorkerRunning();

// The live objects of the ids (plain map lookups, nothing is loaded), deleted through the
// worker in batches of at most 256.
void DeleteObjectsByInstanceIds(const std::int32_t* instanceIds, std::size_t count);
