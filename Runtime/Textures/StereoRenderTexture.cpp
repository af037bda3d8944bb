#include "Runtime/Textures/StereoRenderTexture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
RenderTexture* AcquireTemporary(TempRenderTexturePool* pool, const RenderTextureDesc& desc)
{
    if (pool == nullptr)
        return nullptr;
    const std::int32_t id = pool->AcquireWithDesc(desc);
    return static_cast<RenderTexture*>(InstanceIdToObjectOfType(id, RenderTexture::s_TypeRecord));
}

void ReleaseTemporary(TempRenderTexturePool* pool, RenderTexture* texture)
{
    if (pool != nullptr && texture != nullptr)
        pool->Release(texture->GetInstanceID());
}
} // namespace

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    m_Allocated = true;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    m_Left = AcquireTemporary(pool, desc);
    m_Right = desc.vrUsage == 1 ? AcquireTemporary(pool, desc) : nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    ReleaseTemporary(pool, m_Left);
    ReleaseTemporary(pool, m_Right);
    m_Allocated = false;
    m_Left = m_Right = nullptr;
}

RenderTexture* StereoRenderTexture::GetTexture(int eye) const
{
    return m_Right != nullptr && eye == 1 ? m_Right : m_Left;
}
