#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// The texture, render-surface, resolve and readback operations of the GL ES device.
// Until textures and surfaces have their GL records these keep nothing and draw nothing.

void GfxDeviceGLES::BindTextures(ShaderStage, int, const GfxTextureBinding*) {}

void GfxDeviceGLES::ApplySamplerSettings(TextureID, TextureDimension, const GfxSamplerSettings&) {}

void GfxDeviceGLES::LoadTexture2DLevels(TextureID, const TextureUploadDesc&) {}

void GfxDeviceGLES::UploadTextureSubRect(TextureID, int, const RectInt&, const TextureUploadDesc&)
{
}

void GfxDeviceGLES::LoadTextureCubeFaces(TextureID, const TextureUploadDesc&) {}

void GfxDeviceGLES::LoadTexture3DLevels(TextureID, const TextureUploadDesc&) {}

void GfxDeviceGLES::DropTexture(TextureID) {}

void GfxDeviceGLES::ResolveColorSurfaceInto(RenderSurfaceBase*, RenderSurfaceBase*) {}

void GfxDeviceGLES::DiscardSurfaceContents(RenderSurfaceBase*) {}

RenderSurfaceBase* GfxDeviceGLES::ActiveColorSurfaceAt(int) const
{
    return nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::ActiveDepthSurface() const
{
    return nullptr;
}

int GfxDeviceGLES::ActiveColorSurfaceCount() const
{
    return 1;
}

std::size_t GfxDeviceGLES::RenderSurfaceRecordSize(bool) const
{
    return 56;
}

bool GfxDeviceGLES::CreateColorSurfaceObject(RenderSurfaceBase*, int)
{
    return false;
}

bool GfxDeviceGLES::CreateDepthSurfaceObject(RenderSurfaceBase*, int)
{
    return false;
}

void GfxDeviceGLES::DestroySurfaceObject(RenderSurfaceBase*) {}

bool GfxDeviceGLES::CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                            std::uint8_t* rgba)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    m_Api.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}

bool GfxDeviceGLES::ReadPixelsIntoImage(int, int, int, int, int, int, ImageView&)
{
    return false;
}

void GfxDeviceGLES::CopyTargetToTexture(TextureID, TextureDimension, int, int, const RectInt&, int,
                                        int)
{
}

void GfxDeviceGLES::BindRenderTargets(const RenderTargetSetup&) {}
