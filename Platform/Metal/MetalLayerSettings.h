#pragma once

#include <cstddef>

// Error messages the Vulkan validation layers gave the Metal layer, across all its devices. The
// validation layers run when the environment sets VELTA_METAL_VALIDATION=1 and they are installed.
int MetalLayerValidationErrors();
bool MetalLayerValidationEnabled();

// Devices answer no when asked whether they respond to `selector` (null: every device answers
// as it is), as an older device would; for tests of callers that handle such devices.
void SetMetalLayerHiddenSelector(const char* selector);

// Caps the device memory each device may hold at once (0: no cap, the default). Past the cap,
// buffers and textures are refused as when the device runs out of memory.
void SetMetalLayerDeviceMemoryLimit(std::size_t bytes);

// Decodes compressed texture data that the driver cannot sample: `width` x `height` pixels of
// `pixelFormat` (a PVRTC, EAC, ETC2 or ASTC format), in whole blocks `bytesPerRow` apart, into
// four bytes a pixel (RGBA), rows `width * 4` apart. False when it cannot.
using MetalTextureDecoder = bool (*)(unsigned pixelFormat, const void* blocks, std::size_t bytesPerRow,
                                     unsigned width, unsigned height, unsigned char* rgba);
// Installed by the engine, which owns the decoders; null removes it. Without one, compressed
// data is refused.
void SetMetalLayerTextureDecoder(MetalTextureDecoder decoder);
