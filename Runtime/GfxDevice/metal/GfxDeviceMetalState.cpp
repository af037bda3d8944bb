// State objects, the pipeline and depth-stencil caches and the state of each draw.
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MTLVertexDescriptor.h"
#include "Platform/Metal/NSError.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Platform/Metal/MTLBuffer.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr MTLBlendFactor kBlendFactors[] = {
    MTLBlendFactorZero,          MTLBlendFactorOne,
    MTLBlendFactorDestinationColor, MTLBlendFactorSourceColor,
    MTLBlendFactorOneMinusDestinationColor, MTLBlendFactorSourceAlpha,
    MTLBlendFactorOneMinusSourceColor, MTLBlendFactorDestinationAlpha,
    MTLBlendFactorOneMinusDestinationAlpha,
    MTLBlendFactorOne, // source alpha saturated: the layer has no such factor
    MTLBlendFactorOneMinusSourceAlpha};
constexpr MTLCompareFunction kStencilCompare[] = {
    MTLCompareFunctionAlways, MTLCompareFunctionNever,     MTLCompareFunctionLess,
    MTLCompareFunctionEqual,  MTLCompareFunctionLessEqual, MTLCompareFunctionGreater,
    MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways};
// Depth runs reversed on this device.
constexpr MTLCompareFunction kDepthCompare[] = {
    MTLCompareFunctionAlways, MTLCompareFunctionNever,        MTLCompareFunctionGreater,
    MTLCompareFunctionEqual,  MTLCompareFunctionGreaterEqual, MTLCompareFunctionLess,
    MTLCompareFunctionNotEqual, MTLCompareFunctionLessEqual,  MTLCompareFunctionAlways};

MTLBlendFactor BlendFactorOf(std::uint8_t code)
{
    return code < std::size(kBlendFactors) ? kBlendFactors[code] : MTLBlendFactorOne;
}

MTLBlendOperation BlendOperationOf(std::uint8_t code)
{
    return code <= kBlendOpMax ? static_cast<MTLBlendOperation>(code) : MTLBlendOperationAdd;
}

MTLCompareFunction CompareOf(const MTLCompareFunction (&table)[9], std::uint8_t code)
{
    return code < 9 ? table[code] : MTLCompareFunctionAlways;
}

MTLVertexFormat VertexFormatOf(const ChannelInfo& channel)
{
    switch (channel.format)
    {
    case 0:
        return channel.dimension >= 1 && channel.dimension <= 4
                   ? static_cast<MTLVertexFormat>(MTLVertexFormatFloat + channel.dimension - 1)
                   : MTLVertexFormatInvalid;
    case 1:
        return channel.dimension == 2 ? MTLVertexFormatHalf2
               : channel.dimension >= 3 ? MTLVertexFormatHalf4
                                        : MTLVertexFormatInvalid;
    case 2:
        return MTLVertexFormatUChar4Normalized;
    case 3:
        return channel.dimension == 4 ? MTLVertexFormatUChar4 : MTLVertexFormatInvalid;
    default:
        return MTLVertexFormatInvalid;
    }
}

MTLPrimitiveTopologyClass TopologyClassOf(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveLines:
    case kPrimitiveLineStrip:
        return MTLPrimitiveTopologyClassLine;
    case kPrimitivePoints:
        return MTLPrimitiveTopologyClassPoint;
    default:
        return MTLPrimitiveTopologyClassTriangle;
    }
}

MTLStencilDescriptor StencilFaceOf(const GfxStencilState& state, const GfxStencilFaceState& face)
{
    MTLStencilDescriptor descriptor;
    descriptor.stencilCompareFunction = CompareOf(kStencilCompare, face.func);
    descriptor.stencilFailureOperation = static_cast<MTLStencilOperation>(face.fail & 7);
    descriptor.depthFailureOperation = static_cast<MTLStencilOperation>(face.zFail & 7);
    descriptor.depthStencilPassOperation = static_cast<MTLStencilOperation>(face.pass & 7);
    descriptor.readMask = state.readMask;
    descriptor.writeMask = state.writeMask;
    return descriptor;
}

