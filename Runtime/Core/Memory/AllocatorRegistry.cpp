#include "Runtime/Core/Memory/AllocatorRegistry.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Heaps/DebugAllocator.h"
#include "Runtime/Core/Memory/Heaps/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/Heaps/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/Heaps/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Heaps/RemappingLowLevelAllocator.h"
#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/NewDeleteOverloads.h"
#include "Runtime/Core/Memory/StaticArena.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Memory/Temp/TLSAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if VELTA_USE_MIMALLOC
#include "Runtime/Core/Memory/Heaps/MimallocLowLevelAllocator.h"
#endif

namespace
{
#if VELTA_USE_MIMALLOC
using DefaultHeapAllocator =
    VeltaDefaultAllocator<RemappingLowLevelAllocator<MimallocLowLevelAllocator>>;
#else
using DefaultHeapAllocator = VeltaDefaultAllocator<RemappingLowLevelAllocator<LowLevelAllocator>>;
#endif
using FallbackHeapAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using ThreadTempHolder = TLSAllocator<StackAllocator>;

constexpr std::size_t kFallbackPoolSize = 0x100000;
constexpr std::size_t kJobTempBlockSize = 0x40000;
constexpr int kJobTempMaxBlocks = 64;

constexpr const char* kOverflowMessage = "Overflow in memory allocator.";
constexpr std::size_t kLargestAlignment = std::size_t(1) << 63;

// Holds the registry itself and the allocators it creates.
constexpr std::size_t kProcessArenaCapacity = 256 * 1024;
alignas(64) unsigned char s_ProcessArenaStorage[kProcessArenaCapacity];
alignas(StaticArena) unsigned char s_ProcessArenaObject[sizeof(StaticArena)];

bool AcceptsFailure(int options)
{
    return (options & kAllocateOptionReturnNullIfOutOfMemory) != 0;
}

[[gnu::noinline, gnu::cold]] void LogSizeOverflow(int options)
{
    if (AcceptsFailure(options))
        WarningString(kOverflowMessage);
    else
        ErrorString(kOverflowMessage);
}

// A power of two no larger than 2^63; zero counts as one. Callers are meant to pass powers of
// two, but a stray value must not turn into a misaligned block.
[[gnu::noinline, gnu::cold]] bool NormalizeAlignment(std::size_t& align)
{
    if (align > kLargestAlignment)
        return false;
    if (align == 0)
        align = 1;
    else if ((align & (align - 1)) != 0)
        align = std::bit_ceil(align);
    return true;
}

// The overflow test and alignment raise shared by allocation and reallocation: the alignment
// becomes at least 16; false when the size is too close to the top of the address space.
inline bool PrepareRequest(std::size_t size, std::size_t& align, int options)
{
    const bool powerOfTwo = align != 0 && (align & (align - 1)) == 0;
    if (!powerOfTwo && !NormalizeAlignment(align)) [[unlikely]]
    {
        LogSizeOverflow(options);
        return false;
    }
    const std::size_t mask = (align - 1) | 15;
    if (mask + 65537 > ~size) [[unlikely]]
    {
        LogSizeOverflow(options);
        return false;
    }
    align = mask + 1;
    return true;
}

bool IsTemporaryLabel(MemLabelIdentifier label)
{
    return label >= kMemTempLabels && label <= kMemTempOverflow;
}

// The process's registry once it exists; read without a lock on every allocation.
std::atomic<AllocatorRegistry*> s_ProcessRegistry{nullptr};

AllocatorRegistry* CreateProcessRegistry()
{
    LinkGlobalNewDeleteOperators();
    StaticArena* arena =
        new (s_ProcessArenaObject) StaticArena(s_ProcessArenaStorage, kProcessArenaCapacity);
    void* storage = arena->Allocate(sizeof(AllocatorRegistry), alignof(AllocatorRegistry));
    return new (storage) AllocatorRegistry(*arena);
}
// A request that needs neither the overflow test nor an alignment above 16: the sizes the
// thread arenas hold.
inline bool IsPlainRequest(std::size_t size, std::size_t align)
{
    constexpr std::size_t kLargestPlainSize = 0x7fffffff;
    return size - 1 < kLargestPlainSize && align <= 16;
}
} // namespace

