#include "Platform/Metal/MTLRenderPipelineState.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/NSError.h"
#include "Platform/Metal/VulkanDevice.h"
#include "Platform/Metal/VulkanPixelFormat.h"

#include <array>
#include <map>

namespace
{
VkFormat VertexFormatOf(MTLVertexFormat format)
{
    switch (format)
    {
    case MTLVertexFormatUChar4: return VK_FORMAT_R8G8B8A8_UINT;
    case MTLVertexFormatUChar4Normalized: return VK_FORMAT_R8G8B8A8_UNORM;
    case MTLVertexFormatUChar4Normalized_BGRA: return VK_FORMAT_B8G8R8A8_UNORM;
    case MTLVertexFormatHalf2: return VK_FORMAT_R16G16_SFLOAT;
    case MTLVertexFormatHalf4: return VK_FORMAT_R16G16B16A16_SFLOAT;
    case MTLVertexFormatFloat: return VK_FORMAT_R32_SFLOAT;
    case MTLVertexFormatFloat2: return VK_FORMAT_R32G32_SFLOAT;
    case MTLVertexFormatFloat3: return VK_FORMAT_R32G32B32_SFLOAT;
    case MTLVertexFormatFloat4: return VK_FORMAT_R32G32B32A32_SFLOAT;
    case MTLVertexFormatInt: return VK_FORMAT_R32_SINT;
    case MTLVertexFormatUInt: return VK_FORMAT_R32_UINT;
    default: return VK_FORMAT_UNDEFINED;
    }
}

VkBlendFactor BlendFactorOf(MTLBlendFactor factor)
{
    static const VkBlendFactor kFactors[] = {
        VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_SRC_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR, VK_BLEND_FACTOR_SRC_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_DST_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR, VK_BLEND_FACTOR_DST_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA};
    return factor < std::size(kFactors) ? kFactors[factor] : VK_BLEND_FACTOR_ONE;
}

VkBlendOp BlendOpOf(MTLBlendOperation operation)
{
    static const VkBlendOp kOps[] = {VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT,
                                     VK_BLEND_OP_REVERSE_SUBTRACT, VK_BLEND_OP_MIN, VK_BLEND_OP_MAX};
    return operation < std::size(kOps) ? kOps[operation] : VK_BLEND_OP_ADD;
}

VkColorComponentFlags WriteMaskOf(NSUInteger mask)
{
    VkColorComponentFlags flags = 0;
    flags |= (mask & MTLColorWriteMaskRed) ? VK_COLOR_COMPONENT_R_BIT : 0;
    flags |= (mask & MTLColorWriteMaskGreen) ? VK_COLOR_COMPONENT_G_BIT : 0;
    flags |= (mask & MTLColorWriteMaskBlue) ? VK_COLOR_COMPONENT_B_BIT : 0;
    flags |= (mask & MTLColorWriteMaskAlpha) ? VK_COLOR_COMPONENT_A_BIT : 0;
    return flags;
}

VkShaderModule ModuleOf(VkDevice device, const MTLFunction& function)
{
    auto info = VkInfo<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = function.Spirv().size() * sizeof(uint32_t);
    info.pCode = function.Spirv().data();
    VkShaderModule module = VK_NULL_HANDLE;
    vkCreateShaderModule(device, &info, nullptr, &module);
    return module;
}
} // namespace

MTLRenderPipelineState* MTLRenderPipelineState::Create(MTLDevice* device,
                                                       const MTLRenderPipelineDescriptor& descriptor,
                                                       NSError** error)
{
    if (error)
        *error = nullptr;
    auto* state = new MTLRenderPipelineState(device);
    const std::string failure = state->Build(descriptor);
    if (failure.empty())
        return state;
    state->release();
    if (error)
        *error = Autorelease(new NSError("Render pipeline state could not be created", failure));
    return nullptr;
}

MTLRenderPipelineState::MTLRenderPipelineState(MTLDevice* device) : m_Device(Retain(device))
{
}

MTLRenderPipelineState::~MTLRenderPipelineState()
{
    VkDevice device = m_Device->Vulkan().Device();
    vkDestroyPipeline(device, static_cast<VkPipeline>(m_Pipeline), nullptr);
    vkDestroyPipelineLayout(device, static_cast<VkPipelineLayout>(m_Layout), nullptr);
    vkDestroyDescriptorSetLayout(device, static_cast<VkDescriptorSetLayout>(m_SetLayout), nullptr);
    for (void* sampler : m_Samplers)
        vkDestroySampler(device, static_cast<VkSampler>(sampler), nullptr);
    m_Device->release();
}

