#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <cerrno>

void EngineSemaphore::Create()
{
    if (m_Created)
        return;
    sem_init(&m_Semaphore, 0, 0);
    m_Created = true;
}

void EngineSemaphore::Destroy()
{
    if (!m_Created)
        return;
    sem_destroy(&m_Semaphore);
    m_Created = false;
}

void EngineSemaphore::Wait()
{
    // A signal handler interrupting the wait must not be taken for a signal of the semaphore.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void EngineSemaphore::Signal()
{
    sem_post(&m_Semaphore);
}

void EngineSemaphore::Reset()
{
    Destroy();
    Create();
}
