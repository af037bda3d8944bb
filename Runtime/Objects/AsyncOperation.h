#pragma once

#include <atomic>
#include <cstdint>

class Object;

// A shared object whose references may be dropped on any thread; it starts with one reference.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;
    virtual ~ThreadSharedObject() = default;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

protected:
    // True when this was the last reference.
    bool DropReference() { return m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

private:
    std::atomic<std::int32_t> m_RefCount;
};

// The base of every engine operation that completes over several frames and that script code
// can wait for. It answers the script-side queries and holds one completion callback, run on
// behalf of a target object, through which a waiting coroutine is resumed. The callbacks are
// installed, invoked and cancelled on the main thread; references may be dropped anywhere.
class AsyncOperation : public ThreadSharedObject
{
public:
    using CompletionCallback = void (*)(Object* target, void* userData);
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;

    virtual bool IsDone() const = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    virtual std::int32_t GetPriority() const { return 0; }
    virtual void SetPriority(std::int32_t priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }
    // Drops one reference; the last one deletes the operation.
    virtual void Release();

    // The target is kept by instance id (0 for null). All nulls clear the callback.
    void SetCompletionCallback(CompletionCallback callback, Object* target, void* userData,
                               CleanupCallback cleanup);
    // Runs the callback when its target still exists, then the cleanup, and clears both; does
    // nothing without a callback.
    void InvokeCompletionCallback();
    // Runs the cleanup instead of the callback and clears both.
    void CancelCompletionCallback();
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }

protected:
    ~AsyncOperation() override = default;

private:
    void ClearCompletionCallback();

    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    std::int32_t m_TargetInstanceId = 0;
};
