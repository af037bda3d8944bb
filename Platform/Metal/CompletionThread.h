#pragma once

#include <vulkan/vulkan.h>

#include <cstddef>
#include <functional>
#include <memory>

// The layer's completion thread: waits for submitted work, in submission order, and runs what
// was given for it once it completed. When the device's last reference is dropped on the
// thread itself, the thread outlives its owner; it is joined by the next completion thread
// made, by `JoinOrphans`, or at the latest when the process exits.
class CompletionThread
{
public:
    explicit CompletionThread(VkDevice device);
    ~CompletionThread();
    CompletionThread(const CompletionThread&) = delete;
    CompletionThread& operator=(const CompletionThread&) = delete;

    // Waits for `fence` (none: no wait) on the thread, then calls `completed`.
    void Watch(VkFence fence, std::function<void()> completed);
    bool IsCurrentThread() const;
    // Waits until the threads that outlived their owner have ended, so that no device is still
    // being torn down on one of them (while the process exits, say). Skips the calling thread.
    // Answers how many were joined.
    static std::size_t JoinOrphans();

    struct State;

private:
    std::shared_ptr<State> m_State;
};
