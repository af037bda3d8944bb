#pragma once

#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class MTLDevice;
class NSError;

// Names the kernel of a compute pipeline; the device makes the pipeline from the function.
class MTLComputePipelineDescriptor : public MTLObject
{
public:
    void setComputeFunction(MTLFunction* function) { computeFunction = MTLRef<MTLFunction>::Share(function); }

    std::string label;
    MTLRef<MTLFunction> computeFunction;
};

// A kernel ready to dispatch. Vulkan fixes the thread-group size in the pipeline, so one is
// made for each size the kernel is dispatched with.
class MTLComputePipelineState : public MTLObject
{
public:
    static MTLComputePipelineState* Create(MTLDevice* device, MTLFunction* function, NSError** error);

    NSUInteger maxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }
    NSUInteger threadExecutionWidth() const { return 8; }

    // For the encoder: the VkPipeline for a thread-group size (null when it cannot be made),
    // its layout and the descriptor bindings as (binding, VkDescriptorType) pairs.
    void* PipelineFor(MTLSize threadsPerThreadgroup);
    void* Layout() const { return m_Layout; }
    const std::vector<std::pair<uint32_t, int>>& Bindings() const { return m_Bindings; }

private:
    MTLComputePipelineState(MTLDevice* device, MTLFunction* function);
    ~MTLComputePipelineState() override;
    bool Init();

    MTLDevice* m_Device;
    MTLFunction* m_Function;
    NSUInteger m_MaxThreads = 0;
    void* m_Module = nullptr;
    void* m_SetLayout = nullptr;
    void* m_Layout = nullptr;
    std::vector<std::pair<uint32_t, int>> m_Bindings;
    std::map<std::tuple<NSUInteger, NSUInteger, NSUInteger>, void*> m_Pipelines;
};
