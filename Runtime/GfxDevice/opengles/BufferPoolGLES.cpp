#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"

#include <algorithm>

namespace
{
BufferPoolGLES* s_Pool = nullptr;

constexpr std::uint32_t kTrimInterval = 10;
constexpr float kTrimAge = 59.0f;
} // namespace

BufferPoolGLES& GetBufferPool()
{
    if (s_Pool == nullptr)
        s_Pool = new BufferPoolGLES();
    return *s_Pool;
}

void DestroyBufferPool()
{
    delete s_Pool;
    s_Pool = nullptr;
}

BufferPoolGLES::~BufferPoolGLES()
{
    for (DataBufferGLES* buffer : m_InFlight)
        delete buffer;
    for (auto& list : m_Free)
        for (auto& [size, buffer] : list)
            delete buffer;
}

DataBufferGLES* BufferPoolGLES::AcquireBuffer(std::int64_t size, int usage, bool zeroFill)
{
    if (usage >= 0 && usage < kBufferUsageCount)
    {
        auto& list = m_Free[usage];
        auto found = list.lower_bound(size);
        if (found != list.end() && found->first < size * 3 / 2)
        {
            DataBufferGLES* buffer = found->second;
            list.erase(found);
            if (zeroFill)
                buffer->Clear();
            return buffer;
        }
    }
    return new DataBufferGLES(*this, size, usage, zeroFill);
}

void BufferPoolGLES::AddFree(DataBufferGLES* buffer)
{
    if (buffer->Usage() < 0 || buffer->Usage() >= kBufferUsageCount)
    {
        delete buffer;
        return;
    }
    m_Free[buffer->Usage()].emplace(buffer->Size(), buffer);
}

void BufferPoolGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // A buffer of a lost context is not lent out again under a name it no longer owns.
    if (buffer->IsStale())
    {
        delete buffer;
        return;
    }
    if (buffer->IsInFlight())
        m_InFlight.push_back(buffer);
    else
        AddFree(buffer);
}

void BufferPoolGLES::OnFrameEnd()
{
    CallLayerGLES* layer = CurrentCallLayerGLES();
    if (m_UseFences && layer != nullptr && layer->Features().hasFenceSync)
    {
        GLEntryPoints& gl = layer->gl;
        std::size_t done = 0;
        for (; done < m_Fences.size(); ++done)
        {
            if (gl.glClientWaitSync(m_Fences[done].sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = m_Fences[done].frame;
            gl.glDeleteSync(m_Fences[done].sync);
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + static_cast<std::ptrdiff_t>(done));
        m_Fences.push_back({gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
    {
        ++m_CompletedFrame;
    }
    ++m_CurrentFrame;
    for (std::size_t i = 0; i < m_InFlight.size();)
    {
        if (m_InFlight[i]->IsInFlight())
        {
            ++i;
            continue;
        }
        AddFree(m_InFlight[i]);
        m_InFlight[i] = m_InFlight.back();
        m_InFlight.pop_back();
    }
    if (m_CurrentFrame % kTrimInterval == 0)
        Trim();
}

void BufferPoolGLES::Trim()
{
    for (auto& list : m_Free)
    {
        for (auto entry = list.begin(); entry != list.end();)
        {
            DataBufferGLES* buffer = entry->second;
            const std::uint32_t idle = m_CurrentFrame - buffer->LastUseFrame();
            const float sizeBonus =
                std::min(static_cast<float>(buffer->Size()) * 0.00016666666f, 50.0f);
            if (!buffer->IsInFlight() && static_cast<float>(idle) + sizeBonus >= kTrimAge)
            {
                delete buffer;
                entry = list.erase(entry);
            }
            else
            {
                ++entry;
            }
        }
    }
}

void BufferPoolGLES::ReleaseAllBuffers()
{
    for (DataBufferGLES* buffer : m_InFlight)
    {
        buffer->ForgetName();
        delete buffer;
    }
    m_InFlight.clear();
    for (auto& list : m_Free)
    {
        for (auto& [size, buffer] : list)
        {
            buffer->ForgetName();
            delete buffer;
        }
        list.clear();
    }
    m_Fences.clear();
    ++m_Generation;
}

std::size_t BufferPoolGLES::FreeCount(int usage) const
{
    return usage >= 0 && usage < kBufferUsageCount ? m_Free[usage].size() : 0;
}