// The first caller constructs the registry; callers racing with it wait for the construction.
[[gnu::noinline]] AllocatorRegistry& ConstructProcessRegistry()
{
    static AllocatorRegistry* s_Registry = CreateProcessRegistry();
    s_ProcessRegistry.store(s_Registry, std::memory_order_release);
    return *s_Registry;
}

AllocatorRegistry& AllocatorRegistryInstance()
{
    if (AllocatorRegistry* registry = s_ProcessRegistry.load(std::memory_order_acquire)) [[likely]]
        return *registry;
    return ConstructProcessRegistry();
}

// The entry points take the common requests without saving anything: the thread arenas'
// buffers inline, the default heaps one jump further; everything else goes on to the general
// path of the registry.
namespace
{
[[gnu::noinline]] void* AllocateGeneral(std::size_t size, std::size_t align,
                                        MemLabelIdentifier label, int options, const char* file,
                                        int line)
{
    return AllocatorRegistryInstance().Allocate(size, align, label, options, file, line);
}

[[gnu::noinline]] void* AllocateFromDefaultHeap(DefaultHeapAllocator* heap, std::size_t size,
                                                MemLabelIdentifier label, int options,
                                                const char* file, int line)
{
    if (void* pointer = heap->Allocate(size, 16)) [[likely]]
        return pointer;
    return AllocateGeneral(size, 16, label, options, file, line);
}

[[gnu::noinline]] void FreeGeneral(void* pointer, MemLabelIdentifier label)
{
    AllocatorRegistryInstance().Deallocate(pointer, label);
}

[[gnu::noinline]] void FreeToDefaultHeap(DefaultHeapAllocator* heap, void* pointer)
{
    if (!heap->TryDeallocate(pointer)) [[unlikely]]
        // Freed under another label than it was allocated with.
        AllocatorRegistryInstance().DeallocateByOwner(pointer);
}

} // namespace

void* LabelAllocate(std::size_t size, std::size_t align, MemLabelIdentifier label, int options,
                    const char* file, int line)
{
    AllocatorRegistry* registry = s_ProcessRegistry.load(std::memory_order_acquire);
    if (registry && IsPlainRequest(size, align)) [[likely]]
    {
        if (void* pointer = registry->AllocateInBuffers(size, label))
            return pointer;
        if (BaseAllocator* heap = registry->DefaultHeapOf(label)) [[likely]]
        {
            auto* defaultHeap = static_cast<DefaultHeapAllocator*>(heap);
            if (void* pointer = defaultHeap->TryAllocateCached(size, 16))
                return pointer;
            return AllocateFromDefaultHeap(defaultHeap, size, label, options, file, line);
        }
    }
    return AllocateGeneral(size, align, label, options, file, line);
}

void* LabelAllocateNoOptions(std::size_t size, MemLabelIdentifier label, std::size_t align,
                             const char* file, int line)
{
    return LabelAllocate(size, align, label, kAllocateOptionNone, file, line);
}

void LabelFree(void* pointer, MemLabelIdentifier label)
{
    AllocatorRegistry* registry = s_ProcessRegistry.load(std::memory_order_acquire);
    if (registry && pointer) [[likely]]
    {
        if (BaseAllocator* heap = registry->DefaultHeapOf(label)) [[likely]]
        {
            auto* defaultHeap = static_cast<DefaultHeapAllocator*>(heap);
            if (defaultHeap->TryDeallocateCached(pointer))
                return;
            return FreeToDefaultHeap(defaultHeap, pointer);
        }
        if (registry->FreeInBuffers(pointer, label))
            return;
    }
    FreeGeneral(pointer, label);
}

void LabelFreeNoThrow(void* pointer, MemLabelIdentifier label) noexcept
{
    LabelFree(pointer, label);
}

void* LabelReallocate(void* pointer, std::size_t size, std::size_t align, MemLabelIdentifier label,
                      int options, const char* file, int line)
{
    return AllocatorRegistryInstance().Reallocate(pointer, size, align, label, options, file, line);
}

void ReportOutOfMemory(std::size_t size, std::size_t align, MemLabelIdentifier label, int line,
                       const char* file)
{
    AllocatorRegistryInstance().WriteOutOfMemoryReport(size, align, label, line, file);
}

void* CheckedArrayAllocate(std::size_t count, std::size_t elementSize)
{
    std::size_t total;
    if (__builtin_mul_overflow(count, elementSize, &total))
    {
        ErrorString(kOverflowMessage);
        return nullptr;
    }
    return std::calloc(count, elementSize);
}

