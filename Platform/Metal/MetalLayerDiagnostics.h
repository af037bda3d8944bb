#pragma once

// Error messages the Vulkan validation layers gave the Metal layer, across all its devices. The
// validation layers run when the environment sets VELTA_METAL_VALIDATION=1 and they are installed.
int MetalLayerValidationErrors();
bool MetalLayerValidationEnabled();
