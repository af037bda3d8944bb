#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"

#include <cstdint>
#include <memory>

class CallLayerGLES;
class ConstantBuffersGLES;
class GlslGpuProgramGLES;
class GpuProgramParameters;
struct BuiltinMatrixBlockGLES;

// What the GL ES device tracks of the GL state beyond the call layer's cache: the bound
// program, the state objects applied last, the texture units, viewport and scissor, the
// random-write slots and the memory-barrier clock.
struct DeviceStateGLES
{
    static constexpr int kTextureUnits = 32;
    static constexpr int kRandomWriteSlots = 8;
    static constexpr int kBarrierKinds = 13;

    struct TextureUnit
    {
        std::int64_t name = -1;
        int samplerKind = 4;
        std::uint32_t target = 0;
    };

    CallLayerGLES* api = nullptr;
    bool worldMatrixDirty = true;
    // Made by the device when it starts (they draw from the process's buffer pool).
    std::unique_ptr<ConstantBuffersGLES> uniformBuffers;
    TextureUnit textureUnits[kTextureUnits];
    std::uint32_t unitsInUse = 0;
    int activeTextureUnit = -1;
    std::uint32_t sharedSamplers[4] = {};
    GlslGpuProgramGLES* program = nullptr;
    const GpuProgramParameters* programParameters = nullptr;
    const BuiltinMatrixBlockGLES* programBuiltins = nullptr;

    const DepthStateGLES* depthState = nullptr;
    const StencilStateGLES* stencilState = nullptr;
    const BlendStateGLES* blendState = nullptr;
    const RasterStateGLES* rasterState = nullptr;
    StateObjectSetGLES<DepthStateGLES> depthStates;
    StateObjectSetGLES<StencilStateGLES> stencilStates;
    StateObjectSetGLES<BlendStateGLES> blendStates;
    StateObjectSetGLES<RasterStateGLES> rasterStates;
    const DepthStateGLES* defaultDepthState = nullptr;
    const BlendStateGLES* noColorWriteBlendState = nullptr;

    RectInt viewport;
    RectInt scissor;
    // -1: no reference applied yet.
    std::int64_t stencilRef = -1;
    bool mirroredWinding = false;
    bool scissorEnabled = false;
    bool srgbWriteRequested = false;

    int highestRandomWriteSlot = -1;
    std::uint32_t randomWriteTextures[kRandomWriteSlots] = {};
    std::uint32_t randomWriteBuffers[kRandomWriteSlots] = {};
    std::uint64_t barrierTimes[kBarrierKinds] = {};
    std::uint64_t barrierClock = 1;
    std::uint32_t pendingBarriers = 0;
    std::uint32_t barrierMask = 0;

    DeviceStateGLES();
    ~DeviceStateGLES();

    const BlendStateGLES* MakeBlendState(const GfxBlendState& description);
    const DepthStateGLES* MakeDepthState(const GfxDepthState& description);
    const StencilStateGLES* MakeStencilState(const GfxStencilState& description);
    const RasterStateGLES* MakeRasterState(const GfxRasterState& description);
};

// The device state of the process's GL ES device, or null; the device's Init publishes it.
DeviceStateGLES* CurrentDeviceStateGLES();
void SetCurrentDeviceStateGLES(DeviceStateGLES* state);
