#include "Runtime/GfxDevice/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

TypeRecord LowerResBlitTexture::s_TypeRecord;

void LowerResBlitTexture::ReleaseBeforeDestroy()
{
    // The surface's storage belongs to the shell: only the binding goes.
    GlesDropTextureId(m_TexID);
    TextureIdMap::Unregister(m_TexID);
    Texture::ReleaseBeforeDestroy();
}

void LowerResBlitTexture::SetSurfaceSize(int width, int height, bool flipVertical)
{
    m_Width = width;
    m_Height = height;
    m_TexelSizeX = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    m_TexelSizeY = height > 0 ? 1.0f / static_cast<float>(height) : 0.0f;
    if (flipVertical)
        m_TexelSizeY = -m_TexelSizeY;
}

void LowerResBlitTexture::AdoptTextureId(std::uint32_t textureId)
{
    if (m_TexID == 0)
        m_TexID = textureId;
}
