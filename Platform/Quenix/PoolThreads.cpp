#include "Platform/Quenix/PoolThreads.h"

#include "Platform/Quenix/Threads.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <thread>

namespace Quenix
{
namespace
{
struct PoolWork
{
    std::function<void()> completion;
    bool blockingDone = false;
    bool turn = false;
    bool completed = false;
};

struct Pool
{
    std::mutex mutex;
    std::condition_variable changed;
    std::list<PoolWork> works;
};

Pool& ThePool()
{
    static Pool* pool = new Pool; // outlives the threads at exit
    return *pool;
}

void RunCompletion(PoolWork& work)
{
    AttachCurrentThread("Pool thread");
    try
    {
        work.completion();
    }
    catch (const std::exception& failure)
    {
        ErrorString(std::string("An asynchronous completion raised an exception: ") + failure.what());
    }
    catch (...)
    {
        ErrorString("An asynchronous completion raised an exception");
    }
    // Its captured script objects go while the main thread still waits.
    work.completion = nullptr;
    DetachCurrentThread();
}

void PoolThreadMain(PoolWork* work, std::function<void()> blocking)
{
    blocking();
    blocking = nullptr;
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    work->blockingDone = true;
    pool.changed.notify_all();
    pool.changed.wait(lock, [work] { return work->turn; });
    lock.unlock();
    RunCompletion(*work);
    lock.lock();
    work->completed = true;
    pool.changed.notify_all();
}
} // namespace

void QueuePoolWork(std::function<void()> blocking, std::function<void()> completion)
{
    Pool& pool = ThePool();
    PoolWork* work = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        work = &pool.works.emplace_back();
        work->completion = std::move(completion);
    }
    std::thread(PoolThreadMain, work, std::move(blocking)).detach();
}

int RunPoolCompletions()
{
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    int ran = 0;
    for (auto it = pool.works.begin(); it != pool.works.end();)
    {
        if (!it->blockingDone)
        {
            ++it;
            continue;
        }
        PoolWork& work = *it;
        work.turn = true;
        pool.changed.notify_all();
        pool.changed.wait(lock, [&work] { return work.completed; });
        it = pool.works.erase(it);
        ++ran;
    }
    return ran;
}

int PendingPoolWork()
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return static_cast<int>(pool.works.size());
}

void DrainPoolWork()
{
    Pool& pool = ThePool();
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        pool.changed.wait(lock, [&pool] {
            for (const PoolWork& work : pool.works)
                if (!work.blockingDone)
                    return false;
            return true;
        });
    }
    RunPoolCompletions();
}
} // namespace Quenix
