#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplayServices.h"

#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLCommandQueue.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalLayerSettings.h"
#include "Platform/Metal/VulkanDevice.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TextureFormat.h"

namespace
{
MTLDevice* s_MetalDevice = nullptr;
constexpr int kMaxFramesInFlight = 4;
} // namespace

MTLDevice* CurrentMetalDevice()
{
    return s_MetalDevice;
}

void InitializeMetalCaps(GraphicsCaps& caps, MTLDevice* device)
{
    PrintfToConsole("Initializing Metal device caps: %s\n", device->name());
    const bool family2 = device->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily2_v1);
    const bool family3v1 = device->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v1);
    const bool family3v2 = device->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily3_v2);
    caps.metal.metalGPUFamily3v1 = family3v1;
    caps.metal.metalGPUFamily3v1Buffers = family3v1;
    caps.metal.metalGPUFamily3v2 = family3v2;
    caps.metal.metalBelowGPUFamily3 = !family3v1 && !family3v2;
    caps.metal.metalDeferredStoreActions = false;
    caps.metal.metalStencilFaceWorkaround = false;
    caps.metal.metalTextureViewsWithSliceAndLevel = true;
    caps.metal.metalOS83OrLater = true;
    caps.metal.metalHasTextureUsage = true;
    caps.rendererString = device->name();
    caps.vendorString = "Apple";
    caps.versionString = "Metal";
    caps.fullVersionString = "Metal";
    caps.driverVersionString = "Metal";
    caps.rendererID = kGfxRendererMetal;
    caps.shaderLevel = 35;
    caps.usesMinusOneToOneDepth = false;
    caps.usesReversedZBuffer = true;
    caps.usesTopTextureOrigin = true;
    caps.isOpenGLESContext = false;
    caps.isDesktopGLContext = false;
    caps.maxTextureUnits = 16;
    caps.maxTextureSize = family3v1 ? 16384 : 8192;
    caps.maxCubeMapSize = caps.maxTextureSize;
    caps.maxRenderBufferSize = caps.maxTextureSize;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = family2 ? 8 : 4;
    caps.maxRandomWriteTargets = 8;
    caps.maxAnisotropy = 16;
    caps.hasAnisoFilter = true;
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasMultiSample = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasMRTIndependentBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = true;
    caps.hasMipMapRenderTextures = true;
    caps.has3DTextures = true;
    caps.has2DArrayTextures = true;
    caps.hasSRGBReadWrite = true;
    caps.hasComputeShaders = true;
    caps.hasInstancing = true;
    caps.hasNativeDepthTexture = true;
    // The samplers of the Metal layer make no depth comparison: shadow maps are depth
    // textures that the shaders compare themselves.
    caps.hasNativeShadowMap = false;
    caps.hasStencilInDepthTexture = true;
    caps.hasTiledGPU = true;
    caps.hasHiddenSurfaceRemoval = true;
    caps.hasVertexHalfFloat = true;
    caps.hasByteVertexFormat = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.hasRenderTo3D = true;
    caps.copyTextureSupport = 0x1f;
    caps.defaultVertexChannelMask = 4;
    for (int format = 0; format < GraphicsCaps::kTextureFormatCount; ++format)
        caps.supportsTextureFormat[format] = TextureFormatBytesPerPixel(format) == 4 ||
                                             format == kTexFormatAlpha8 || format == kTexFormatR8;
    caps.supportsTextureFormat[kTexFormatRGB24] = true;
    caps.supportsTextureFormat[kTexFormatRGBAHalf] = true;
    caps.supportsTextureFormat[kTexFormatRGBAFloat] = true;
    // PVRTC on every family, ETC2 and ASTC from family 2; stored decoded where the driver
    // cannot sample them.
    for (int format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4; ++format)
        caps.supportsTextureFormat[format] = true;
    for (int format = kTexFormatETC2RGB; format <= 59; ++format)
        caps.supportsTextureFormat[format] = family2 || family3v1 || family3v2;
    std::int32_t sampleMask = 1 << 1;
    for (int samples : {2, 4, 8})
        if (!device->respondsToSelector("supportsTextureSampleCount:") ||
            device->supportsTextureSampleCount(static_cast<NSUInteger>(samples)))
            sampleMask |= 1 << samples;
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
    {
        caps.msaaColorSampleCounts[format] = sampleMask;
        caps.msaaFlaggedColorSampleCounts[format] = sampleMask;
    }
    for (int format = 0; format < GraphicsCaps::kDepthFormatCount; ++format)
        caps.msaaDepthSampleCounts[format] = sampleMask;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = true;
    caps.supportsRenderTextureFormat[kRTFormatRGB565] = true;
}

