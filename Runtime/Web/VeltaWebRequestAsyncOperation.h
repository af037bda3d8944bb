#pragma once

#include "Runtime/Objects/AsyncOperation.h"

class VeltaWebRequest;

// What script code waits on while a request runs: done with the request, and the mean of the
// upload and download progress of the handlers it has. Holds one reference on the request.
class VeltaWebRequestAsyncOperation : public AsyncOperation
{
public:
    // Made with one reference, labelled WebRequest.
    static VeltaWebRequestAsyncOperation* Create(VeltaWebRequest* request);

    bool IsDone() const override;
    float GetProgress() const override;
    // The last reference frees the operation with the WebRequest label.
    void Release() override;
    VeltaWebRequest* GetRequest() const { return m_Request; }

    // Main thread: runs the completion callback, then drops the reference the request held.
    static void CompleteOnMainThread(void* operation);

protected:
    explicit VeltaWebRequestAsyncOperation(VeltaWebRequest* request);
    ~VeltaWebRequestAsyncOperation() override;

private:
    VeltaWebRequest* m_Request;
};
