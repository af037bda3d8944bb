#include "Platform/Metal/CompletionThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct CompletionThread::State
{
    struct Item
    {
        VkFence fence;
        std::function<void()> completed;
    };

    VkDevice device;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> items;
    bool stopping = false;
    std::thread thread;
};

namespace
{
void RunCompletions(const std::shared_ptr<CompletionThread::State>& state);

// Threads whose owner was destroyed on the thread itself. They finish on their own, and the
// process joins them when it exits, so that none is still tearing down a device then.
class OrphanedThreads
{
public:
    ~OrphanedThreads()
    {
        std::lock_guard lock(m_Mutex);
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    void Adopt(std::thread thread)
    {
        std::lock_guard lock(m_Mutex);
        m_Threads.push_back(std::move(thread));
    }
    // Joined outside the lock: a thread still finishing may itself adopt or join others.
    std::size_t JoinAllButCurrent()
    {
        std::vector<std::thread> finishing;
        {
            std::lock_guard lock(m_Mutex);
            for (std::thread& thread : m_Threads)
            {
                if (thread.get_id() != std::this_thread::get_id())
                    finishing.push_back(std::move(thread));
            }
            std::erase_if(m_Threads, [](const std::thread& thread) { return !thread.joinable(); });
        }
        for (std::thread& thread : finishing)
            thread.join();
        return finishing.size();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::thread> m_Threads;
};

OrphanedThreads& Orphans()
{
    static OrphanedThreads orphans;
    return orphans;
}
} // namespace

CompletionThread::CompletionThread(VkDevice device) : m_State(std::make_shared<State>())
{
    JoinOrphans();
    m_State->device = device;
    // The thread keeps the state alive: it may still be leaving its loop after the owner is gone.
    m_State->thread = std::thread([state = m_State] { RunCompletions(state); });
}

CompletionThread::~CompletionThread()
{
    {
        std::lock_guard lock(m_State->mutex);
        m_State->stopping = true;
    }
    m_State->wake.notify_all();
    if (IsCurrentThread())
        Orphans().Adopt(std::move(m_State->thread));
    else
        m_State->thread.join();
}

void CompletionThread::Watch(VkFence fence, std::function<void()> completed)
{
    {
        std::lock_guard lock(m_State->mutex);
        m_State->items.push_back({fence, std::move(completed)});
    }
    m_State->wake.notify_all();
}

std::size_t CompletionThread::JoinOrphans()
{
    return Orphans().JoinAllButCurrent();
}

bool CompletionThread::IsCurrentThread() const
{
    return std::this_thread::get_id() == m_State->thread.get_id();
}

namespace
{
void RunCompletions(const std::shared_ptr<CompletionThread::State>& state)
{
    for (;;)
    {
        CompletionThread::State::Item item;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->items.empty(); });
            if (state->items.empty())
                return;
            item = std::move(state->items.front());
            state->items.pop_front();
        }
        // Waits in slices of a second; an error such as a lost device ends the wait too.
        while (item.fence &&
               vkWaitForFences(state->device, 1, &item.fence, VK_TRUE, 1000000000ull) == VK_TIMEOUT)
        {
        }
        // May drop the last reference to the device, which then stops this thread.
        item.completed();
    }
}
} // namespace
