#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Director/MainThreadFreeList.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct AtomicStack;
class Playable;

struct PlayablePort
{
    float weight = 1.0f;
    Playable* playable = nullptr;
};

// The input and output ports of one playable, pooled by size class: a record of class c is
// made with room for 4 << c ports in each array.
struct PlayableConnections
{
    AtomicNode link; // pool link; first, so a popped node is the record
    std::vector<PlayablePort> inputs;
    std::vector<PlayablePort> outputs;
    int sizeClass = 0;
};

inline constexpr int kConnectionSizeClassCount = 5;

// Connection records by size class. Records move to the next class as they grow; the
// largest class grows in place. Acquire and Release may run on any thread; Refill runs once
// per frame on the main thread, outside evaluation.
class ConnectionPool
{
public:
    explicit ConnectionPool(float refillFactor = 1.0f);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A record with both port arrays empty.
    PlayableConnections* Acquire(int sizeClass);
    void Release(PlayableConnections* record);
    // Room for more ports: the next class's record with the ports copied (the old one goes
    // back to the pool), or for the largest class the same record with doubled capacity.
    PlayableConnections* Grow(PlayableConnections* record);
    // When some class ran dry since the last refill, every empty class gets as many new
    // records as it has created so far times the refill factor.
    void Refill();

    int CreatedCount(int sizeClass) const { return m_Classes[sizeClass].created.load(); }
    // Main thread: the records of the class handed out and not given back.
    int InUseCount(int sizeClass) const { return m_Classes[sizeClass].inUse.load() + m_Classes[sizeClass].mainInUse; }
    bool RanDry() const { return m_RanDry.load() != 0; }

private:
    struct SizeClass
    {
        AtomicStack* free = nullptr;
        MainThreadFreeList mainFree;
        std::atomic<std::int32_t> created{0};
        // Taken and given back on other threads; the main thread's count is its own.
        std::atomic<std::int32_t> inUse{0};
        std::int32_t mainInUse = 0;
    };

    static PlayableConnections* NewRecord(int sizeClass);

    SizeClass m_Classes[kConnectionSizeClassCount];
    std::atomic<std::int32_t> m_RanDry{0};
    float m_RefillFactor;
};
