#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

#include <cstring>
#include <new>

namespace
{
// A buffer of the null device: its contents in system memory.
class GfxBufferNull : public GfxBuffer
{
public:
    explicit GfxBufferNull(const GfxBufferDesc& desc) : GfxBuffer(desc), m_Data(desc.size) {}

    std::uint8_t* Data() { return m_Data.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_Data.size()); }

private:
    std::vector<std::uint8_t> m_Data;
};

// The same description gives the same object for as long as the device lives.
template <class Object, class Description>
const Object* FindOrAddState(std::vector<std::unique_ptr<Object>>& states,
                             const Description& description)
{
    for (const std::unique_ptr<Object>& state : states)
        if (state->sourceState == description)
            return state.get();
    states.push_back(std::make_unique<Object>());
    states.back()->sourceState = description;
    return states.back().get();
}

bool RangeFits(const GfxBufferNull& buffer, std::uint32_t offset, std::uint32_t size)
{
    return offset <= buffer.Size() && size <= buffer.Size() - offset;
}
} // namespace

GfxDeviceNull::GfxDeviceNull() : GfxDevice(kMemGfxDevice)
{
    SetRenderer(kGfxRendererNull);
    RenderSurfaceBase* color = AllocRenderSurfaceRecord(true);
    RenderSurfaceBase* depth = AllocRenderSurfaceRecord(false);
    SetBackBufferSurfaces(color, depth);
    m_ActiveColor[0] = color;
    m_ActiveColorCount = color != nullptr ? 1 : 0;
    m_ActiveDepth = depth;
}

GfxDeviceNull::~GfxDeviceNull()
{
    // Geometry jobs end their buffer writes through this device's own operations.
    WaitAllGeometryFillJobs();
    ReleaseImmediateAndScratchBuffers();
    FreeRenderSurfaceRecord(m_BackBufferColor);
    FreeRenderSurfaceRecord(m_BackBufferDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
}

void GfxDeviceNull::ClearTarget(std::uint32_t, const float[4], float, std::uint32_t) {}

const DeviceBlendState* GfxDeviceNull::MakeBlendStateObject(const GfxBlendState& state)
{
    return FindOrAddState(m_BlendStates, state);
}

const DeviceDepthState* GfxDeviceNull::MakeDepthStateObject(const GfxDepthState& state)
{
    return FindOrAddState(m_DepthStates, state);
}

const DeviceStencilState* GfxDeviceNull::MakeStencilStateObject(const GfxStencilState& state)
{
    return FindOrAddState(m_StencilStates, state);
}

const DeviceRasterState* GfxDeviceNull::MakeRasterStateObject(const GfxRasterState& state)
{
    return FindOrAddState(m_RasterStates, state);
}

void GfxDeviceNull::BindBlendStateObject(const DeviceBlendState* state)
{
    m_BoundBlend = state;
}

void GfxDeviceNull::BindRasterStateObject(const DeviceRasterState* state)
{
    m_BoundRaster = state;
}

void GfxDeviceNull::BindDepthStateObject(const DeviceDepthState* state)
{
    m_BoundDepth = state;
}

void GfxDeviceNull::BindStencilStateObject(const DeviceStencilState* state, int stencilRef)
{
    m_BoundStencil = state;
    m_StencilRef = stencilRef;
}

void GfxDeviceNull::SetScissorRectOn(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorOn = true;
}

void GfxDeviceNull::BindTextures(ShaderStage, int, const GfxTextureBinding*) {}

void GfxDeviceNull::ApplySamplerSettings(TextureID, TextureDimension, const GfxSamplerSettings&) {}

void GfxDeviceNull::ApplyPropertySheet(const ShaderPropertySheet&) {}

void GfxDeviceNull::SetShadersMainThread(GpuProgram* const[kShaderStageCount],
                                         const GpuProgramParameters* const[kShaderStageCount],
                                         const ShaderPropertySheet*, const ShaderPropertySheet*)
{
}

bool GfxDeviceNull::IsProgramStageActive(ShaderStage) const
{
    return false;
}

void GfxDeviceNull::ReleaseSubProgram(ShaderSubProgram*) {}

GfxBuffer* GfxDeviceNull::MakeGfxBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    auto* buffer = new (std::nothrow) GfxBufferNull(desc);
    if (buffer == nullptr)
        return nullptr;
    if (initialData != nullptr && desc.size != 0)
        std::memcpy(buffer->Data(), initialData, desc.size);
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceNull::UpdateGfxBuffer(GfxBuffer* buffer, const void* data, std::uint32_t offset,
                                    std::uint32_t size)
{
    auto* nullBuffer = static_cast<GfxBufferNull*>(buffer);
    if (nullBuffer == nullptr || data == nullptr || !RangeFits(*nullBuffer, offset, size))
        return;
    std::memcpy(nullBuffer->Data() + offset, data, size);
}

void* GfxDeviceNull::BeginBufferWrite(GfxBuffer* buffer, std::uint32_t offset, std::uint32_t size)
{
    auto* nullBuffer = static_cast<GfxBufferNull*>(buffer);
    if (nullBuffer == nullptr || !RangeFits(*nullBuffer, offset, size))
        return nullptr;
    return nullBuffer->Data() + offset;
}

void GfxDeviceNull::UnmapGfxBuffer(GfxBuffer*, std::uint32_t, std::uint32_t) {}

void GfxDeviceNull::DestroyGfxBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterBuffer(buffer);
    delete buffer;
}

