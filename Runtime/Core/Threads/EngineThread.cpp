#include "Runtime/Core/Threads/EngineThread.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <dlfcn.h>
#include <sched.h>

#include <cstring>

namespace
{
// Linux keeps at most 15 characters of a thread's name and refuses longer names outright, so
// longer names are cut to fit rather than lost.
constexpr std::size_t kMaxPlatformThreadNameLength = 15;

using SetThreadNameFunction = int (*)(pthread_t, const char*);

SetThreadNameFunction LookUpSetThreadName()
{
    return reinterpret_cast<SetThreadNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
}

} // namespace

EngineThread::EngineThread() = default;

EngineThread::~EngineThread() = default;

void EngineThread::Run(EntryFunction entry, void* userData, std::size_t stackSize, int processor)
{
    m_QuitRequested.store(false, std::memory_order_seq_cst);
    m_Entry = entry;
    m_UserData = userData;
    m_Running.store(true, std::memory_order_seq_cst);
    CreatePlatformThread(stackSize, processor);
}

void EngineThread::RequestQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

void EngineThread::WaitForExit(int signalQuit)
{
    if (IsRunning() && (signalQuit & 1) != 0)
        RequestQuit();
    JoinPlatformThread();
    m_Running.store(false, std::memory_order_seq_cst);
}

void EngineThread::ApplyPriority(int priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (IsRunning() && m_Platform.hasHandle)
        UpdatePlatformPriority();
}

int EngineThread::PlatformPriorityFor(int priority, int minimum, int maximum, int creationPriority)
{
    switch (priority)
    {
    case kPriorityBelowNormal:
        return minimum + (creationPriority - minimum) / 2;
    case kPriorityNormal:
        return creationPriority;
    case kPriorityHighest:
        return maximum;
    default:
        return minimum;
    }
}

void EngineThread::CreatePlatformThread(std::size_t stackSize, int processor)
{
    m_Platform.processor = processor;
    m_Platform.createError = 0;

    m_HandlePublished.store(false, std::memory_order_relaxed);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int result =
        pthread_create(&m_Platform.handle, &attributes, &EngineThread::ThreadMain, this);
    pthread_attr_destroy(&attributes);

    if (result != 0)
    {
        // No thread runs, so none will clear the running flag; the handle is left unset so
        // that no join touches an undefined thread.
        m_Platform.hasHandle = false;
        m_Platform.createError = result;
        m_Running.store(false, std::memory_order_seq_cst);
        return;
    }
    m_Platform.hasHandle = true;
    m_HandlePublished.store(true, std::memory_order_release);
    m_HandlePublished.notify_one();

    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Platform.handle, &policy, &parameters) == 0)
        m_Platform.creationPriority = parameters.sched_priority;

    if (m_Priority != kPriorityNormal)
        UpdatePlatformPriority();
}

void EngineThread::UpdatePlatformPriority()
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Platform.handle, &policy, &parameters) != 0)
        return;
    const int target =
        PlatformPriorityFor(m_Priority, sched_get_priority_min(policy),
                            sched_get_priority_max(policy), m_Platform.creationPriority);
    if (target == parameters.sched_priority)
        return;
    parameters.sched_priority = target;
    pthread_setschedparam(m_Platform.handle, policy, &parameters);
}

void* EngineThread::ThreadMain(void* argument)
{
    EngineThread* thread = static_cast<EngineThread*>(argument);
    thread->m_HandlePublished.wait(false, std::memory_order_acquire);
    AllocatorRegistryInstance().CreateThreadTempAllocator(thread->m_TempAllocatorSize);
    if (thread->m_Name != nullptr)
        thread->NameCallingThread();

    void* result = thread->m_Entry(thread->m_UserData);

    thread->m_Running.store(false, std::memory_order_seq_cst);
    AllocatorRegistryInstance().ThreadCleanup();
    return result;
}

void EngineThread::NameCallingThread() const
{
    static const SetThreadNameFunction setThreadName = LookUpSetThreadName();
    if (setThreadName == nullptr)
        return;
    char name[kMaxPlatformThreadNameLength + 1];
    std::strncpy(name, m_Name, kMaxPlatformThreadNameLength);
    name[kMaxPlatformThreadNameLength] = '\0';
    setThreadName(pthread_self(), name);
}

void EngineThread::JoinPlatformThread()
{
    const bool hasHandle = m_Platform.hasHandle;
    if (hasHandle && pthread_equal(m_Platform.handle, pthread_self()))
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : ""));

    int result = m_Platform.createError;
    if (hasHandle)
        result = pthread_join(m_Platform.handle, nullptr);
    if (result != 0)
        ErrorString(FormatString("Error joining threads: %d", result));

    m_Platform.handle = pthread_t{};
    m_Platform.hasHandle = false;
    m_Platform.createError = 0;
}
