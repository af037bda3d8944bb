#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"

#include <cstdint>

// Surface flags of a render texture that the device itself reads or sets.
enum RenderSurfaceFlags : std::uint32_t
{
    // The surface has no back-end object: asked for by the render-texture layer, or set by the
    // device when creating the object failed.
    kSurfaceNoBackendObject = 0x40,
};

// One colour or depth attachment of a render target, as the base device knows it. Every
// implementation appends its own fields in a record that starts with this one; the device's
// RenderSurfaceRecordSize gives the full size. Records are plain memory: allocated zeroed by
// the device and never constructed or destroyed.
struct RenderSurfaceBase
{
    TextureID textureID;
    std::int32_t width;
    std::int32_t height;
    std::int32_t volumeDepth;
    // 1 after allocation; the back ends clamp it to what they support.
    std::int32_t samples;
    std::uint32_t flags;
    TextureDimension dimension;
    // Reset to 0 when the render-texture layer copies the surface into a setup.
    std::uint8_t loadAction;
    std::uint8_t storeAction;
    // 1 colour, 0 depth.
    std::uint8_t colorSurface;
    // 1 for the two records that stand for the back buffer.
    std::uint8_t backBuffer;
};

// What is bound for drawing: up to eight colour surfaces, a depth surface and the level,
// face and slice they are bound at.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    std::uint32_t colorCount = 0;
    std::int32_t mipLevel = 0;
    // -1: not a cube face.
    std::int32_t cubeFace = -1;
    std::int32_t depthSlice = 0;
    std::uint32_t flags = 0;
    std::uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    std::uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    std::uint8_t depthLoadAction = 0;
    std::uint8_t depthStoreAction = 0;
};

class GfxDevice;

// Validates a setup and binds it: a depth record among the colour surfaces, or a colour record
// as the depth surface, is refused with an error and leaves the previous targets bound.
// Otherwise the device keeps the setup's level, face and slice and binds it.
bool SetRenderTargetsChecked(GfxDevice& device, const RenderTargetSetup& setup);

// The id counters: the first texture id of a process is 11, the first compute-buffer id 1.
TextureID AllocateTextureIdFromCounter();
ComputeBufferID AllocateComputeBufferIdFromCounter();
