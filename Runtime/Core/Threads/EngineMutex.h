#pragma once

#include <pthread.h>

// The engine's lock: a recursive POSIX mutex. The thread that holds it may lock it again and
// must unlock it as often.
class EngineMutex
{
public:
    EngineMutex();
    ~EngineMutex();

    EngineMutex(const EngineMutex&) = delete;
    EngineMutex& operator=(const EngineMutex&) = delete;

    void Lock();
    void Unlock();
    // True when the lock was taken.
    bool TryLock();
    // Returns once no other thread holds the mutex (locks it and at once unlocks it).
    void WaitUnlocked();

private:
    pthread_mutex_t m_Mutex;
};

// Holds an EngineMutex for the lifetime of the scope.
class EngineMutexLock
{
public:
    explicit EngineMutexLock(EngineMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~EngineMutexLock() { m_Mutex.Unlock(); }

    EngineMutexLock(const EngineMutexLock&) = delete;
    EngineMutexLock& operator=(const EngineMutexLock&) = delete;

private:
    EngineMutex& m_Mutex;
};
