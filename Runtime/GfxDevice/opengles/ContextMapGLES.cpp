#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"

#include <EGL/egl.h>

namespace
{
void* ThreadContext()
{
    EGLContext context = eglGetCurrentContext();
    return context == EGL_NO_CONTEXT ? kNoGlesContext : context;
}
} // namespace

ContextRecordGLES* ContextMapGLES::MakeCurrent(void* handle)
{
    if (handle == kMainContext)
    {
        m_Layer.SetContextHandle(ThreadContext());
        if (!m_Records.empty())
        {
            m_CurrentHandle = m_MainHandle;
            m_Current = m_Main;
            m_Layer.ResetState(m_Current->defaultFramebuffer, &m_Current->vertexArray);
            m_Current->framebuffers.ProcessQueuedCleanup();
            return m_Current;
        }
    }
    else if (!m_Layer.SetContextHandle(handle))
    {
        return m_Current;
    }
    if (handle != m_CurrentHandle || m_Current == nullptr)
    {
        auto found = m_Records.find(handle);
        if (found == m_Records.end())
        {
            const bool first = m_Records.empty();
            found = m_Records.emplace(handle, std::make_unique<ContextRecordGLES>(handle, m_Layer))
                        .first;
            if (first)
            {
                m_MainHandle = handle;
                m_Main = found->second.get();
            }
        }
        m_CurrentHandle = handle;
        m_Current = found->second.get();
    }
    m_Layer.ResetState(m_Current->defaultFramebuffer, &m_Current->vertexArray);
    m_Current->framebuffers.ProcessQueuedCleanup();
    return m_Current;
}

GLObjectHandle ContextMapGLES::ContextVertexArray()
{
    if (m_Current == nullptr)
        return {0, kNoGlesContext};
    if (m_Layer.Features().hasVertexArrayObjects && !m_Layer.IsVertexArray(m_Current->vertexArray))
        m_Current->vertexArray = m_Layer.GenVertexArray();
    return m_Current->vertexArray;
}

void ContextMapGLES::OnTextureDestroyed(std::uint32_t texture)
{
    for (auto& [handle, record] : m_Records)
    {
        if (record.get() == m_Current)
            record->framebuffers.DeleteFramebuffersUsingTexture(texture);
        else
            record->framebuffers.QueueTextureCleanup(texture);
    }
}

void ContextMapGLES::OnRenderbufferDestroyed(std::uint32_t renderbuffer)
{
    for (auto& [handle, record] : m_Records)
    {
        if (record.get() == m_Current)
            record->framebuffers.DeleteFramebuffersUsingRenderbuffer(renderbuffer);
        else
            record->framebuffers.QueueRenderbufferCleanup(renderbuffer);
    }
}

void ContextMapGLES::ForgetContextObjects()
{
    for (auto& [handle, record] : m_Records)
        record->framebuffers.Forget();
    m_CurrentHandle = kNoGlesContext;
    m_Current = nullptr;
}