AllocatorRegistry::AllocatorRegistry(StaticArena& arena)
    : m_FirstFreeCustomLabel(0), m_Allocators{}, m_NumAllocators(0), m_ThreadTempHolder(nullptr),
      m_FallbackAllocator(nullptr), m_SystemHeapAllocator(nullptr), m_JobTempAllocator(nullptr),
      m_CustomLabelMutex(nullptr), m_AllocatorsInitialized(false), m_DebugAllocatorInForce(false),
      m_MainThreadTempReady(false), m_Arena(arena), m_ArenaMarkBeforeAllocators(0)
{
    for (int i = 0; i < kMemCustomLabelCount; ++i)
        m_CustomLabels[i] = {nullptr, i + 1};
    m_CustomLabelMutex = NewInArena<EngineMutex>();
    m_FallbackAllocator =
        NewInArena<FallbackHeapAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    PointLabels(0, kMemBuiltinLabelCount - 1, m_FallbackAllocator);
    m_ArenaMarkBeforeAllocators = m_Arena.Mark();
}

template <class Allocator, class... Arguments>
Allocator* AllocatorRegistry::NewInArena(Arguments&&... arguments)
{
    void* storage = m_Arena.Allocate(sizeof(Allocator), alignof(Allocator));
    return new (storage) Allocator(std::forward<Arguments>(arguments)...);
}


// The default heap that serves a label whose frees need no ownership test of their own, or
// null. Only the default allocators' entries are marked, so the mark also says that the
// allocators are initialised.
inline BaseAllocator* AllocatorRegistry::DefaultHeapOf(MemLabelIdentifier label) const
{
    if (label <= kMemTempOverflow || label >= kMemBuiltinLabelCount) [[unlikely]]
        return nullptr;
    const LabelEntry& entry = m_Labels[label];
    return entry.defaultHeap ? entry.allocator : nullptr;
}

// A plain temporary request placed in the calling thread's arena or its job chunk, without any
// call; null sends it on.
inline void* AllocatorRegistry::AllocateInBuffers(std::size_t size, MemLabelIdentifier label)
{
    if (label == kMemTempAlloc)
    {
        // Only threads of initialised allocators have an arena.
        if (StackAllocator* arena = ThreadTempHolder::ThreadArena())
            return arena->TryAllocateInBuffer(size);
    }
    else if (label == kMemTempJobAlloc && m_JobTempAllocator)
    {
        return m_JobTempAllocator->TryAllocateInChunk(size, 16);
    }
    return nullptr;
}

// Frees the topmost block of the calling thread's arena, or a block of its job chunk; false
// for anything else.
inline bool AllocatorRegistry::FreeInBuffers(void* pointer, MemLabelIdentifier label)
{
    if (label == kMemTempAlloc)
    {
        StackAllocator* arena = ThreadTempHolder::ThreadArena();
        return arena && arena->TryDeallocateTop(pointer);
    }
    if (label == kMemTempJobAlloc && m_JobTempAllocator)
        return m_JobTempAllocator->TryDeallocateInChunk(pointer);
    return false;
}

// The common requests straight to the default heaps and the temporary arenas; null sends the
// request down the general path (which also reports a failure).
inline void* AllocatorRegistry::AllocatePlain(std::size_t size, MemLabelIdentifier label)
{
    if (BaseAllocator* heap = DefaultHeapOf(label)) [[likely]]
        return static_cast<DefaultHeapAllocator*>(heap)->Allocate(size, 16);
    if (label == kMemTempAlloc)
    {
        if (StackAllocator* arena = ThreadTempHolder::ThreadArena())
            return arena->Allocate(size, 16);
    }
    else if (label == kMemTempJobAlloc && m_JobTempAllocator)
    {
        return m_JobTempAllocator->Allocate(size, 16);
    }
    return nullptr;
}

void* AllocatorRegistry::Allocate(std::size_t size, std::size_t align, MemLabelIdentifier label,
                                  int options, const char* file, int line)
{
    if (IsPlainRequest(size, align)) [[likely]]
    {
        if (void* pointer = AllocatePlain(size, label)) [[likely]]
            return pointer;
    }
    return AllocateChecked(size, align, label, options, file, line);
}

