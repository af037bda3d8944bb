#pragma once

#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <atomic>
#include <cstdint>

// A reader/writer lock in one 64-bit word and two semaphores. The word holds three 21-bit
// counters: active readers (bits 0-20), readers waiting for a writer to leave (bits 21-41) and
// writers (the holder plus those waiting, bits 42-62). Readers share the lock; a writer that is
// waiting or holding it makes new readers wait, so writers are not starved. Not recursive on
// either side.
class ReadWriteLock
{
public:
    ReadWriteLock();
    ~ReadWriteLock();

    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // The counters as they are now, for tests and diagnostics.
    std::uint32_t ActiveReaders() const;
    std::uint32_t WaitingReaders() const;
    std::uint32_t Writers() const;

private:
    std::atomic<std::uint64_t> m_State;
    EngineSemaphore m_ReadersSemaphore;
    EngineSemaphore m_WritersSemaphore;
};

// Holds the read side for the lifetime of the scope.
class ReadLockScope
{
public:
    explicit ReadLockScope(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
    ~ReadLockScope() { m_Lock.ReadUnlock(); }

    ReadLockScope(const ReadLockScope&) = delete;
    ReadLockScope& operator=(const ReadLockScope&) = delete;

private:
    ReadWriteLock& m_Lock;
};

// Holds the write side for the lifetime of the scope.
class WriteLockScope
{
public:
    explicit WriteLockScope(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteLockScope() { m_Lock.WriteUnlock(); }

    WriteLockScope(const WriteLockScope&) = delete;
    WriteLockScope& operator=(const WriteLockScope&) = delete;

private:
    ReadWriteLock& m_Lock;
};