template <class Record, class Description, class Map>
const Record* Intern(Map& map, const Description& description)
{
    auto found = map.find(description);
    if (found == map.end())
    {
        auto record = std::make_unique<Record>();
        record->desc = description;
        found = map.emplace(description, std::move(record)).first;
    }
    return found->second.get();
}

// A depth surface with a separate stencil texture stencils in that texture's format; otherwise
// the depth texture holds the stencil too.
std::uint32_t StencilFormatOf(RenderSurfaceBase* depth)
{
    const MTLTexture* stencil = reinterpret_cast<RenderSurfaceMetal*>(depth)->stencilTexture;
    return stencil != nullptr ? static_cast<std::uint32_t>(stencil->pixelFormat())
                              : static_cast<std::uint32_t>(MTLPixelFormatDepth32Float);
}
} // namespace

const DeviceBlendState* GfxDeviceMetal::MakeBlendStateObject(const GfxBlendState& state)
{
    return &Intern<BlendStateMetal>(m_BlendStates, state)->base;
}

const DeviceDepthState* GfxDeviceMetal::MakeDepthStateObject(const GfxDepthState& state)
{
    return &Intern<DepthStateMetal>(m_DepthStates, state)->base;
}

const DeviceStencilState* GfxDeviceMetal::MakeStencilStateObject(const GfxStencilState& state)
{
    return &Intern<StencilStateMetal>(m_StencilStates, state)->base;
}

const DeviceRasterState* GfxDeviceMetal::MakeRasterStateObject(const GfxRasterState& state)
{
    return &Intern<RasterStateMetal>(m_RasterStates, state)->base;
}

void GfxDeviceMetal::BindBlendStateObject(const DeviceBlendState* state)
{
    if (state != nullptr)
        m_Blend = reinterpret_cast<const BlendStateMetal*>(state);
}

