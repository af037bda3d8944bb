#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Director/MainThreadFreeList.h"

#include <cstdint>

struct AtomicStack;

// The indirection behind every lasting reference to a playable, a graph or an output. The
// record outlives its target: releasing it clears the target and raises the version, which
// invalidates every handle taken before at once.
struct HandleRecord
{
    AtomicNode link; // pool link; first, so a popped node is the record
    std::uint32_t version = 0;
    void* target = nullptr;
};

// Records taken from an empty pool start at this version; the null handle carries it too.
inline constexpr std::uint32_t kFreshHandleVersion = 10;
// The playable records created when the Director manager starts.
inline constexpr std::uint32_t kPrecreatedHandleVersion = 11;

struct VersionedHandle
{
    HandleRecord* record = nullptr;
    std::uint32_t version = kFreshHandleVersion;

    bool IsValid() const { return record != nullptr && record->version == version; }
    // The target while the handle is valid, else null.
    void* Target() const { return IsValid() ? record->target : nullptr; }
    bool operator==(const VersionedHandle& other) const
    {
        return record == other.record && version == other.version;
    }
};

class Playable;
class PlayableGraph;
class PlayableOutput;

template <class T>
struct TypedHandle : VersionedHandle
{
    T* Get() const { return static_cast<T*>(Target()); }
};

using PlayableHandle = TypedHandle<Playable>;
using PlayableGraphHandle = TypedHandle<PlayableGraph>;
using PlayableOutputHandle = TypedHandle<PlayableOutput>;

// A pool of handle records of one kind: lock-free, with the main thread's own free list first.
class HandleRecordPool
{
public:
    HandleRecordPool();
    // Frees every record in the pool; records still handed out belong to their objects.
    ~HandleRecordPool();
    HandleRecordPool(const HandleRecordPool&) = delete;
    HandleRecordPool& operator=(const HandleRecordPool&) = delete;

    // Creates count records of the given version straight into the pool.
    void Precreate(int count, std::uint32_t version);
    HandleRecord* Acquire(void* target);
    // Clears the target, raises the version and gives the record back.
    void Release(HandleRecord* record);

private:
    AtomicStack* m_Free;
    MainThreadFreeList m_MainFree;
};

bool IsValidPlayableHandle(const PlayableHandle& handle);
bool IsValidPlayableGraphHandle(const PlayableGraphHandle& handle);
bool IsValidPlayableOutputHandle(const PlayableOutputHandle& handle);
