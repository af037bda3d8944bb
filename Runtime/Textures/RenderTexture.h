#pragma once

#include <cstdint>

// A texture that cameras and effects render into. So far only the binding of the back buffer
// exists here.
class RenderTexture
{
public:
    // Binds a render texture, or the back buffer for null, as the current target of the
    // current device. Nothing without a device.
    static void BindAsRenderTarget(RenderTexture* texture, int mipLevel, int cubeFace,
                                   int depthSlice, std::uint32_t flags);
};
