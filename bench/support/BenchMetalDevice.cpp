#include "bench/support/BenchMetalDevice.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestPrograms.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace
{
GpuProgram* Build(GfxDevice& device, GpuProgramType type, const char* entry)
{
    const std::string bytes = MetalProgramBytes(entry, kColourMetal);
    GpuProgramSource source;
    source.data = bytes.data();
    source.dataSize = bytes.size();
    return device.BuildGpuProgram(type, source);
}
} // namespace

std::unique_ptr<BenchMetalDevice> BenchMetalDevice::Start()
{
    if (std::getenv("VK_ICD_FILENAMES") == nullptr)
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
    auto bench = std::make_unique<BenchMetalDevice>();
    {
        ScopedLogCapture quiet;
        bench->device.reset(static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal()));
    }
    if (bench->device == nullptr)
        return nullptr;
    GfxDeviceMetal& device = *bench->device;
    SetGfxDevice(&device);
    device.SetBackBufferSize(kSize, kSize);
    device.SetViewportRect({0, 0, kSize, kSize});
    Matrix4x4f identity;
    identity.SetIdentity();
    device.StoreViewMatrix(identity);
    device.StoreProjectionMatrix(identity);
    device.UpdateDerivedMatrices();
    bench->vertex = Build(device, kShaderGpuProgramMetalVS, "xlatMtlMain");
    bench->fragment = Build(device, kShaderGpuProgramMetalFS, "xlatMtlFragment");
    if (bench->vertex == nullptr || !bench->vertex->IsSupported() || bench->fragment == nullptr ||
        !bench->fragment->IsSupported())
        return nullptr;
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterStateObject(device.MakeRasterStateObject(noCull));
    const float vertices[] = {-1, -1, 0, 1, 0, 0, 1, 1, -1, 0, 1, 0, 0, 1, -1, 1, 0, 1, 0, 0, 1};
    GfxBufferDesc desc;
    desc.size = sizeof vertices;
    desc.stride = 28;
    bench->triangle = device.MakeGfxBuffer(desc, vertices);
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 3};
    channels.channels[2] = {0, 12, 0, 4};
    bench->declaration = device.LookupVertexDeclaration(channels);
    return bench;
}

BenchMetalDevice::~BenchMetalDevice()
{
    if (device)
    {
        device->DestroyGfxBuffer(triangle);
        device->ReleaseGpuProgram(vertex);
        device->ReleaseGpuProgram(fragment);
    }
    SetGfxDevice(nullptr);
    device.reset();
    TextureIdMap::Uninitialize();
}

void BenchMetalDevice::BeginPass()
{
    GpuProgram* programs[kShaderStageCount] = {vertex, fragment};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    device->BindShaderProgramsThreadable(programs, parameters, nullptr);
    const float black[4] = {0, 0, 0, 1};
    device->ClearTarget(kGfxClearAll, black, 1.0f, 0);
    DrawTriangle();
}

void BenchMetalDevice::DrawTriangle()
{
    GfxBuffer* streams[1] = {triangle};
    const std::uint32_t stride = 28;
    DrawBufferRange range;
    range.vertexCount = 3;
    device->DrawBufferRanges(nullptr, streams, &stride, 1, &range, 1, declaration);
}

std::uint32_t BenchMetalDevice::Pixel(int x, int y)
{
    std::uint8_t rgba[4] = {};
    device->CaptureBackBufferPixels(x, y, 1, 1, rgba);
    return static_cast<std::uint32_t>(rgba[0]) | static_cast<std::uint32_t>(rgba[1]) << 8 |
           static_cast<std::uint32_t>(rgba[2]) << 16 | static_cast<std::uint32_t>(rgba[3]) << 24;
}
