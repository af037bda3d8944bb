#include "bench/support/BenchMetalDevice.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const char* const kProgram = R"(#include <metal_stdlib>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4velta_ObjectToWorld[4];
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    float4 COLOR0 [[ attribute(1) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    float4 COLOR0 [[ user(COLOR0) ]];
};
vertex Mtl_VertexOut xlatMtlMain(constant VGlobals_Type& VGlobals [[ buffer(0) ]], Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    float4 u_xlat0;
    u_xlat0 = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[1];
    u_xlat0 = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;
    u_xlat0 = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;
    output.mtl_Position = VGlobals.hlslcc_mtx4x4velta_ObjectToWorld[3] * input.POSITION0.wwww + u_xlat0;
    output.COLOR0 = input.COLOR0;
    return output;
}
struct Mtl_FragmentIn
{
    float4 COLOR0 [[ user(COLOR0) ]] ;
};
struct Mtl_FragmentOut
{
    float4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut xlatMtlFragment(Mtl_FragmentIn input [[ stage_in ]])
{
    Mtl_FragmentOut output;
    output.SV_Target0 = input.COLOR0;
    return output;
}
)";

GpuProgram* Build(GfxDevice& device, GpuProgramType type, const char* entry)
{
    const std::uint32_t offset = static_cast<std::uint32_t>(4 + std::strlen(entry) + 1);
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &offset, 4);
    bytes += entry;
    bytes += '\0';
    bytes += kProgram;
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