[[gnu::noinline]] void* AllocatorRegistry::AllocateChecked(std::size_t size, std::size_t align,
                                                           MemLabelIdentifier label, int options,
                                                           const char* file, int line)
{
    if (size == 0)
        size = 1;
    if (!PrepareRequest(size, align, options))
        return nullptr;
    return AllocateAligned(size, align, label, options, file, line);
}

void* AllocatorRegistry::AllocateAligned(std::size_t size, std::size_t align,
                                         MemLabelIdentifier label, int options, const char* file,
                                         int line)
{
    if (!m_AllocatorsInitialized) [[unlikely]]
        return m_FallbackAllocator->Allocate(size, align);

    if (label == kMemTempAlloc)
    {
        // The holder's own Allocate, without its virtual dispatch: the calling thread's arena.
        if (m_ThreadTempHolder)
        {
            if (StackAllocator* arena = ThreadTempHolder::ThreadArena())
            {
                if (void* pointer = arena->Allocate(size, align))
                    return pointer;
            }
        }
        // The thread has no temporary arena of its own.
        label = kMemTempOverflow;
    }
    else if (label == kMemTempJobAlloc && m_JobTempAllocator)
    {
        // The job arena's inline fast path, without the virtual dispatch.
        if (void* pointer = m_JobTempAllocator->Allocate(size, align)) [[likely]]
            return pointer;
        return AllocateFailed(size, align, label, options, file, line);
    }
    return AllocateInAllocator(size, align, label, options, file, line);
}

inline void* AllocatorRegistry::AllocateInAllocator(std::size_t size, std::size_t align,
                                                    MemLabelIdentifier label, int options,
                                                    const char* file, int line)
{
    if (IsBuiltinMemLabel(label)) [[likely]]
    {
        const LabelEntry& entry = m_Labels[label];
        if (entry.defaultHeap) [[likely]]
        {
            void* pointer =
                static_cast<DefaultHeapAllocator*>(entry.allocator)->Allocate(size, align);
            if (pointer) [[likely]]
                return pointer;
            return AllocateFailed(size, align, label, options, file, line);
        }
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    void* pointer = allocator ? allocator->Allocate(size, align) : nullptr;
    if (pointer)
        return pointer;
    return AllocateFailed(size, align, label, options, file, line);
}

[[gnu::noinline, gnu::cold]] void*
AllocatorRegistry::AllocateFailed(std::size_t size, std::size_t align, MemLabelIdentifier label,
                                  int options, const char* file, int line)
{
    if (!AcceptsFailure(options))
        WriteOutOfMemoryReport(size, align, label, line, file);
    return nullptr;
}

void AllocatorRegistry::Deallocate(void* pointer, MemLabelIdentifier label)
{
    if (!pointer)
        return;
    if (label > kMemTempOverflow && label < kMemBuiltinLabelCount) [[likely]]
    {
        // Marked entries only while the default allocators are in force.
        const LabelEntry& entry = m_Labels[label];
        if (entry.defaultHeap) [[likely]]
        {
            if (static_cast<DefaultHeapAllocator*>(entry.allocator)->TryDeallocate(pointer))
                [[likely]]
                return;
            // Freed under another label than it was allocated with.
            DeallocateByOwner(pointer);
            return;
        }
    }
    else if (label == kMemTempAlloc)
    {
        if (StackAllocator* arena = ThreadTempHolder::ThreadArena()) [[likely]]
        {
            arena->TryDeallocate(pointer);
            return;
        }
    }
    else if (label == kMemTempJobAlloc && m_JobTempAllocator) [[likely]]
    {
        m_JobTempAllocator->Deallocate(pointer);
        return;
    }
    DeallocateChecked(pointer, label);
}

[[gnu::noinline]] void AllocatorRegistry::DeallocateChecked(void* pointer, MemLabelIdentifier label)
{
    if (!m_AllocatorsInitialized)
    {
        DeallocateByOwner(pointer);
        return;
    }
    DeallocateInAllocator(pointer, label);
}

void AllocatorRegistry::DeallocateInAllocator(void* pointer, MemLabelIdentifier label)
{
    if (label == kMemTempAlloc)
    {
        // The holder's own TryDeallocate: false when the thread has no arena.
        if (m_ThreadTempHolder)
        {
            if (StackAllocator* arena = ThreadTempHolder::ThreadArena())
            {
                arena->TryDeallocate(pointer);
                return;
            }
        }
        label = kMemTempOverflow;
    }
    else if (label == kMemTempJobAlloc && m_JobTempAllocator)
    {
        m_JobTempAllocator->Deallocate(pointer);
        return;
    }

    BaseAllocator* allocator = AllocatorForLabel(label);
    if (IsTemporaryLabel(label))
    {
        allocator->Deallocate(pointer);
        return;
    }
    if (allocator && allocator->TryDeallocate(pointer))
        return;
    // Freed under another label than it was allocated with.
    DeallocateByOwner(pointer);
}

void* AllocatorRegistry::Reallocate(void* pointer, std::size_t size, std::size_t align,
                                    MemLabelIdentifier label, int options, const char* file,
                                    int line)
{
    if (!pointer)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(pointer, label);
        return nullptr;
    }
    if (!PrepareRequest(size, align, options))
        return nullptr;
    if (!m_AllocatorsInitialized)
        return m_FallbackAllocator->Reallocate(pointer, size, align);
    if (IsTemporaryLabel(label))
        return ReallocateTemporary(pointer, size, align, label, options, file, line);
    return ReallocateInLabelAllocator(pointer, size, align, label, options, file, line);
}

