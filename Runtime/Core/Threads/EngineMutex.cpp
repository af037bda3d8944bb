#include "Runtime/Core/Threads/EngineMutex.h"

EngineMutex::EngineMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

EngineMutex::~EngineMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void EngineMutex::Lock()
{
    pthread_mutex_lock(&m_Mutex);
}

void EngineMutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

bool EngineMutex::TryLock()
{
    return pthread_mutex_trylock(&m_Mutex) == 0;
}

void EngineMutex::WaitUnlocked()
{
    Lock();
    Unlock();
}
