#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <memory>
#include <string>

class MTLBuffer;
class MTLCommandQueue;
class MTLCompileOptions;
class MTLComputePipelineState;
class MTLFunction;
class MTLDepthStencilDescriptor;
class MTLDepthStencilState;
class MTLLibrary;
class MTLSamplerDescriptor;
class MTLSamplerState;
class MTLRenderPipelineDescriptor;
class MTLRenderPipelineState;
class NSError;
class MTLTexture;
class MTLTextureDescriptor;
class VulkanDevice;

// The GPU: here Vulkan's first 1.3 device, which the tests pin to Mesa's software driver.
class MTLDevice : public MTLObject
{
public:
    const char* name() const { return m_Name.c_str(); }
    // The iOS feature sets up to GPU family 3 version 2: formats the driver cannot sample are
    // stored decoded, so every family's formats are available.
    bool supportsFeatureSet(MTLFeatureSet featureSet) const;
    bool supportsTextureSampleCount(NSUInteger sampleCount) const;
    bool respondsToSelector(const char* selector) const override;

    // Shared memory, mapped for the buffer's life; null when the device has no memory for it.
    MTLBuffer* newBufferWithLength(NSUInteger length, MTLResourceOptions options);
    MTLBuffer* newBufferWithBytes(const void* bytes, NSUInteger length, MTLResourceOptions options);
    // Null, with the cause printed, for a format the driver lacks or when memory runs out.
    MTLTexture* newTextureWithDescriptor(const MTLTextureDescriptor* descriptor);
    MTLCommandQueue* newCommandQueue();
    MTLComputePipelineState* newComputePipelineStateWithFunction(MTLFunction* function, NSError** error);
    MTLSamplerState* newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor);
    MTLDepthStencilState* newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* descriptor);
    // Compiles shader text of the subset the engine writes, one module per vertex, fragment
    // and kernel function. On errors: null, and `*error` (autoreleased) names each with its line
    // and column; warnings come back in `*error` beside the library.
    // Null, with `*error` (autoreleased) giving the cause, when the pipeline cannot be built.
    MTLRenderPipelineState* newRenderPipelineStateWithDescriptor(
        const MTLRenderPipelineDescriptor* descriptor, NSError** error);
    MTLLibrary* newLibraryWithSource(const char* source, const MTLCompileOptions* options,
                                     NSError** error);

    VulkanDevice& Vulkan() const { return *m_Vulkan; }

private:
    friend MTLDevice* MTLCreateSystemDefaultDevice();
    explicit MTLDevice(std::unique_ptr<VulkanDevice> vulkan);
    ~MTLDevice() override;

    std::unique_ptr<VulkanDevice> m_Vulkan;
    std::string m_Name;
};

// A new device (one reference for the caller), or null with the cause printed when the
// machine has no Vulkan driver or device.
MTLDevice* MTLCreateSystemDefaultDevice();
