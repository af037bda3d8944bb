#include "Runtime/Objects/AsyncOperation.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"

void AsyncOperation::Release()
{
    if (DropReference())
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* target,
                                           void* userData, CleanupCallback cleanup)
{
    m_CompletionCallback = callback;
    m_TargetInstanceId = target != nullptr ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::ClearCompletionCallback()
{
    SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    // Cleared before anything runs, so that a callback that reaches this operation again
    // cannot run it twice.
    const CompletionCallback callback = m_CompletionCallback;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    const std::int32_t targetId = m_TargetInstanceId;
    ClearCompletionCallback();

    if (Object* target = InstanceIdToObject(targetId))
        callback(target, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    ClearCompletionCallback();
    if (cleanup != nullptr)
        cleanup(userData);
}
