#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

class MTLDevice;

enum MTLSamplerMinMagFilter : NSUInteger
{
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
};

enum MTLSamplerMipFilter : NSUInteger
{
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
};

enum MTLSamplerAddressMode : NSUInteger
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge = 1,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeMirrorRepeat = 3,
    MTLSamplerAddressModeClampToZero = 4,
};

class MTLSamplerDescriptor : public MTLObject
{
public:
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    NSUInteger maxAnisotropy = 1;
    float lodMinClamp = 0;
    float lodMaxClamp = 1000;
};

// How shaders read a texture through it.
class MTLSamplerState : public MTLObject
{
public:
    // Null, with the cause printed, when the device makes no sampler of the descriptor.
    static MTLSamplerState* Create(MTLDevice* device, const MTLSamplerDescriptor& descriptor);

    // The VkSampler, for the layer's encoders.
    void* Handle() const { return m_Sampler; }

private:
    explicit MTLSamplerState(MTLDevice* device);
    ~MTLSamplerState() override;

    MTLDevice* m_Device;
    void* m_Sampler = nullptr;
};
