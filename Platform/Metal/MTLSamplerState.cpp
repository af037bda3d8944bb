#include "Platform/Metal/MTLSamplerState.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/VulkanDevice.h"

#include <algorithm>

namespace
{
VkSamplerAddressMode AddressModeOf(MTLSamplerAddressMode mode)
{
    switch (mode)
    {
    case MTLSamplerAddressModeMirrorClampToEdge: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    case MTLSamplerAddressModeRepeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    case MTLSamplerAddressModeMirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case MTLSamplerAddressModeClampToZero: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}

VkFilter FilterOf(MTLSamplerMinMagFilter filter)
{
    return filter == MTLSamplerMinMagFilterLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}
} // namespace

MTLSamplerState* MTLSamplerState::Create(MTLDevice* device, const MTLSamplerDescriptor& descriptor)
{
    auto* state = new MTLSamplerState(device);
    auto info = VkInfo<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = FilterOf(descriptor.magFilter);
    info.minFilter = FilterOf(descriptor.minFilter);
    info.mipmapMode = descriptor.mipFilter == MTLSamplerMipFilterLinear ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                                        : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = AddressModeOf(descriptor.sAddressMode);
    info.addressModeV = AddressModeOf(descriptor.tAddressMode);
    info.addressModeW = AddressModeOf(descriptor.rAddressMode);
    const float maxAnisotropy = device->Vulkan().Properties().limits.maxSamplerAnisotropy;
    info.anisotropyEnable = VK_FALSE; // the device is made without anisotropic filtering
    info.maxAnisotropy = std::min(static_cast<float>(descriptor.maxAnisotropy), maxAnisotropy);
    // Without mipmaps only the first level is read.
    info.minLod = descriptor.lodMinClamp;
    info.maxLod = descriptor.mipFilter == MTLSamplerMipFilterNotMipmapped ? 0.25f
                                                                          : std::max(descriptor.lodMaxClamp, descriptor.lodMinClamp);
    info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    VkSampler sampler = VK_NULL_HANDLE;
    if (vkCreateSampler(device->Vulkan().Device(), &info, nullptr, &sampler) != VK_SUCCESS)
    {
        ReportMetalLayerFailure("the device made no sampler of the descriptor");
        state->release();
        return nullptr;
    }
    state->m_Sampler = sampler;
    return state;
}

MTLSamplerState::MTLSamplerState(MTLDevice* device) : m_Device(Retain(device))
{
}

MTLSamplerState::~MTLSamplerState()
{
    vkDestroySampler(m_Device->Vulkan().Device(), static_cast<VkSampler>(m_Sampler), nullptr);
    m_Device->release();
}
