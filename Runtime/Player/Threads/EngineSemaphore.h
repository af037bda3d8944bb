#pragma once

#include <semaphore.h>

// A counting semaphore whose count starts at 0. Create before use and Destroy after; Wait has
// no time-out.
class EngineSemaphore
{
public:
    EngineSemaphore() = default;
    ~EngineSemaphore() { Destroy(); }

    EngineSemaphore(const EngineSemaphore&) = delete;
    EngineSemaphore& operator=(const EngineSemaphore&) = delete;

    void Create();
    void Destroy();
    bool IsCreated() const { return m_Created; }

    void Wait();
    void Signal();
    // Releases the semaphore and creates a new one whose count is 0.
    void Reset();

private:
    sem_t m_Semaphore{};
    bool m_Created = false;
};
