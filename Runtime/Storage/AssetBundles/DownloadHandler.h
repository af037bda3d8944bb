#pragma once

#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

// The base of the handlers that take the bytes a web request receives. Shared by reference
// count between the script object that made it and the web requests that use it; counts change
// atomically, so any thread may retain and release. Handlers are allocated with the WebRequest
// label.
class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Retain();
    // The last release destroys the handler and frees it with the WebRequest label.
    void ReleaseReference();
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    ScriptingObjectHandle& ScriptObject() { return m_ScriptObject; }

    // Allocates a handler of kind T with the WebRequest label.
    template <class T, class... Arguments>
    static T* Create(Arguments&&... arguments);

protected:
    virtual ~DownloadHandler();

private:
    static void* Allocate(std::size_t size, std::size_t alignment);

    ScriptingObjectHandle m_ScriptObject;
    std::atomic<std::int32_t> m_RefCount{1};
};

// The progress of a download: 1 when done, 0 while the expected size is unknown, else the
// received share, at most 1.
float DownloadProgress(bool done, std::uint64_t received, std::uint64_t expected);

template <class T, class... Arguments>
T* DownloadHandler::Create(Arguments&&... arguments)
{
    return new (Allocate(sizeof(T), alignof(T))) T(static_cast<Arguments&&>(arguments)...);
}
