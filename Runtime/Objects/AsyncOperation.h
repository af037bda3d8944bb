#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

class Object;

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