void GfxDeviceNull::ResolveColorSurfaceInto(RenderSurfaceBase*, RenderSurfaceBase*) {}

void GfxDeviceNull::DiscardSurfaceContents(RenderSurfaceBase*) {}

RenderSurfaceBase* GfxDeviceNull::ActiveColorSurfaceAt(int index) const
{
    if (index < 0 || index >= m_ActiveColorCount)
        return nullptr;
    return m_ActiveColor[index];
}

std::size_t GfxDeviceNull::RenderSurfaceRecordSize(bool) const
{
    return sizeof(RenderSurfaceBase);
}

bool GfxDeviceNull::CreateColorSurfaceObject(RenderSurfaceBase*, int)
{
    return true;
}

bool GfxDeviceNull::CreateDepthSurfaceObject(RenderSurfaceBase*, int)
{
    return true;
}

void GfxDeviceNull::DestroySurfaceObject(RenderSurfaceBase* surface)
{
    // A destroyed surface is no longer bound; the back buffer takes its place.
    bool wasBound = surface == m_ActiveDepth;
    for (int i = 0; i < m_ActiveColorCount; ++i)
        wasBound = wasBound || m_ActiveColor[i] == surface;
    if (!wasBound)
        return;
    m_ActiveColor[0] = m_BackBufferColor;
    m_ActiveColorCount = m_BackBufferColor != nullptr ? 1 : 0;
    m_ActiveDepth = m_BackBufferDepth;
}

void GfxDeviceNull::LoadTexture2DLevels(TextureID, const TextureUploadDesc&) {}

void GfxDeviceNull::UploadTextureSubRect(TextureID, int, const RectInt&, const TextureUploadDesc&)
{
}

void GfxDeviceNull::LoadTextureCubeFaces(TextureID, const TextureUploadDesc&) {}

void GfxDeviceNull::LoadTexture3DLevels(TextureID, const TextureUploadDesc&) {}

void GfxDeviceNull::DropTexture(TextureID) {}

void GfxDeviceNull::PresentBackBuffer()
{
    ++m_PresentCount;
}

bool GfxDeviceNull::CaptureBackBufferPixels(int, int, int, int, std::uint8_t*)
{
    return false;
}

bool GfxDeviceNull::ReadPixelsIntoImage(int, int, int, int, int, int, ImageView&)
{
    return false;
}

void GfxDeviceNull::CopyTargetToTexture(TextureID, TextureDimension, int, int, const RectInt&, int,
                                        int)
{
}

DynamicVBO* GfxDeviceNull::MakeDynamicVBO()
{
    return nullptr;
}

void GfxDeviceNull::BindRenderTargets(const RenderTargetSetup& setup)
{
    m_ActiveColorCount = 0;
    for (std::uint32_t i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[m_ActiveColorCount++] = setup.color[i];
    for (int i = m_ActiveColorCount; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = nullptr;
    m_ActiveDepth = setup.depth;
}
