#pragma once

#include "Classes/Velta/GlesHelper.h"

#include <cstdint>

class CAMetalDrawable;
class CAMetalLayer;
class MTLCommandQueue;
class MTLDevice;
class MTLTexture;

// The Metal form of a display surface. Unlike GL ES, the presentable buffer changes every
// frame: frame start takes the layer's next drawable and points the engine's presentable (and,
// without a separate target, its rendering) colour handle at the drawable's texture; frame end
// lets the drawable go. Every object field holds its own reference.
struct VeltaDisplaySurfaceMTL : VeltaDisplaySurfaceBase
{
    CAMetalLayer* layer = nullptr;
    MTLDevice* device = nullptr;
    MTLCommandQueue* commandQueue = nullptr;
    // The current frame's drawable and its texture; null outside a frame.
    CAMetalDrawable* drawable = nullptr;
    MTLTexture* systemColorRB = nullptr;
    // The off-screen rendering target and the multisampled rendering texture, or null.
    MTLTexture* targetColorRT = nullptr;
    MTLTexture* targetAAColorRT = nullptr;
    MTLTexture* depthRB = nullptr;
    MTLTexture* stencilRB = nullptr;
    std::uint32_t colorFormat = 0;
    // Not written on the Metal path.
    std::uint32_t depthFormat = 0;

    // The record as a display connection makes it: the layer and device retained, a new
    // command queue of the device.
    VeltaDisplaySurfaceMTL(CAMetalLayer* layer, MTLDevice* device);
    // Releases what the record still holds (the operations below have dropped the rest).
    ~VeltaDisplaySurfaceMTL();
    VeltaDisplaySurfaceMTL(const VeltaDisplaySurfaceMTL&) = delete;
    VeltaDisplaySurfaceMTL& operator=(const VeltaDisplaySurfaceMTL&) = delete;
};

// What InitRenderingMTL found; both false before it ran.
struct MetalRenderingCapabilities
{
    bool multisampling = false;
    bool textureUsageSettable = false;
};
const MetalRenderingCapabilities& GetMetalRenderingCapabilities();

// Once, when graphics are initialised: multisampling is supported, and texture usage is
// settable when the framework's texture descriptor class has a "usage" property.
void InitRenderingMTL();

// Whether textures of the device may have `count` samples: asked of the device when it
// answers that question, else only 1 and 4.
bool SupportsSampleCount(MTLDevice* device, int count);

// The layer set up for the device in the surface's colour format (BGRA8Unorm, or its sRGB form
// with `srgb`).
void CreateSystemSurfaceMTL(VeltaDisplaySurfaceMTL* surface);
void DestroySystemSurfaceMTL(VeltaDisplaySurfaceMTL* surface);
// The off-screen target (when the sizes differ or a readable target is asked for) and the
// multisampled texture.
void CreateTargetSurfaceMTL(VeltaDisplaySurfaceMTL* surface);
void DestroyTargetSurfaceMTL(VeltaDisplaySurfaceMTL* surface);
// Depth32Float and Stencil8 textures at the rendering size, always made.
void CreateDepthBufferMTL(VeltaDisplaySurfaceMTL* surface);
void DestroyDepthBufferMTL(VeltaDisplaySurfaceMTL* surface);
// The engine handles of the textures, existing handles reused.
void CreateEngineBuffersMTL(VeltaDisplaySurfaceMTL* surface);
void DestroyEngineBuffersMTL(VeltaDisplaySurfaceMTL* surface);
// Every frame: take the next drawable and point the handles at it; let it go.
void StartFrameRenderingMTL(VeltaDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(VeltaDisplaySurfaceMTL* surface);
// Copies a separate target into the presentable buffer, then tells the frame-resolved handler.
void PreparePresentMTL(VeltaDisplaySurfaceMTL* surface);
// Schedules the drawable's presentation on the command buffer the Metal back end records.
void PresentMTL(VeltaDisplaySurfaceMTL* surface);