GfxDeviceMetal::GfxDeviceMetal(MTLDevice* device)
    : GfxThreadableDevice(kMemGfxDevice), m_Metal(Retain(device))
{
    SetRenderer(kGfxRendererMetal);
    SetThreadable(true);
    m_FrameQueueDepth = kMaxFramesInFlight;
    m_Queue = m_Metal->newCommandQueue();
    // Constant blocks start 64-byte aligned, or more when the driver wants it.
    const auto offsetAlignment =
        static_cast<std::uint32_t>(m_Metal->Vulkan().Properties().limits.minUniformBufferOffsetAlignment);
    m_ConstantAlignment = std::max<std::uint32_t>(64u, offsetAlignment);
    m_Layer = new CAMetalLayer();
    m_Layer->setDevice(m_Metal);
    m_Layer->setPixelFormat(MTLPixelFormatBGRA8Unorm);
    if (const ScreenManager* screen = GetScreenManagerPointer())
        if (screen->GetWidth() > 0 && screen->GetHeight() > 0)
        {
            m_BackBufferWidth = screen->GetWidth();
            m_BackBufferHeight = screen->GetHeight();
        }
    m_Layer->setDrawableSize({static_cast<double>(m_BackBufferWidth),
                              static_cast<double>(m_BackBufferHeight)});
    for (RenderSurfaceMetal* record : {&m_BackBufferColorRecord, &m_BackBufferDepthRecord})
    {
        record->base.samples = 1;
        record->base.dimension = kTexDim2D;
        record->base.backBuffer = 1;
        record->base.width = m_BackBufferWidth;
        record->base.height = m_BackBufferHeight;
    }
    m_BackBufferColorRecord.base.colorSurface = 1;
    SetBackBufferSurfaces(&m_BackBufferColorRecord.base, &m_BackBufferDepthRecord.base);
    m_Targets.color[0] = &m_BackBufferColorRecord.base;
    m_Targets.depth = &m_BackBufferDepthRecord.base;
    m_Targets.colorCount = 1;
    m_Viewport = {0, 0, m_BackBufferWidth, m_BackBufferHeight};
    const float ones[4] = {1, 1, 1, 1};
    m_DefaultAttributes = m_Metal->newBufferWithBytes(ones, sizeof ones, MTLResourceStorageModeShared);
    m_Declarations = std::make_unique<
        std::map<VertexChannelsInfo, std::unique_ptr<VertexDeclaration>, KeyLess>>();
    ClearRandomWriteTargets();
    ResetCachedState();
    ResetFrameStats();
    BindBlendStateObject(MakeBlendStateObject(GfxBlendState()));
    BindDepthStateObject(MakeDepthStateObject(GfxDepthState()));
    BindStencilStateObject(MakeStencilStateObject(GfxStencilState()), 0);
    BindRasterStateObject(MakeRasterStateObject(GfxRasterState()));
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    SubmitAndWait();
    {
        std::unique_lock<std::mutex> lock(m_FrameMutex);
        m_FrameDone.wait(lock, [this] { return m_FramesInFlight == 0; });
    }
    ReleaseDynamicVBO();
    ReleaseImmediateAndScratchBuffers();
    for (GpuProgramMetal*& program : m_ClearPrograms)
    {
        delete program;
        program = nullptr;
    }
    for (auto& [key, pipeline] : m_Pipelines)
        Release(pipeline);
    for (auto& [key, state] : m_DepthStencils)
        Release(state);
    for (auto& [key, sampler] : m_Samplers)
        Release(sampler);
    for (auto& [id, texture] : m_Textures)
    {
        if (TextureIdMap::IsInitialized() && TextureIdMap::Query(id) == texture.get())
            TextureIdMap::Unregister(id);
        if (!texture->borrowed)
            Release(texture->texture);
    }
    for (auto& [id, buffer] : m_ComputeBuffers)
        Release(buffer);
    Release(m_ConstantPage);
    for (MTLBuffer* page : m_PagesInUse)
        Release(page);
    for (MTLBuffer* page : m_FreePages)
        Release(page);
    Release(m_DefaultAttributes);
    Release(m_BackBufferDepth);
    Release(m_Drawable);
    Release(m_Layer);
    Release(m_Queue);
    if (s_MetalDevice == m_Metal)
    {
        Release(s_MetalDevice);
        s_MetalDevice = nullptr;
    }
    Release(m_Metal);
}

