#include "Runtime/Player/GameCenterQueue.h"

#include <deque>
#include <mutex>

namespace
{
std::mutex s_Mutex;

std::deque<std::function<void()>>& Calls()
{
    static std::deque<std::function<void()>> calls;
    return calls;
}
} // namespace

void QueueGameCenterCall(std::function<void()> call)
{
    if (!call)
        return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    Calls().push_back(std::move(call));
}

bool DeliverGameCenterCallback()
{
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (Calls().empty())
            return false;
        call = std::move(Calls().front());
        Calls().pop_front();
    }
    // Outside the lock: the script code it runs may start further requests.
    call();
    return true;
}

std::size_t PendingGameCenterCallCount()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return Calls().size();
}

void ClearGameCenterCalls()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        dropped.swap(Calls());
    }
}
