#pragma once

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <cstdint>
#include <memory>

class GpuProgram;
class GfxBuffer;
class VertexDeclaration;

// The Metal device on Mesa's software Vulkan driver, current, with a 64 x 64 back buffer and a
// vertex-coloured program bound: what the Metal benchmarks draw with.
struct BenchMetalDevice
{
    static constexpr int kSize = 64;

    // Null when there is no Vulkan device here.
    static std::unique_ptr<BenchMetalDevice> Start();
    ~BenchMetalDevice();

    // Binds the program, clears the back buffer and draws a triangle over its lower left half,
    // so that a pass is open.
    void BeginPass();
    void DrawTriangle();
    // The back buffer's pixel at (x, y) from the bottom left, after the work so far ran.
    std::uint32_t Pixel(int x, int y);

    std::unique_ptr<GfxDeviceMetal> device;
    GpuProgram* vertex = nullptr;
    GpuProgram* fragment = nullptr;
    GfxBuffer* triangle = nullptr;
    VertexDeclaration* declaration = nullptr;
};