void* AllocatorRegistry::ReallocateTemporary(void* pointer, std::size_t size, std::size_t align,
                                             MemLabelIdentifier label, int options,
                                             const char* file, int line)
{
    void* result = nullptr;
    if (label == kMemTempAlloc)
    {
        if (m_ThreadTempHolder)
            result = m_ThreadTempHolder->Reallocate(pointer, size, align);
    }
    else
    {
        result = AllocatorForLabel(label)->Reallocate(pointer, size, align);
    }
    if (!result && label != kMemTempOverflow)
    {
        label = kMemTempOverflow;
        result = AllocatorForLabel(label)->Reallocate(pointer, size, align);
    }
    if (!result && !AcceptsFailure(options))
        WriteOutOfMemoryReport(size, align, label, line, file);
    return result;
}

void* AllocatorRegistry::ReallocateInLabelAllocator(void* pointer, std::size_t size,
                                                    std::size_t align, MemLabelIdentifier label,
                                                    int options, const char* file, int line)
{
    BaseAllocator* allocator = AllocatorForLabel(label);
    if (!allocator || !allocator->OwnsPointer(pointer))
        return MoveToLabel(pointer, size, align, label, options, file, line);
    void* result = allocator->Reallocate(pointer, size, align);
    if (!result && !AcceptsFailure(options))
        WriteOutOfMemoryReport(size, align, label, line, file);
    return result;
}

void* AllocatorRegistry::MoveToLabel(void* pointer, std::size_t size, std::size_t align,
                                     MemLabelIdentifier label, int options, const char* file,
                                     int line)
{
    // Without an owner the old block's size is unknown, and copying from it could read past
    // its end.
    BaseAllocator* owner = AllocatorOwning(pointer);
    if (!owner)
        return nullptr;
    void* moved = AllocateAligned(size, align, label, options, file, line);
    if (!moved)
        return nullptr;
    std::memcpy(moved, pointer, std::min(owner->BlockSizeOf(pointer), size));
    owner->Deallocate(pointer);
    return moved;
}

BaseAllocator* AllocatorRegistry::AllocatorForLabel(MemLabelIdentifier label) const
{
    if (label >= kMemFirstCustomLabel)
    {
        const int index = label - kMemFirstCustomLabel;
        return index < kMemCustomLabelCount ? m_CustomLabels[index].allocator : nullptr;
    }
    if (label < 0)
        return nullptr;
    // While the debug allocator is in force every built-in label points at it.
    return m_Labels[label].allocator;
}

BaseAllocator* AllocatorRegistry::OwnerAmongRegistered(const void* pointer) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator != m_SystemHeapAllocator && allocator->IsAssigned() &&
            allocator->OwnsPointer(pointer))
            return allocator;
    }
    return nullptr;
}

