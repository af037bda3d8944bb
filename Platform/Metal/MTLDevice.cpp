#include "Platform/Metal/MTLDevice.h"

#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandQueue.h"
#include "Platform/Metal/MTLComputePipelineState.h"
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/NSError.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalLayerSettings.h"
#include "Platform/Metal/VulkanDevice.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_HiddenMutex;
std::string g_HiddenSelector;
} // namespace

void SetMetalLayerHiddenSelector(const char* selector)
{
    std::lock_guard lock(g_HiddenMutex);
    g_HiddenSelector = selector ? selector : "";
}

MTLDevice* MTLCreateSystemDefaultDevice()
{
    std::unique_ptr<VulkanDevice> vulkan = VulkanDevice::Create();
    if (!vulkan)
        return nullptr;
    return new MTLDevice(std::move(vulkan));
}

MTLDevice::MTLDevice(std::unique_ptr<VulkanDevice> vulkan)
    : m_Vulkan(std::move(vulkan)), m_Name(m_Vulkan->Properties().deviceName)
{
}

MTLDevice::~MTLDevice() = default;

bool MTLDevice::supportsFeatureSet(MTLFeatureSet featureSet) const
{
    return featureSet <= MTLFeatureSet_iOS_GPUFamily3_v2;
}

bool MTLDevice::supportsTextureSampleCount(NSUInteger sampleCount) const
{
    const auto& limits = m_Vulkan->Properties().limits;
    const VkSampleCountFlags counts = limits.framebufferColorSampleCounts &
                                      limits.framebufferDepthSampleCounts &
                                      limits.sampledImageColorSampleCounts;
    return sampleCount != 0 && sampleCount <= 64 && (sampleCount & (sampleCount - 1)) == 0 &&
           (counts & static_cast<VkSampleCountFlags>(sampleCount)) != 0;
}

bool MTLDevice::respondsToSelector(const char* selector) const
{
    static const char* const kSelectors[] = {
        "name",           "supportsFeatureSet:",        "supportsTextureSampleCount:",
        "newBufferWithLength:options:", "newBufferWithBytes:length:options:",
        "newTextureWithDescriptor:",    "newCommandQueue", "newLibraryWithSource:options:error:",
        "newRenderPipelineStateWithDescriptor:error:", "newDepthStencilStateWithDescriptor:",
        "newSamplerStateWithDescriptor:", "newComputePipelineStateWithFunction:error:",
    };
    if (!selector)
        return false;
    {
        std::lock_guard lock(g_HiddenMutex);
        if (g_HiddenSelector == selector)
            return false;
    }
    for (const char* known : kSelectors)
        if (std::strcmp(known, selector) == 0)
            return true;
    return false;
}

MTLBuffer* MTLDevice::newBufferWithLength(NSUInteger length, MTLResourceOptions options)
{
    return MTLBuffer::Create(this, length, options);
}

MTLBuffer* MTLDevice::newBufferWithBytes(const void* bytes, NSUInteger length,
                                         MTLResourceOptions options)
{
    MTLBuffer* buffer = MTLBuffer::Create(this, length, options);
    if (buffer && bytes && length)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTLTexture* MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor* descriptor)
{
    return descriptor ? MTLTexture::Create(this, *descriptor) : nullptr;
}

MTLRenderPipelineState* MTLDevice::newRenderPipelineStateWithDescriptor(
    const MTLRenderPipelineDescriptor* descriptor, NSError** error)
{
    if (error)
        *error = nullptr;
    return descriptor ? MTLRenderPipelineState::Create(this, *descriptor, error) : nullptr;
}

MTLComputePipelineState* MTLDevice::newComputePipelineStateWithFunction(MTLFunction* function,
                                                                        NSError** error)
{
    return MTLComputePipelineState::Create(this, function, error);
}

MTLSamplerState* MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor)
{
    return descriptor ? MTLSamplerState::Create(this, *descriptor) : nullptr;
}

MTLDepthStencilState* MTLDevice::newDepthStencilStateWithDescriptor(
    const MTLDepthStencilDescriptor* descriptor)
{
    return descriptor ? new MTLDepthStencilState(*descriptor) : nullptr;
}

MTLCommandQueue* MTLDevice::newCommandQueue()
{
    return new MTLCommandQueue(this);
}

MTLLibrary* MTLDevice::newLibraryWithSource(const char* source, const MTLCompileOptions*,
                                            NSError** error)
{
    return MTLLibrary::NewWithSource(source, error);
}
