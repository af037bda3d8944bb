#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstddef>
#include <cstdint>

class BaseAllocator;
class EngineMutex;
class StaticArena;
class ThreadsafeLinearAllocator;

// The process-wide router between memory labels and allocators. It owns the allocators, maps
// each label to one of them and routes every allocate, free and reallocate call. Allocation
// takes no registry lock: the tables change only on the main thread, at initialisation and at
// shutdown.
class AllocatorRegistry
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr std::size_t kMainThreadTempAllocatorSize = 0x100000;

    // The registry keeps its allocators in `arena`, which must outlive it.
    explicit AllocatorRegistry(StaticArena& arena);
    ~AllocatorRegistry() = delete;
    AllocatorRegistry(const AllocatorRegistry&) = delete;
    AllocatorRegistry& operator=(const AllocatorRegistry&) = delete;

    void* Allocate(std::size_t size, std::size_t align, MemLabelIdentifier label, int options,
                   const char* file, int line);
    void Deallocate(void* pointer, MemLabelIdentifier label);
    void* Reallocate(void* pointer, std::size_t size, std::size_t align, MemLabelIdentifier label,
                     int options, const char* file, int line);

    // The allocator that serves the label; null for a label that has none.
    BaseAllocator* AllocatorForLabel(MemLabelIdentifier label) const;
    // The allocator whose memory holds the pointer, or null.
    BaseAllocator* AllocatorOwning(const void* pointer);
    void DeallocateByOwner(void* pointer);
    // The redirect of a built-in label, else the label itself.
    MemLabelIdentifier ResolveLabel(MemLabelIdentifier label) const;

    // Creates the default allocators (or the single debug allocator when the process was
    // launched with "debugallocator") and points the labels at them.
    void InitializeAllocators();
    // Sets up the main thread's temporary allocator once.
    void EnsureThreadTempAllocator();
    // Called first thing by every engine thread; on the main thread the first call also
    // initialises the allocators.
    void CreateThreadTempAllocator(std::size_t size);
    // Per-frame upkeep of every registered allocator; final is true at shutdown.
    void EndOfFrameAll(bool final);
    // Per-frame upkeep of the calling thread's temporary arena.
    void EndOfFrameThreadTemp();
    // Releases the calling thread's allocator state; on the main thread it then destroys the
    // allocators, after which every label is served by "ALLOC_FALLBACK".
    void ThreadCleanup();

    // The registry hooks around the asset-unloading pass; they do nothing.
    void BeforeAssetUnload() {}
    void AfterAssetUnload() {}

    // The out-of-memory report of this registry (see ReportOutOfMemory).
    void WriteOutOfMemoryReport(std::size_t size, std::size_t align, MemLabelIdentifier label,
                                int line, const char* file);

    // One "[ name ] used: ... | peak: ... | reserved: ..." line per registered allocator, in
    // registration order, printed to the console.
    void PrintMemoryOverview() const;
    // Appends the memory overview to `buffer` (holding `used` bytes of `capacity`); answers
    // the new length. Lines that do not fit are left out.
    std::size_t AppendMemoryOverview(char* buffer, std::size_t used, std::size_t capacity) const;

    bool AreAllocatorsInitialized() const { return m_AllocatorsInitialized; }
    bool IsDebugAllocatorInForce() const { return m_DebugAllocatorInForce; }
    int RegisteredAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* RegisteredAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* FallbackAllocator() const { return m_FallbackAllocator; }

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        MemLabelIdentifier redirect;
        // The allocator is one of the default heaps, which the registry calls without the
        // virtual dispatch.
        bool defaultHeap;
    };
    // An entry holds an allocator or, while free, the index of the next free entry.
    struct CustomLabelEntry
    {
        BaseAllocator* allocator;
        int nextFree;
    };

    friend void* LabelAllocate(std::size_t, std::size_t, MemLabelIdentifier, int, const char*, int);
    friend void LabelFree(void*, MemLabelIdentifier);
    BaseAllocator* DefaultHeapOf(MemLabelIdentifier label) const;
    void* AllocateInBuffers(std::size_t size, MemLabelIdentifier label);
    bool FreeInBuffers(void* pointer, MemLabelIdentifier label);
    void* AllocatePlain(std::size_t size, MemLabelIdentifier label);
    void* AllocateChecked(std::size_t size, std::size_t align, MemLabelIdentifier label,
                          int options, const char* file, int line);
    void DeallocateChecked(void* pointer, MemLabelIdentifier label);
    void* AllocateAligned(std::size_t size, std::size_t align, MemLabelIdentifier label,
                          int options, const char* file, int line);
    void* AllocateInAllocator(std::size_t size, std::size_t align, MemLabelIdentifier label,
                              int options, const char* file, int line);
    void* AllocateFailed(std::size_t size, std::size_t align, MemLabelIdentifier label, int options,
                         const char* file, int line);
    void DeallocateInAllocator(void* pointer, MemLabelIdentifier label);
    void* ReallocateInLabelAllocator(void* pointer, std::size_t size, std::size_t align,
                                     MemLabelIdentifier label, int options, const char* file,
                                     int line);
    void* ReallocateTemporary(void* pointer, std::size_t size, std::size_t align,
                              MemLabelIdentifier label, int options, const char* file, int line);
    void* MoveToLabel(void* pointer, std::size_t size, std::size_t align, MemLabelIdentifier label,
                      int options, const char* file, int line);
    BaseAllocator* OwnerAmongRegistered(const void* pointer) const;
    BaseAllocator* RegisterAllocator(BaseAllocator* allocator);
    void PointLabels(int first, int last, BaseAllocator* allocator, bool defaultHeap = false);
    void CreateDefaultAllocators();
    void CreateDebugAllocator();
    template <class Allocator, class... Arguments>
    Allocator* NewInArena(Arguments&&... arguments);

    LabelEntry m_Labels[kMemBuiltinLabelCount];
    CustomLabelEntry m_CustomLabels[kMemCustomLabelCount];
    int m_FirstFreeCustomLabel;
    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_NumAllocators;
    BaseAllocator* m_ThreadTempHolder;
    BaseAllocator* m_FallbackAllocator;
    // The system-heap allocator behind NewDelete: its ownership answer only holds for system
    // heap blocks, so it is asked after every allocator that knows its blocks exactly.
    BaseAllocator* m_SystemHeapAllocator;
    // The job arena while the default allocators are in force, called without the dispatch.
    ThreadsafeLinearAllocator* m_JobTempAllocator;
    EngineMutex* m_CustomLabelMutex;
    bool m_AllocatorsInitialized;
    bool m_DebugAllocatorInForce;
    bool m_MainThreadTempReady;

    StaticArena& m_Arena;
    // Where the allocators made by InitializeAllocators start in the arena: a second
    // initialisation after shutdown reuses the space of the destroyed ones.
    std::size_t m_ArenaMarkBeforeAllocators;
};

// The process's registry, constructed in the static arena on the first call.
AllocatorRegistry& AllocatorRegistryInstance();