std::string MTLRenderPipelineState::Build(const MTLRenderPipelineDescriptor& descriptor)
{
    m_Label = descriptor.label;
    const MTLFunction* vertex = descriptor.vertexFunction.get();
    const MTLFunction* fragment = descriptor.fragmentFunction.get();
    if (!vertex || vertex->functionType() != MTLFunctionTypeVertex)
        return "the pipeline has no vertex function";
    if (fragment && fragment->functionType() != MTLFunctionTypeFragment)
        return "the fragment function is not a fragment function";
    VkDevice device = m_Device->Vulkan().Device();

    // One descriptor set holds both stages' resources. Constant samplers are pushed with the
    // rest: the software driver ignores immutable samplers in pushed sets.
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    auto addStage = [&](const MTLFunction& function, VkShaderStageFlags stage, uint32_t base) {
        const MTLFunctionInterface& interface = function.Interface();
        auto add = [&](uint32_t binding, VkDescriptorType type, const VkSampler* sampler) {
            bindings.push_back({binding, type, 1, stage, sampler});
            m_Bindings.push_back({binding, static_cast<int>(type)});
        };
        for (uint32_t index : interface.buffers)
            add(base + index, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, nullptr);
        for (uint32_t index : interface.storageBuffers)
            add(base + index, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, nullptr);
        for (uint32_t index : interface.textures)
            add(base + MTLFunctionInterface::kTextureBinding + index, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, nullptr);
        for (uint32_t index : interface.samplers)
            add(base + MTLFunctionInterface::kSamplerBinding + index, VK_DESCRIPTOR_TYPE_SAMPLER, nullptr);
        for (const MTLConstantSampler& constant : interface.constantSamplers)
        {
            auto info = VkInfo<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
            info.magFilter = info.minFilter = constant.linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
            info.addressModeU = info.addressModeV = info.addressModeW =
                constant.clampToEdge ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT;
            info.maxLod = VK_LOD_CLAMP_NONE;
            VkSampler sampler = VK_NULL_HANDLE;
            vkCreateSampler(device, &info, nullptr, &sampler);
            m_Samplers.push_back(sampler);
            m_ConstantSamplers.push_back({constant.binding, sampler});
            bindings.push_back({constant.binding, VK_DESCRIPTOR_TYPE_SAMPLER, 1, stage, nullptr});
        }
    };
    addStage(*vertex, VK_SHADER_STAGE_VERTEX_BIT, 0);
    if (fragment)
        addStage(*fragment, VK_SHADER_STAGE_FRAGMENT_BIT, MTLFunctionInterface::kFragmentBase);

    auto setInfo = VkInfo<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    setInfo.pBindings = bindings.data();
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout);
    m_SetLayout = setLayout;
    auto layoutInfo = VkInfo<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &setLayout;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout);
    m_Layout = layout;

    // Vertex input from the vertex descriptor, for the attributes the function reads.
    std::vector<VkVertexInputAttributeDescription> attributes;
    std::map<uint32_t, VkVertexInputBindingDescription> buffers;
    for (uint32_t location : vertex->Interface().vertexAttributes)
    {
        if (!descriptor.vertexDescriptor || location >= MTLVertexDescriptor::kMaxEntries)
            return "vertex attribute " + std::to_string(location) + " has no vertex descriptor entry";
        const MTLVertexAttributeDescriptor& attribute = descriptor.vertexDescriptor->attributes[location];
        const VkFormat format = VertexFormatOf(attribute.format);
        if (format == VK_FORMAT_UNDEFINED || attribute.bufferIndex >= MTLVertexDescriptor::kMaxEntries)
            return "vertex attribute " + std::to_string(location) + " has no usable format or buffer";
        const auto binding = static_cast<uint32_t>(attribute.bufferIndex);
        attributes.push_back({location, binding, format, static_cast<uint32_t>(attribute.offset)});
        const MTLVertexBufferLayoutDescriptor& bufferLayout = descriptor.vertexDescriptor->layouts[binding];
        buffers[binding] = {binding, static_cast<uint32_t>(bufferLayout.stride),
                            bufferLayout.stepFunction == MTLVertexStepFunctionPerInstance
                                ? VK_VERTEX_INPUT_RATE_INSTANCE
                                : VK_VERTEX_INPUT_RATE_VERTEX};
    }
    std::vector<VkVertexInputBindingDescription> bufferList;
    for (const auto& [binding, description] : buffers)
        bufferList.push_back(description);
    auto vertexInput = VkInfo<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(bufferList.size());
    vertexInput.pVertexBindingDescriptions = bufferList.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    // Colour targets: formats and blending.
    std::array<VkFormat, MTLRenderPipelineDescriptor::kMaxColorAttachments> colorFormats{};
    std::array<VkPipelineColorBlendAttachmentState, MTLRenderPipelineDescriptor::kMaxColorAttachments> blends{};
    uint32_t colorCount = 0;
    for (int i = 0; i < MTLRenderPipelineDescriptor::kMaxColorAttachments; ++i)
    {
        const auto& color = descriptor.colorAttachments[i];
        colorFormats[i] = VulkanFormatOf(color.pixelFormat).format;
        blends[i].blendEnable = color.blendingEnabled;
        blends[i].srcColorBlendFactor = BlendFactorOf(color.sourceRGBBlendFactor);
        blends[i].dstColorBlendFactor = BlendFactorOf(color.destinationRGBBlendFactor);
        blends[i].colorBlendOp = BlendOpOf(color.rgbBlendOperation);
        blends[i].srcAlphaBlendFactor = BlendFactorOf(color.sourceAlphaBlendFactor);
        blends[i].dstAlphaBlendFactor = BlendFactorOf(color.destinationAlphaBlendFactor);
        blends[i].alphaBlendOp = BlendOpOf(color.alphaBlendOperation);
        blends[i].colorWriteMask = WriteMaskOf(color.writeMask);
        if (color.pixelFormat != MTLPixelFormatInvalid)
            colorCount = static_cast<uint32_t>(i) + 1;
    }
    auto rendering = VkInfo<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachmentFormats = colorFormats.data();
    rendering.depthAttachmentFormat = VulkanFormatOf(descriptor.depthAttachmentPixelFormat).format;
    rendering.stencilAttachmentFormat = VulkanFormatOf(descriptor.stencilAttachmentPixelFormat).format;
    // A separate stencil texture is rendered in its depth texture's stencil (see the encoder).
    const VulkanPixelFormat depthFormat = VulkanFormatOf(descriptor.depthAttachmentPixelFormat);
    if (rendering.stencilAttachmentFormat != VK_FORMAT_UNDEFINED &&
        (depthFormat.imageAspects & VK_IMAGE_ASPECT_STENCIL_BIT))
        rendering.stencilAttachmentFormat = depthFormat.format;

    VkShaderModule vertexModule = ModuleOf(device, *vertex);
    VkShaderModule fragmentModule = fragment ? ModuleOf(device, *fragment) : VK_NULL_HANDLE;
    std::array<VkPipelineShaderStageCreateInfo, 2> stages{};
    for (auto& stage : stages)
        stage = VkInfo<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertexModule;
    stages[0].pName = "main";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragmentModule;
    stages[1].pName = "main";

    auto assembly = VkInfo<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = descriptor.inputPrimitiveTopology == MTLPrimitiveTopologyClassPoint ? VK_PRIMITIVE_TOPOLOGY_POINT_LIST
                        : descriptor.inputPrimitiveTopology == MTLPrimitiveTopologyClassLine ? VK_PRIMITIVE_TOPOLOGY_LINE_LIST
                                                                                               : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    auto viewport = VkInfo<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    auto raster = VkInfo<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.lineWidth = 1.0f;
    raster.depthBiasEnable = VK_TRUE;
    auto multisample = VkInfo<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(descriptor.sampleCount ? descriptor.sampleCount : 1);
    auto depthStencil = VkInfo<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    auto blend = VkInfo<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blend.attachmentCount = colorCount;
    blend.pAttachments = blends.data();
    std::vector<VkDynamicState> dynamics = {
        VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_CULL_MODE,
        VK_DYNAMIC_STATE_FRONT_FACE, VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY, VK_DYNAMIC_STATE_DEPTH_BIAS,
        VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE, VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE,
        VK_DYNAMIC_STATE_DEPTH_COMPARE_OP, VK_DYNAMIC_STATE_STENCIL_TEST_ENABLE,
        VK_DYNAMIC_STATE_STENCIL_OP, VK_DYNAMIC_STATE_STENCIL_COMPARE_MASK,
        VK_DYNAMIC_STATE_STENCIL_WRITE_MASK, VK_DYNAMIC_STATE_STENCIL_REFERENCE};
    if (m_Device->Vulkan().SetPolygonMode())
        dynamics.push_back(VK_DYNAMIC_STATE_POLYGON_MODE_EXT);
    auto dynamic = VkInfo<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = static_cast<uint32_t>(dynamics.size());
    dynamic.pDynamicStates = dynamics.data();

    auto info = VkInfo<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.pNext = &rendering;
    info.stageCount = fragment ? 2 : 1;
    info.pStages = stages.data();
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    const VkResult result = vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    vkDestroyShaderModule(device, vertexModule, nullptr);
    if (fragmentModule)
        vkDestroyShaderModule(device, fragmentModule, nullptr);
    if (result != VK_SUCCESS)
        return "the device refused the pipeline (" + std::to_string(result) + ")";
    m_Pipeline = pipeline;
    return "";
}