void GfxDeviceMetal::BindRasterStateObject(const DeviceRasterState* state)
{
    if (state != nullptr && reinterpret_cast<const RasterStateMetal*>(state) != m_Raster)
    {
        m_Raster = reinterpret_cast<const RasterStateMetal*>(state);
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::BindDepthStateObject(const DeviceDepthState* state)
{
    if (state != nullptr && reinterpret_cast<const DepthStateMetal*>(state) != m_Depth)
    {
        m_Depth = reinterpret_cast<const DepthStateMetal*>(state);
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::BindStencilStateObject(const DeviceStencilState* state, int stencilRef)
{
    if (state != nullptr && reinterpret_cast<const StencilStateMetal*>(state) != m_Stencil)
    {
        m_Stencil = reinterpret_cast<const StencilStateMetal*>(state);
        m_DepthStencilDirty = true;
    }
    // Set on the encoder by the next draw.
    m_PendingStencilRef = static_cast<std::uint32_t>(stencilRef) | GetStencilRefExtraBits();
}

VertexDeclaration* GfxDeviceMetal::LookupVertexDeclaration(const VertexChannelsInfo& channels)
{
    auto found = m_Declarations->find(channels);
    if (found == m_Declarations->end())
        found = m_Declarations->emplace(channels, std::make_unique<VertexDeclaration>(channels)).first;
    return found->second.get();
}

bool GfxDeviceMetal::MakePipelineKey(const VertexDeclaration* declaration, const std::uint32_t* strides,
                                     int streamCount, GfxPrimitiveType topology, PipelineKey& key) const
{
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    const GpuProgramMetal* vertex = m_Stages[0].program;
    const GpuProgramMetal* fragment = m_Stages[1].program;
    if (vertex == nullptr || vertex->Function() == nullptr)
        return false;
    key.vertex = vertex;
    key.fragment = fragment != nullptr && fragment->Function() != nullptr ? fragment : nullptr;
    key.declaration = declaration;
    if (m_Blend != nullptr)
        key.blend = m_Blend->desc;
    key.channelMask = declaration != nullptr ? vertex->Reflection().ChannelMask() : 0;
    for (int stream = 0; stream < streamCount && stream < 4; ++stream)
        key.strides[stream] = static_cast<std::uint8_t>(strides != nullptr ? strides[stream] : 0);
    for (std::uint32_t i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* surface = m_Targets.color[i];
        if (surface == nullptr)
            continue;
        if (MTLTexture* texture = SurfaceTexture(surface))
            key.colorFormats[i] = static_cast<std::uint32_t>(texture->pixelFormat());
        else if (surface->backBuffer)
            key.colorFormats[i] = MTLPixelFormatBGRA8Unorm;
        if (i == 0)
            key.sampleCount = static_cast<std::uint8_t>(std::max(1, surface->samples));
    }
    RenderSurfaceBase* depth = m_Targets.depth;
    if (depth != nullptr && (depth->backBuffer || SurfaceTexture(depth) != nullptr))
    {
        key.depthFormat = MTLPixelFormatDepth32Float;
        key.stencilFormat = StencilFormatOf(depth);
        if (m_Targets.colorCount == 0)
            key.sampleCount = static_cast<std::uint8_t>(std::max(1, depth->samples));
    }
    if (key.sampleCount == 0)
        key.sampleCount = 1;
    key.firstStream = static_cast<std::uint8_t>(vertex->OwnBufferCount());
    if (declaration != nullptr)
        for (int channel = 0; channel < VertexChannelsInfo::kChannelCount; ++channel)
            if ((key.channelMask >> channel & 1u) != 0 &&
                declaration->GetChannels().channels[channel].dimension == 0)
                key.defaultStream = 1;
    key.topologyClass = static_cast<std::uint8_t>(TopologyClassOf(topology));
    return true;
}

MTLRenderPipelineState* GfxDeviceMetal::LookUpPipeline(const PipelineKey& key)
{
    const auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;
    AutoreleasePool pool;
    MTLRef<MTLRenderPipelineDescriptor> descriptor =
        MTLRef<MTLRenderPipelineDescriptor>::Adopt(new MTLRenderPipelineDescriptor());
    const auto* vertex = static_cast<const GpuProgramMetal*>(key.vertex);
    const auto* fragment = static_cast<const GpuProgramMetal*>(key.fragment);
    descriptor->setVertexFunction(vertex->Function());
    if (fragment != nullptr)
    {
        descriptor->setFragmentFunction(fragment->Function());
        descriptor->label = fragment->DebugName();
    }
    MTLVertexDescriptor* vertexDescriptor = MTLVertexDescriptor::vertexDescriptor();
    bool streamUsed[5] = {};
    if (key.declaration != nullptr)
    {
        const ChannelInfo defaultChannel{4, 0, 0, 4};
        for (int channel = 0; channel < VertexChannelsInfo::kChannelCount; ++channel)
        {
            if ((key.channelMask >> channel & 1u) == 0)
                continue;
            const int attribute = vertex->Reflection().channelAttribute[channel];
            if (attribute < 0 || attribute >= MTLVertexDescriptor::kMaxEntries)
                continue;
            ChannelInfo info = key.declaration->GetChannels().channels[channel];
            if (info.dimension == 0)
                info = defaultChannel;
            const int stream = std::min<int>(info.stream, 4);
            vertexDescriptor->attributes[attribute].format = VertexFormatOf(info);
            vertexDescriptor->attributes[attribute].offset = info.offset;
            vertexDescriptor->attributes[attribute].bufferIndex = static_cast<NSUInteger>(key.firstStream + stream);
            streamUsed[stream] = true;
        }
        for (int stream = 0; stream < 4; ++stream)
            if (streamUsed[stream] && key.strides[stream] != 0)
                vertexDescriptor->layouts[key.firstStream + stream].stride = key.strides[stream];
        if (streamUsed[4])
        {
            MTLVertexBufferLayoutDescriptor& layout = vertexDescriptor->layouts[key.firstStream + 4];
            layout.stride = 16;
            layout.stepFunction = MTLVertexStepFunctionConstant;
            layout.stepRate = 0;
        }
    }
    descriptor->setVertexDescriptor(vertexDescriptor);
    const bool separate = (key.blend.separateMRTBlend & 1) != 0;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        if (key.colorFormats[i] == 0)
            continue;
        const GfxRenderTargetBlendState& blend = key.blend.renderTargets[separate ? i : 0];
        MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor->colorAttachments[i];
        attachment.pixelFormat = static_cast<MTLPixelFormat>(key.colorFormats[i]);
        attachment.writeMask = blend.writeMask & 15u;
        attachment.blendingEnabled = !(blend.srcBlend == kBlendOne && blend.dstBlend == kBlendZero &&
                                       blend.srcBlendAlpha == kBlendOne &&
                                       blend.dstBlendAlpha == kBlendZero);
        attachment.sourceRGBBlendFactor = BlendFactorOf(blend.srcBlend);
        attachment.destinationRGBBlendFactor = BlendFactorOf(blend.dstBlend);
        attachment.sourceAlphaBlendFactor = BlendFactorOf(blend.srcBlendAlpha);
        attachment.destinationAlphaBlendFactor = BlendFactorOf(blend.dstBlendAlpha);
        attachment.rgbBlendOperation = BlendOperationOf(blend.blendOp);
        attachment.alphaBlendOperation = BlendOperationOf(blend.blendOpAlpha);
    }
    descriptor->depthAttachmentPixelFormat = static_cast<MTLPixelFormat>(key.depthFormat);
    descriptor->stencilAttachmentPixelFormat = static_cast<MTLPixelFormat>(key.stencilFormat);
    descriptor->sampleCount = key.sampleCount;
    descriptor->inputPrimitiveTopology = static_cast<MTLPrimitiveTopologyClass>(key.topologyClass);
    NSError* error = nullptr;
    MTLRenderPipelineState* pipeline = m_Metal->newRenderPipelineStateWithDescriptor(descriptor.get(), &error);
    if (pipeline == nullptr)
    {
        char message[1024];
        std::snprintf(message, sizeof message, "Metal: Error creating pipeline state: %s\n%s\n",
                      error != nullptr ? error->localizedDescription() : "<unknown>",
                      error != nullptr ? error->localizedFailureReason() : "");
        ErrorString(static_cast<const char*>(message));
    }
    m_Pipelines.emplace(key, pipeline);
    return pipeline;
}

MTLDepthStencilState* GfxDeviceMetal::LookUpDepthStencil()
{
    DepthStencilKey key;
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    if (m_Depth != nullptr)
        key.depth = m_Depth->desc;
    if (m_Stencil != nullptr)
        key.stencil = m_Stencil->desc;
    const auto found = m_DepthStencils.find(key);
    if (found != m_DepthStencils.end())
        return found->second;
    MTLRef<MTLDepthStencilDescriptor> descriptor =
        MTLRef<MTLDepthStencilDescriptor>::Adopt(new MTLDepthStencilDescriptor());
    descriptor->depthCompareFunction = CompareOf(kDepthCompare, key.depth.depthFunc);
    descriptor->depthWriteEnabled = key.depth.depthWrite != 0;
    if (key.stencil.stencilEnable != 0)
    {
        descriptor->frontFaceStencil = StencilFaceOf(key.stencil, key.stencil.front);
        descriptor->backFaceStencil = StencilFaceOf(key.stencil, key.stencil.back);
    }
    MTLDepthStencilState* state = m_Metal->newDepthStencilStateWithDescriptor(descriptor.get());
    m_DepthStencils.emplace(key, state);
    return state;
}

MTLSamplerState* GfxDeviceMetal::LookUpSampler(const GfxSamplerSettings& settings)
{
    const auto found = m_Samplers.find(settings);
    if (found != m_Samplers.end())
        return found->second;
    MTLRef<MTLSamplerDescriptor> descriptor = MTLRef<MTLSamplerDescriptor>::Adopt(new MTLSamplerDescriptor());
    const bool linear = settings.filterMode >= 1;
    descriptor->minFilter = linear ? MTLSamplerMinMagFilterLinear : MTLSamplerMinMagFilterNearest;
    descriptor->magFilter = descriptor->minFilter;
    descriptor->mipFilter = settings.filterMode >= 2 ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest;
    auto address = [](std::int32_t wrap) {
        switch (wrap)
        {
        case 0:
            return MTLSamplerAddressModeRepeat;
        case 2:
            return MTLSamplerAddressModeMirrorRepeat;
        case 3:
            return MTLSamplerAddressModeMirrorClampToEdge;
        default:
            return MTLSamplerAddressModeClampToEdge;
        }
    };
    descriptor->sAddressMode = address(settings.wrapU);
    descriptor->tAddressMode = address(settings.wrapV);
    descriptor->rAddressMode = address(settings.wrapW);
    descriptor->maxAnisotropy = static_cast<NSUInteger>(std::clamp(settings.anisoLevel, 1, 16));
    MTLSamplerState* sampler = m_Metal->newSamplerStateWithDescriptor(descriptor.get());
    m_Samplers.emplace(settings, sampler);
    return sampler;
}

void GfxDeviceMetal::ApplyRasterState()
{
    if (!m_RasterDirty || m_Raster == nullptr || m_Encoder == nullptr)
        return;
    m_RasterDirty = false;
    const int cull = m_CullOverride != -1 ? m_CullOverride : m_Raster->desc.cullMode;
    m_Encoder->setCullMode(cull == kCullFront ? MTLCullModeFront
                           : cull == kCullBack ? MTLCullModeBack
                                               : MTLCullModeNone);
    const bool counterClockwise =
        cull != kCullOff && IsProjectionFlipped() == (m_MirroredWinding == m_InvertedFrontFace);
    m_Encoder->setFrontFacingWinding(counterClockwise ? MTLWindingCounterClockwise : MTLWindingClockwise);
    float bias = 0, slope = 0;
    GetGlobalDepthOffset(bias, slope);
    m_Encoder->setDepthBias(-(static_cast<float>(m_Raster->desc.depthBias) + bias),
                            -(m_Raster->desc.slopeScaledDepthBias + slope), 0.0f);
    m_Encoder->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
}

bool GfxDeviceMetal::PrepareDrawState(const VertexDeclaration* declaration, GfxBuffer* const*,
                                      const std::uint32_t* strides, int streamCount,
                                      GfxPrimitiveType topology)
{
    if (EnsureRenderPass() == nullptr)
        return false;
    PipelineKey key;
    if (!MakePipelineKey(declaration, strides, streamCount, topology, key))
        return false;
    MTLRenderPipelineState* pipeline = LookUpPipeline(key);
    if (pipeline == nullptr)
        return false;
    if (pipeline != m_CurrentPipeline)
    {
        m_Encoder->setRenderPipelineState(pipeline);
        m_CurrentPipeline = pipeline;
    }
    if (m_DepthStencilDirty || m_CurrentDepthStencil == nullptr)
    {
        MTLDepthStencilState* depthStencil = LookUpDepthStencil();
        if (depthStencil != m_CurrentDepthStencil)
            m_Encoder->setDepthStencilState(depthStencil);
        m_CurrentDepthStencil = depthStencil;
        m_DepthStencilDirty = false;
    }
    if (m_StencilRef != m_PendingStencilRef)
    {
        m_Encoder->setStencilReferenceValue(m_PendingStencilRef);
        m_StencilRef = m_PendingStencilRef;
    }
    ApplyRasterState();
    PrepareDrawConstants();
    BindStageTextures(0);
    BindStageTextures(1);
    m_TexturesDirty = false;
    if (key.defaultStream != 0)
        m_Encoder->setVertexBuffer(m_DefaultAttributes, 0, key.firstStream + 4u);
    return true;
}
