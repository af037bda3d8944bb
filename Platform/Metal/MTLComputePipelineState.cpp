#include "Platform/Metal/MTLComputePipelineState.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/NSError.h"
#include "Platform/Metal/VulkanDevice.h"

#include <algorithm>
#include <array>

MTLComputePipelineState* MTLComputePipelineState::Create(MTLDevice* device, MTLFunction* function,
                                                         NSError** error)
{
    if (error)
        *error = nullptr;
    if (!function || function->functionType() != MTLFunctionTypeKernel)
    {
        if (error)
            *error = Autorelease(new NSError("Compute pipeline state could not be created",
                                             "the function is not a kernel function"));
        return nullptr;
    }
    auto* state = new MTLComputePipelineState(device, function);
    if (!state->Init())
    {
        state->release();
        if (error)
            *error = Autorelease(new NSError("Compute pipeline state could not be created",
                                             "the device refused the kernel"));
        return nullptr;
    }
    return state;
}

MTLComputePipelineState::MTLComputePipelineState(MTLDevice* device, MTLFunction* function)
    : m_Device(Retain(device)), m_Function(Retain(function))
{
    const auto& limits = device->Vulkan().Properties().limits;
    m_MaxThreads = std::min<NSUInteger>(limits.maxComputeWorkGroupInvocations, 1024);
}

MTLComputePipelineState::~MTLComputePipelineState()
{
    VkDevice device = m_Device->Vulkan().Device();
    for (auto& [size, pipeline] : m_Pipelines)
        vkDestroyPipeline(device, static_cast<VkPipeline>(pipeline), nullptr);
    vkDestroyPipelineLayout(device, static_cast<VkPipelineLayout>(m_Layout), nullptr);
    vkDestroyDescriptorSetLayout(device, static_cast<VkDescriptorSetLayout>(m_SetLayout), nullptr);
    vkDestroyShaderModule(device, static_cast<VkShaderModule>(m_Module), nullptr);
    m_Function->release();
    m_Device->release();
}

bool MTLComputePipelineState::Init()
{
    VkDevice device = m_Device->Vulkan().Device();
    const MTLFunctionInterface& interface = m_Function->Interface();
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    auto add = [&](uint32_t binding, VkDescriptorType type) {
        bindings.push_back({binding, type, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
        m_Bindings.push_back({binding, static_cast<int>(type)});
    };
    for (uint32_t index : interface.buffers)
        add(index, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    for (uint32_t index : interface.storageBuffers)
        add(index, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    for (uint32_t index : interface.textures)
        add(MTLFunctionInterface::kTextureBinding + index, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    if (!interface.samplers.empty() || !interface.constantSamplers.empty())
        return false; // kernels here sample nothing

    auto setInfo = VkInfo<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    setInfo.pBindings = bindings.data();
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    if (vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout) != VK_SUCCESS)
        return false;
    m_SetLayout = setLayout;
    auto layoutInfo = VkInfo<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &setLayout;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout) != VK_SUCCESS)
        return false;
    m_Layout = layout;
    auto moduleInfo = VkInfo<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    moduleInfo.codeSize = m_Function->Spirv().size() * sizeof(uint32_t);
    moduleInfo.pCode = m_Function->Spirv().data();
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(device, &moduleInfo, nullptr, &module) != VK_SUCCESS)
        return false;
    m_Module = module;
    return true;
}

void* MTLComputePipelineState::PipelineFor(MTLSize threads)
{
    const auto key = std::make_tuple(threads.width, threads.height, threads.depth);
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;
    const std::array<uint32_t, 3> size = {static_cast<uint32_t>(threads.width), static_cast<uint32_t>(threads.height),
                                          static_cast<uint32_t>(threads.depth)};
    const std::array<VkSpecializationMapEntry, 3> entries = {
        VkSpecializationMapEntry{0, 0, 4}, VkSpecializationMapEntry{1, 4, 4}, VkSpecializationMapEntry{2, 8, 4}};
    VkSpecializationInfo specialization{3, entries.data(), sizeof size, size.data()};
    auto info = VkInfo<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    info.stage = VkInfo<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = static_cast<VkShaderModule>(m_Module);
    info.stage.pName = "main";
    info.stage.pSpecializationInfo = &specialization;
    info.layout = static_cast<VkPipelineLayout>(m_Layout);
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateComputePipelines(m_Device->Vulkan().Device(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) !=
        VK_SUCCESS)
        return nullptr;
    m_Pipelines[key] = pipeline;
    return pipeline;
}
