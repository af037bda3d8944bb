#pragma once

#include <atomic>
#include <cstdint>

// A reader/writer spin lock in one word: 0 free, a positive count of readers, or the writer
// value while a writer holds it. Waiters yield the processor between attempts. For short
// critical sections only; not recursive.
class ReadWriteSpinLock
{
public:
    static constexpr std::uint64_t kWriterValue = 0xFFFFFFF1u;

    void LockRead();
    void UnlockRead();
    void LockWrite();
    void UnlockWrite();

    std::uint64_t GetValue() const { return m_Value.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_Value{0};
};

class ReadSpinLockScope
{
public:
    explicit ReadSpinLockScope(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.LockRead(); }
    ~ReadSpinLockScope() { m_Lock.UnlockRead(); }
    ReadSpinLockScope(const ReadSpinLockScope&) = delete;
    ReadSpinLockScope& operator=(const ReadSpinLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};

class WriteSpinLockScope
{
public:
    explicit WriteSpinLockScope(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.LockWrite(); }
    ~WriteSpinLockScope() { m_Lock.UnlockWrite(); }
    WriteSpinLockScope(const WriteSpinLockScope&) = delete;
    WriteSpinLockScope& operator=(const WriteSpinLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};
