#include "Runtime/Web/VeltaWebRequestAsyncOperation.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Web/VeltaWebRequest.h"

#include <algorithm>
#include <new>

VeltaWebRequestAsyncOperation* VeltaWebRequestAsyncOperation::Create(VeltaWebRequest* request)
{
    void* storage = LabelAllocate(sizeof(VeltaWebRequestAsyncOperation),
                                  alignof(VeltaWebRequestAsyncOperation), kMemWebRequest,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    return new (storage) VeltaWebRequestAsyncOperation(request);
}

VeltaWebRequestAsyncOperation::VeltaWebRequestAsyncOperation(VeltaWebRequest* request)
    : m_Request(request)
{
    m_Request->Retain();
}

VeltaWebRequestAsyncOperation::~VeltaWebRequestAsyncOperation()
{
    VeltaWebRequest* request = m_Request;
    m_Request = nullptr;
    request->Release();
}

void VeltaWebRequestAsyncOperation::Release()
{
    if (!DropReference())
        return;
    this->~VeltaWebRequestAsyncOperation();
    LabelFree(this, kMemWebRequest);
}

bool VeltaWebRequestAsyncOperation::IsDone() const
{
    return m_Request->IsDone();
}

float VeltaWebRequestAsyncOperation::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const int handlers = (m_Request->GetUploadHandler() != nullptr ? 1 : 0) +
                         (m_Request->GetDownloadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    const float sum = m_Request->GetUploadProgress() + m_Request->GetDownloadProgress();
    return std::clamp(sum / float(handlers), 0.0f, 1.0f);
}

void VeltaWebRequestAsyncOperation::CompleteOnMainThread(void* operation)
{
    auto* self = static_cast<VeltaWebRequestAsyncOperation*>(operation);
    self->InvokeCompletionCallback();
    self->Release();
}