void GfxDeviceMetal::SetBackBufferSize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == m_BackBufferWidth && height == m_BackBufferHeight))
        return;
    EndEncoding();
    m_BackBufferWidth = width;
    m_BackBufferHeight = height;
    m_Layer->setDrawableSize({static_cast<double>(width), static_cast<double>(height)});
    for (RenderSurfaceMetal* record : {&m_BackBufferColorRecord, &m_BackBufferDepthRecord})
    {
        record->base.width = width;
        record->base.height = height;
    }
    Release(m_BackBufferDepth);
    m_BackBufferDepth = nullptr;
}

void GfxDeviceMetal::ResetCachedState()
{
    GfxDevice::ResetCachedState();
    ForgetEncoderState();
}

void GfxDeviceMetal::ForgetEncoderState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    m_CurrentPipeline = nullptr;
    m_CurrentDepthStencil = nullptr;
    m_StencilRef = 0xFFFFFFFFu;
}

void GfxDeviceMetal::SetProjectionFlip(bool flip)
{
    if (flip == IsProjectionFlipped())
        return;
    GfxDevice::SetProjectionFlip(flip);
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    // The viewport and scissor rows count from the other edge now.
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::SetWireframeFill(bool wireframe)
{
    if (wireframe != m_Wireframe)
    {
        m_Wireframe = wireframe;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetInvertedFrontFace(bool inverted)
{
    if (inverted != m_InvertedFrontFace)
    {
        m_InvertedFrontFace = inverted;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::OverrideCullMode(int cullMode)
{
    if (cullMode != m_CullOverride)
    {
        m_CullOverride = cullMode;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetMirroredWinding(bool mirrored)
{
    if (mirrored != m_MirroredWinding)
    {
        m_MirroredWinding = mirrored;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetGlobalDepthOffset(float depthBias, float slopeDepthBias)
{
    GfxDevice::SetGlobalDepthOffset(depthBias, slopeDepthBias);
    m_RasterDirty = true;
}

void* GfxDeviceMetal::NativeDeviceHandle() const
{
    return m_Metal;
}

void GfxDeviceMetal::SetProgramDebugName(GpuProgram* program, const char* name)
{
    if (program != nullptr)
        static_cast<GpuProgramMetal*>(program)->SetDebugName(name);
}

// --- Frames ---------------------------------------------------------------------------------

MTLCommandBuffer* GfxDeviceMetal::EnsureCommandBuffer()
{
    if (m_CommandBuffer == nullptr)
    {
        AutoreleasePool pool;
        m_CommandBuffer = Retain(m_Queue->commandBuffer());
    }
    return m_CommandBuffer;
}

void GfxDeviceMetal::OpenFrame()
{
    {
        std::unique_lock<std::mutex> lock(m_FrameMutex);
        m_FrameDone.wait(lock, [this] { return m_FramesInFlight < kMaxFramesInFlight; });
    }
    EnsureCommandBuffer();
    if (GetMetalDisplayServices().startFrame != nullptr)
        GetMetalDisplayServices().startFrame();
    m_Targets = RenderTargetSetup();
    m_Targets.color[0] = &m_BackBufferColorRecord.base;
    m_Targets.depth = &m_BackBufferDepthRecord.base;
    m_Targets.colorCount = 1;
    SetInsideFrame(true);
}

void GfxDeviceMetal::CloseFrame()
{
    EndEncoding();
    SetInsideFrame(false);
}

void GfxDeviceMetal::PresentBackBuffer()
{
    if (DisplaySurfaceFor(&m_BackBufferColorRecord.base) != &m_BackBufferColorRecord.base)
    {
        // The display surfaces present: a frame that never drew still owes its clear.
        if (m_Encoder == nullptr && m_PendingClear != 0)
            EnsureRenderPass();
        EndEncoding();
        if (GetMetalDisplayServices().presentFrame != nullptr)
            GetMetalDisplayServices().presentFrame();
        CommitCommandBuffer(false);
        m_FrameCounter.fetch_add(1);
        return;
    }
    // A frame that never drew still shows: a clear it owes is the pass's load action.
    if (m_Encoder == nullptr && m_PendingClear != 0)
        EnsureRenderPass();
    if (m_Drawable == nullptr)
        BackBufferTexture();
    CommitCommandBuffer(true);
    m_FrameCounter.fetch_add(1);
}

void GfxDeviceMetal::EndEncoding()
{
    if (m_ComputeEncoder != nullptr)
    {
        m_ComputeEncoder->endEncoding();
        Release(m_ComputeEncoder);
        m_ComputeEncoder = nullptr;
        m_CurrentComputePipeline = nullptr;
    }
    if (m_Encoder == nullptr)
        return;
    m_Encoder->endEncoding();
    Release(m_Encoder);
    m_Encoder = nullptr;
    m_CurrentPipeline = nullptr;
    m_CurrentDepthStencil = nullptr;
}

void GfxDeviceMetal::CommitCommandBuffer(bool present)
{
    if (m_CommandBuffer == nullptr && !(present && m_Drawable != nullptr))
        return;
    EndEncoding();
    MTLCommandBuffer* commandBuffer = EnsureCommandBuffer();
    if (present && m_Drawable != nullptr)
    {
        commandBuffer->presentDrawable(m_Drawable);
        Release(m_Drawable);
        m_Drawable = nullptr;
    }
    if (m_ConstantPage != nullptr)
    {
        m_PagesInUse.push_back(m_ConstantPage);
        m_ConstantPage = nullptr;
        m_ConstantOffset = 0;
    }
    auto pages = std::make_shared<std::vector<MTLBuffer*>>(std::move(m_PagesInUse));
    m_PagesInUse.clear();
    {
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        ++m_FramesInFlight;
    }
    const std::uint64_t serial = m_SubmitSerial++;
    commandBuffer->addCompletedHandler(
        [this, pages, serial](MTLCommandBuffer*)
        {
            m_CompletedSerial.store(serial);
            {
                std::lock_guard<std::mutex> lock(m_PageMutex);
                m_FreePages.insert(m_FreePages.end(), pages->begin(), pages->end());
            }
            std::lock_guard<std::mutex> lock(m_FrameMutex);
            --m_FramesInFlight;
            m_FrameDone.notify_all();
        });
    commandBuffer->commit();
    Release(m_CommandBuffer);
    m_CommandBuffer = nullptr;
}

void GfxDeviceMetal::SubmitAndWait()
{
    if (m_CommandBuffer != nullptr)
    {
        MTLCommandBuffer* commandBuffer = Retain(m_CommandBuffer);
        CommitCommandBuffer(false);
        commandBuffer->waitUntilCompleted();
        Release(commandBuffer);
    }
    // Frames committed earlier finish too, with their completion handlers.
    std::unique_lock<std::mutex> lock(m_FrameMutex);
    m_FrameDone.wait(lock, [this] { return m_FramesInFlight == 0; });
}

std::uint8_t* GfxDeviceMetal::AllocateConstants(std::uint32_t size, MTLBuffer*& buffer,
                                                std::uint32_t& offset)
{
    const std::uint32_t aligned = AlignConstants(size);
    if (aligned > kConstantPageSize)
        return nullptr;
    if (m_ConstantPage == nullptr || m_ConstantOffset + aligned > kConstantPageSize)
    {
        if (m_ConstantPage != nullptr)
            m_PagesInUse.push_back(m_ConstantPage);
        m_ConstantPage = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_PageMutex);
            if (!m_FreePages.empty())
            {
                m_ConstantPage = m_FreePages.back();
                m_FreePages.pop_back();
            }
        }
        if (m_ConstantPage == nullptr)
            m_ConstantPage = m_Metal->newBufferWithLength(kConstantPageSize, MTLResourceStorageModeShared);
        m_ConstantOffset = 0;
        if (m_ConstantPage == nullptr)
        {
            ErrorString("Metal: no memory for the draw constants");
            return nullptr;
        }
    }
    buffer = m_ConstantPage;
    offset = m_ConstantOffset;
    m_ConstantOffset += aligned;
    return static_cast<std::uint8_t*>(m_ConstantPage->contents()) + offset;
}

GfxDevice* CreateGfxDeviceMetal()
{
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    if (device == nullptr)
    {
        ErrorString("Metal: the system offers no Metal device");
        return nullptr;
    }
    Release(s_MetalDevice);
    s_MetalDevice = device;
    InitializeMetalCaps(GetGraphicsCaps(), device);
    SetMetalLayerTextureDecoder(DecodeMetalTextureBlocks);
    RegisterGpuProgramFactory(kGpuProgramFamilyMetal, CreateGpuProgramMetal);
    TextureIdMap::Initialize();
    return new GfxDeviceMetal(device);
}
