#pragma once

#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"
#include "Platform/Metal/MTLVertexDescriptor.h"

#include <string>
#include <vector>

class MTLDevice;
class NSError;

enum MTLBlendFactor : NSUInteger
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
};

enum MTLBlendOperation : NSUInteger
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};

enum MTLColorWriteMask : NSUInteger
{
    MTLColorWriteMaskNone = 0,
    MTLColorWriteMaskAlpha = 1,
    MTLColorWriteMaskBlue = 2,
    MTLColorWriteMaskGreen = 4,
    MTLColorWriteMaskRed = 8,
    MTLColorWriteMaskAll = 15,
};

enum MTLPrimitiveTopologyClass : NSUInteger
{
    MTLPrimitiveTopologyClassUnspecified = 0,
    MTLPrimitiveTopologyClassPoint = 1,
    MTLPrimitiveTopologyClassLine = 2,
    MTLPrimitiveTopologyClassTriangle = 3,
};

struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
    MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
    NSUInteger writeMask = MTLColorWriteMaskAll;
};

class MTLRenderPipelineDescriptor : public MTLObject
{
public:
    static constexpr int kMaxColorAttachments = 8;

    void setVertexFunction(MTLFunction* function) { vertexFunction = MTLRef<MTLFunction>::Share(function); }
    void setFragmentFunction(MTLFunction* function) { fragmentFunction = MTLRef<MTLFunction>::Share(function); }
    void setVertexDescriptor(MTLVertexDescriptor* descriptor)
    {
        vertexDescriptor = MTLRef<MTLVertexDescriptor>::Share(descriptor);
    }

    std::string label;
    MTLRef<MTLFunction> vertexFunction;
    MTLRef<MTLFunction> fragmentFunction;
    MTLRef<MTLVertexDescriptor> vertexDescriptor;
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[kMaxColorAttachments];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    NSUInteger sampleCount = 1;
    MTLPrimitiveTopologyClass inputPrimitiveTopology = MTLPrimitiveTopologyClassUnspecified;
};

// A compiled graphics pipeline. Viewport, scissor, cull mode, winding, primitive type and the
// depth and stencil tests are set on the encoder.
class MTLRenderPipelineState : public MTLObject
{
public:
    // Null, with `*error` (autoreleased) saying why, when the descriptor cannot be built.
    static MTLRenderPipelineState* Create(MTLDevice* device, const MTLRenderPipelineDescriptor& descriptor,
                                          NSError** error);

    const char* label() const { return m_Label.c_str(); }

    // For the encoder: the VkPipeline and its VkPipelineLayout, and the descriptor bindings of
    // the one set, as (binding, VkDescriptorType) pairs.
    void* Pipeline() const { return m_Pipeline; }
    void* Layout() const { return m_Layout; }
    const std::vector<std::pair<uint32_t, int>>& Bindings() const { return m_Bindings; }
    // The samplers the functions' text declares, with their bindings (VkSampler each).
    const std::vector<std::pair<uint32_t, void*>>& ConstantSamplers() const { return m_ConstantSamplers; }

private:
    explicit MTLRenderPipelineState(MTLDevice* device);
    ~MTLRenderPipelineState() override;
    std::string Build(const MTLRenderPipelineDescriptor& descriptor);

    MTLDevice* m_Device;
    std::string m_Label;
    void* m_Pipeline = nullptr;
    void* m_Layout = nullptr;
    void* m_SetLayout = nullptr;
    std::vector<void*> m_Samplers;
    std::vector<std::pair<uint32_t, int>> m_Bindings;
    std::vector<std::pair<uint32_t, void*>> m_ConstantSamplers;
};
