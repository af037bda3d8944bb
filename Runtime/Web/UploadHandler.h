#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

// The source of a request body. Shared by atomic reference count between its creator and the
// requests that send it; allocated with the WebRequest label.
class UploadHandler
{
public:
    // What Read answers when the handler has no data at all.
    static constexpr std::uint64_t kNoData = 0xFFFFFFFFu;

    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the handler and frees it with the WebRequest label.
    void ReleaseReference();
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    ScriptingObjectHandle& ScriptObject() { return m_ScriptObject; }
    void AttachScriptObject(ScriptingObject* object);

    virtual void OnScriptObjectDetached(ScriptingObject* object) { (void)object; }
    virtual void OnScriptObjectAttached(ScriptingObject* object) { (void)object; }
    // Rewinds to the first byte.
    virtual void Reset() = 0;
    // Bytes copied, 0 at the end, kNoData without data.
    virtual std::uint64_t Read(void* destination, std::size_t elementSize, std::size_t count) = 0;
    virtual std::uint64_t GetRemainingBytes() const = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint64_t GetBytesSent() const = 0;
    virtual float GetProgress() const = 0;
    // The transport's count of body bytes written so far.
    virtual void OnBytesSent(std::uint64_t totalWritten) { (void)totalWritten; }

    const basic_string& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* contentType) { m_ContentType = contentType; }

    template <class T, class... Arguments>
    static T* Create(Arguments&&... arguments)
    {
        return new (Allocate(sizeof(T), alignof(T))) T(static_cast<Arguments&&>(arguments)...);
    }

protected:
    virtual ~UploadHandler();

private:
    static void* Allocate(std::size_t size, std::size_t alignment);

    std::atomic<std::int32_t> m_RefCount{1};
    ScriptingObjectHandle m_ScriptObject;
    basic_string m_ContentType;
};