BaseAllocator* AllocatorRegistry::AllocatorOwning(const void* pointer)
{
    if (!pointer)
        return nullptr;
    if (BaseAllocator* owner = OwnerAmongRegistered(pointer))
        return owner;
    if (m_FallbackAllocator->OwnsPointer(pointer))
        return m_FallbackAllocator;
    {
        EngineMutexLock lock(*m_CustomLabelMutex);
        for (const CustomLabelEntry& entry : m_CustomLabels)
        {
            if (entry.allocator && entry.allocator->OwnsPointer(pointer))
                return entry.allocator;
        }
    }
    if (m_ThreadTempHolder && m_ThreadTempHolder->OwnsPointer(pointer))
        return m_ThreadTempHolder;
    if (m_SystemHeapAllocator && m_SystemHeapAllocator->OwnsPointer(pointer))
        return m_SystemHeapAllocator;
    return nullptr;
}

[[gnu::noinline]] void AllocatorRegistry::DeallocateByOwner(void* pointer)
{
    if (BaseAllocator* owner = AllocatorOwning(pointer))
        owner->Deallocate(pointer);
    else if (m_AllocatorsInitialized)
        std::free(pointer);
}

MemLabelIdentifier AllocatorRegistry::ResolveLabel(MemLabelIdentifier label) const
{
    if (!IsBuiltinMemLabel(label))
        return label;
    const MemLabelIdentifier redirect = m_Labels[label].redirect;
    return redirect != 0 ? redirect : label;
}

BaseAllocator* AllocatorRegistry::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
    return allocator;
}

void AllocatorRegistry::PointLabels(int first, int last, BaseAllocator* allocator, bool defaultHeap)
{
    for (int label = first; label <= last; ++label)
        m_Labels[label] = {allocator, 0, defaultHeap};
}

void AllocatorRegistry::InitializeAllocators()
{
    if (m_AllocatorsInitialized)
        return;
    m_Arena.Rewind(m_ArenaMarkBeforeAllocators);
    if (HasCommandLineArgument("debugallocator"))
        CreateDebugAllocator();
    else
        CreateDefaultAllocators();
    m_AllocatorsInitialized = true;
    m_MainThreadTempReady = true;
}

void AllocatorRegistry::CreateDefaultAllocators()
{
    BaseAllocator* defaultAllocator =
        RegisterAllocator(NewInArena<DefaultHeapAllocator>("ALLOC_DEFAULT"));
    PointLabels(0, kMemBuiltinLabelCount - 1, defaultAllocator, true);

    m_JobTempAllocator = NewInArena<ThreadsafeLinearAllocator>(kJobTempBlockSize, kJobTempMaxBlocks,
                                                               "ALLOC_TEMP_JOB");
    RegisterAllocator(m_JobTempAllocator);
    PointLabels(kMemTempJobAlloc, kMemTempJobAlloc, m_JobTempAllocator);

    m_SystemHeapAllocator =
        RegisterAllocator(NewInArena<IphoneNewLabelAllocator>("IOS new_delete"));
    PointLabels(kMemNewDelete, kMemNewDelete, m_SystemHeapAllocator);

    BaseAllocator* gameObjects =
        RegisterAllocator(NewInArena<DefaultHeapAllocator>("ALLOC_GAMEOBJECT"));
    PointLabels(kMemBaseObject, kMemBaseObject, gameObjects, true);

    BaseAllocator* graphics = RegisterAllocator(NewInArena<DefaultHeapAllocator>("ALLOC_GFX"));
    PointLabels(kMemDynamicGeometry, kMemBatchedGeometry, graphics, true);
    PointLabels(kMemTexture, kMemTexture, graphics, true);

    BaseAllocator* profiler = RegisterAllocator(NewInArena<DefaultHeapAllocator>("ALLOC_PROFILER"));
    PointLabels(kMemProfiler, kMemMemoryProfilerString, profiler, true);

    m_ThreadTempHolder = RegisterAllocator(NewInArena<ThreadTempHolder>("ALLOC_TEMP_THREAD"));
    m_Labels[kMemTempAlloc] = {m_ThreadTempHolder, kMemTempJobAlloc, false};
}

void AllocatorRegistry::CreateDebugAllocator()
{
    BaseAllocator* debugAllocator = RegisterAllocator(NewInArena<DebugAllocator>("ALLOC_DEBUG"));
    PointLabels(0, kMemBuiltinLabelCount - 1, debugAllocator);
    m_DebugAllocatorInForce = true;
}

void AllocatorRegistry::EnsureThreadTempAllocator()
{
    if (!m_MainThreadTempReady)
        CreateThreadTempAllocator(kMainThreadTempAllocatorSize);
}

