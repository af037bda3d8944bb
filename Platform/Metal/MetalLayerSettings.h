#pragma once

#include <cstddef>

// Error messages the Vulkan validation layers gave the Metal layer, across all its devices. The
// validation layers run when the environment sets VELTA_METAL_VALIDATION=1 and they are installed.
int MetalLayerValidationErrors();
bool MetalLayerValidationEnabled();

// Caps the device memory each device may hold at once (0: no cap, the default). Past the cap,
// buffers and textures are refused as when the device runs out of memory.
void SetMetalLayerDeviceMemoryLimit(std::size_t bytes);
