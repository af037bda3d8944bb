#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <mutex>

namespace
{
std::mutex s_DynamicVBOCreation;
} // namespace

DynamicVBO* GfxDevice::AcquireDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
        return m_DynamicVBO;
    std::lock_guard<std::mutex> lock(s_DynamicVBOCreation);
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = MakeDynamicVBO();
    return m_DynamicVBO;
}

void GfxDevice::DestroyDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

void GfxThreadableDevice::ReleaseDynamicVBO()
{
    DestroyDynamicVBO();
}

void GfxDevice::AdvanceDynamicVBO(std::uint32_t frameIndex)
{
    if (DynamicVBO* buffer = AcquireDynamicVBO())
        buffer->BeginFrameRegion(frameIndex);
}