void AllocatorRegistry::CreateThreadTempAllocator(std::size_t size)
{
    const bool mainThread = IsMainThread();
    if (mainThread && !m_AllocatorsInitialized)
        InitializeAllocators();
    // A thread that already has its arena keeps it.
    if (m_DebugAllocatorInForce || !m_ThreadTempHolder || m_ThreadTempHolder->IsAssigned())
        return;
    // Allocated through the process's registry, which is where the holder frees it.
    void* storage = LabelAllocate(sizeof(StackAllocator), alignof(StackAllocator), kMemManager,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    if (!storage)
        return;
    auto* arena = new (storage)
        StackAllocator(size, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    m_ThreadTempHolder->AssignThreadAllocator(arena);
}

void AllocatorRegistry::EndOfFrameAll(bool final)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->EndOfFrameMaintenance(final);
}

void AllocatorRegistry::EndOfFrameThreadTemp()
{
    if (m_ThreadTempHolder)
        m_ThreadTempHolder->EndOfFrameMaintenance(false);
}

void AllocatorRegistry::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!IsMainThread())
        return;

    m_AllocatorsInitialized = false;
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    m_NumAllocators = 0;
    m_ThreadTempHolder = nullptr;
    m_SystemHeapAllocator = nullptr;
    m_JobTempAllocator = nullptr;
    m_DebugAllocatorInForce = false;
    m_MainThreadTempReady = false;
    PointLabels(0, kMemBuiltinLabelCount - 1, m_FallbackAllocator);
}

std::size_t AllocatorRegistry::AppendMemoryOverview(char* buffer, std::size_t used,
                                                    std::size_t capacity) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        char line[256];
        const int length =
            std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                          allocator->GetName(), static_cast<std::size_t>(allocator->BytesInUse()),
                          static_cast<std::size_t>(allocator->PeakBytes()),
                          static_cast<std::size_t>(allocator->BytesReserved()));
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof(line))
            continue;
        if (used + static_cast<std::size_t>(length) >= capacity)
            break;
        std::memcpy(buffer + used, line, static_cast<std::size_t>(length) + 1);
        used += static_cast<std::size_t>(length);
    }
    return used;
}

void AllocatorRegistry::PrintMemoryOverview() const
{
    char text[4096];
    const int header = std::snprintf(text, sizeof(text), "Memory overview\n\n");
    const std::size_t length =
        AppendMemoryOverview(text, static_cast<std::size_t>(header), sizeof(text));
    text[length] = '\0';
    PrintfToConsole("%s", text);
}

void AllocatorRegistry::WriteOutOfMemoryReport(std::size_t size, std::size_t align,
                                               MemLabelIdentifier label, int line, const char* file)
{
    static constexpr std::size_t kLargeBufferSize = 0x8000;
    static constexpr char kShortText[] = "Could not allocate memory: System out of memory!\n";

    char stackBuffer[512];
    char* largeBuffer =
        static_cast<char*>(Allocate(kLargeBufferSize, 16, kMemTempAlloc,
                                    kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    char* buffer = largeBuffer ? largeBuffer : stackBuffer;
    const std::size_t capacity = largeBuffer ? kLargeBufferSize : sizeof(stackBuffer);

    const int length =
        std::snprintf(buffer, capacity,
                      "Could not allocate memory: System out of memory!\n"
                      "Trying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n"
                      "Allocation happend at: Line:%d in %s\n",
                      size, align, GetMemLabelName(label), line, file ? file : "");
    if (length < 0 || static_cast<std::size_t>(length) >= capacity)
    {
        PrintfToConsole("%s", kShortText);
        ErrorString(kShortText);
    }
    else
    {
        std::size_t used = static_cast<std::size_t>(length);
        static constexpr char kOverviewTitle[] = "Memory overview\n\n";
        if (largeBuffer && capacity - used >= sizeof(kOverviewTitle))
        {
            std::memcpy(buffer + used, kOverviewTitle, sizeof(kOverviewTitle));
            used += sizeof(kOverviewTitle) - 1;
            used = AppendMemoryOverview(buffer, used, capacity);
        }
        PrintfToConsole("%s", buffer);
        ErrorString(static_cast<const char*>(buffer));
    }
    Deallocate(largeBuffer, kMemTempAlloc);
}
