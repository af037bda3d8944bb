#include "Platform/Quenix/Monitor.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace System::Threading
{
using namespace Quenix::Literals;

namespace
{
// One object's lock: its holder and depth, and the waits on it. Kept while held or waited on.
struct ObjectLock
{
    std::thread::id holder;
    std::int32_t depth = 0;
    std::int32_t users = 0; // threads entering or waiting
    // Waiters take tickets in order; a pulse lets the oldest ticket still waiting go.
    std::uint64_t nextTicket = 0;
    std::uint64_t released = 0;
    std::condition_variable freed;
    std::condition_variable pulsed;
};

struct LockTable
{
    std::mutex mutex;
    std::unordered_map<const Quenix::Object*, ObjectLock> locks;
};

LockTable& Table()
{
    static LockTable* table = new LockTable;
    return *table;
}

const Quenix::Object* Checked(const Quenix::Ref<Quenix::Object>& obj)
{
    if (obj.Get() == nullptr)
        Quenix::Throw<ArgumentNullException>("obj"_qs);
    return obj.Get();
}

std::chrono::steady_clock::time_point DeadlineAfter(std::int32_t milliseconds)
{
    if (milliseconds < -1)
        Quenix::Throw<ArgumentOutOfRangeException>("millisecondsTimeout"_qs);
    return milliseconds < 0 ? std::chrono::steady_clock::time_point::max()
                            : std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void Forget(LockTable& table, const Quenix::Object* object, ObjectLock& lock)
{
    if (lock.depth == 0 && lock.users == 0)
        table.locks.erase(object);
}

// Waits on the condition until it holds or the deadline passes.
template <class Predicate>
bool WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& guard,
               std::chrono::steady_clock::time_point deadline, Predicate done)
{
    if (deadline == std::chrono::steady_clock::time_point::max())
    {
        condition.wait(guard, done);
        return true;
    }
    return condition.wait_until(guard, deadline, done);
}

bool Acquire(const Quenix::Object* object, std::chrono::steady_clock::time_point deadline)
{
    LockTable& table = Table();
    std::unique_lock<std::mutex> guard(table.mutex);
    ObjectLock& lock = table.locks[object];
    const std::thread::id self = std::this_thread::get_id();
    if (lock.depth > 0 && lock.holder == self)
    {
        ++lock.depth;
        return true;
    }
    ++lock.users;
    const bool taken = WaitUntil(lock.freed, guard, deadline, [&lock] { return lock.depth == 0; });
    --lock.users;
    if (!taken)
    {
        Forget(table, object, lock);
        return false;
    }
    lock.holder = self;
    lock.depth = 1;
    return true;
}

// The object's lock when the calling thread holds it, else SynchronizationLockException.
ObjectLock& HeldLock(LockTable& table, const Quenix::Object* object)
{
    const auto found = table.locks.find(object);
    if (found == table.locks.end() || found->second.depth == 0 || found->second.holder != std::this_thread::get_id())
        Quenix::Throw<SynchronizationLockException>(
            "Object synchronization method was called from an unsynchronized block of code."_qs);
    return found->second;
}
} // namespace

void Monitor::Enter(const Quenix::Ref<Quenix::Object>& obj)
{
    Acquire(Checked(obj), std::chrono::steady_clock::time_point::max());
}

bool Monitor::TryEnter(const Quenix::Ref<Quenix::Object>& obj, std::int32_t millisecondsTimeout)
{
    const Quenix::Object* object = Checked(obj);
    return Acquire(object, DeadlineAfter(millisecondsTimeout));
}

void Monitor::Exit(const Quenix::Ref<Quenix::Object>& obj)
{
    const Quenix::Object* object = Checked(obj);
    LockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    ObjectLock& lock = HeldLock(table, object);
    if (--lock.depth > 0)
        return;
    lock.freed.notify_one();
    Forget(table, object, lock);
}

bool Monitor::IsEntered(const Quenix::Ref<Quenix::Object>& obj)
{
    const Quenix::Object* object = Checked(obj);
    LockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.locks.find(object);
    return found != table.locks.end() && found->second.depth > 0 &&
           found->second.holder == std::this_thread::get_id();
}

bool Monitor::Wait(const Quenix::Ref<Quenix::Object>& obj, std::int32_t millisecondsTimeout)
{
    const Quenix::Object* object = Checked(obj);
    const auto deadline = DeadlineAfter(millisecondsTimeout);
    LockTable& table = Table();
    std::unique_lock<std::mutex> guard(table.mutex);
    ObjectLock& lock = HeldLock(table, object);
    const std::int32_t depth = lock.depth;
    const std::uint64_t ticket = lock.nextTicket++;
    ++lock.users;
    lock.depth = 0;
    lock.freed.notify_one();
    const bool pulsed = WaitUntil(lock.pulsed, guard, deadline, [&lock, ticket] { return ticket < lock.released; });
    lock.freed.wait(guard, [&lock] { return lock.depth == 0; });
    --lock.users;
    lock.holder = std::this_thread::get_id();
    lock.depth = depth;
    return pulsed;
}

void Monitor::Pulse(const Quenix::Ref<Quenix::Object>& obj)
{
    const Quenix::Object* object = Checked(obj);
    LockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    ObjectLock& lock = HeldLock(table, object);
    if (lock.released < lock.nextTicket)
        ++lock.released;
    lock.pulsed.notify_all();
}

void Monitor::PulseAll(const Quenix::Ref<Quenix::Object>& obj)
{
    const Quenix::Object* object = Checked(obj);
    LockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    ObjectLock& lock = HeldLock(table, object);
    lock.released = lock.nextTicket;
    lock.pulsed.notify_all();
}

Quenix::String SynchronizationLockException::DefaultMessage()
{
    return "Object synchronization method was called from an unsynchronized block of code."_qs;
}

const Quenix::ClassInfo& SynchronizationLockException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<SynchronizationLockException>("System.Threading", "SynchronizationLockException");
    return info;
}

const Quenix::ClassInfo& Monitor::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Monitor>("System.Threading", "Monitor");
    return info;
}
} // namespace System::Threading
