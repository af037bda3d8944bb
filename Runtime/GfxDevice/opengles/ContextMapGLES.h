#pragma once

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"

#include <map>
#include <memory>

// What the back end keeps per GL context: the objects GL does not share between contexts.
struct ContextRecordGLES
{
    ContextRecordGLES(void* handle, CallLayerGLES& layer) : handle(handle), framebuffers(layer) {}

    void* handle;
    FramebufferCacheGLES framebuffers;
    GLObjectHandle vertexArray = {0, reinterpret_cast<void*>(-1)};
    // The framebuffer that stands for this context's back buffer.
    std::uint32_t defaultFramebuffer = 0;
};

// The device's records of the contexts it has rendered into, made as the device switches to
// them. The first record made is the main one. Used by the device's GL thread only.
class ContextMapGLES
{
public:
    // Stands for the main context: the thread's current context when the map is still empty.
    static inline void* const kMainContext = reinterpret_cast<void*>(1);

    explicit ContextMapGLES(CallLayerGLES& layer) : m_Layer(layer) {}

    // Switches the call layer to the context and resets the cached state; returns the record.
    // The no-context marker keeps the current record.
    ContextRecordGLES* MakeCurrent(void* handle);

    ContextRecordGLES* Current() const { return m_Current; }
    ContextRecordGLES* Main() const { return m_Main; }
    std::size_t Size() const { return m_Records.size(); }

    // The current context's vertex array, made again when GL dropped it.
    GLObjectHandle ContextVertexArray();

    // Framebuffers that use the object in other contexts are deleted when those contexts are
    // current again; the current context's at once.
    void OnTextureDestroyed(std::uint32_t texture);
    void OnRenderbufferDestroyed(std::uint32_t renderbuffer);

    // For a lost GL state: every record forgets its framebuffers (no GL calls) and no record
    // is current. The records and the main record stay.
    void ForgetContextObjects();

private:
    CallLayerGLES& m_Layer;
    std::map<void*, std::unique_ptr<ContextRecordGLES>> m_Records;
    void* m_CurrentHandle = kNoGlesContext;
    ContextRecordGLES* m_Current = nullptr;
    void* m_MainHandle = kNoGlesContext;
    ContextRecordGLES* m_Main = nullptr;
};
