#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"

void RenderTexture::BindAsRenderTarget(RenderTexture* texture, int mipLevel, int cubeFace,
                                       int depthSlice, std::uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || texture != nullptr)
        return;
    RenderTargetSetup setup;
    setup.color[0] = device->BackBufferColorSurface();
    setup.colorCount = setup.color[0] != nullptr ? 1 : 0;
    setup.depth = device->BackBufferDepthSurface();
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    SetRenderTargetsChecked(*device, setup);
}
