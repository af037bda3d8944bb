#pragma once

#include <atomic>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define VELTA_KNOWS_SINGLE_THREADED 1
#else
#define VELTA_KNOWS_SINGLE_THREADED 0
#endif

// The lock of an allocator's own bookkeeping: its critical sections are a few dozen
// instructions and never call back into the allocator, so the lock is not recursive and costs
// one atomic exchange when nobody holds it. A waiting thread spins briefly, then yields.
class AllocatorLock
{
public:
    AllocatorLock() = default;
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

    void Lock()
    {
        if (!m_Locked.exchange(true, std::memory_order_acquire)) [[likely]]
            return;
        LockContended();
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

    // Takes the lock unless the process has a single thread, which no other thread can
    // interrupt: no thread can be started from inside a critical section. Answers whether it
    // locked.
    bool LockIfThreaded()
    {
#if VELTA_KNOWS_SINGLE_THREADED
        if (__libc_single_threaded)
            return false;
#endif
        Lock();
        return true;
    }

private:
    void LockContended();

    std::atomic<bool> m_Locked{false};
};

// Holds an AllocatorLock for the lifetime of the scope (while the process has threads).
class AllocatorLockScope
{
public:
    explicit AllocatorLockScope(AllocatorLock& lock) : m_Lock(lock), m_Held(lock.LockIfThreaded())
    {
    }
    ~AllocatorLockScope()
    {
        if (m_Held)
            m_Lock.Unlock();
    }

    AllocatorLockScope(const AllocatorLockScope&) = delete;
    AllocatorLockScope& operator=(const AllocatorLockScope&) = delete;

private:
    AllocatorLock& m_Lock;
    const bool m_Held;
};
