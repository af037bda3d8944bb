#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRecording.h"

// The client's render-surface records, render targets and their resolve tracking.

namespace
{
constexpr std::size_t kDescriptionBytes = sizeof(RenderSurfaceBase);

ClientRenderSurface* NewClientSurface(MemLabelIdentifier label, bool color)
{
    auto* record = NewWithLabel<ClientRenderSurface>(label, 16);
    std::memset(record, 0, sizeof *record);
    record->samples = 1;
    record->dimension = kTexDim2D;
    record->colorSurface = color ? 1 : 0;
    return record;
}

void CopyDescription(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination != nullptr && source != nullptr)
        std::memcpy(destination, source, kDescriptionBytes);
}

void SetResolve(ClientRenderSurface* surface, int state)
{
    if (surface != nullptr)
        surface->resolveState = state;
}
} // namespace

void GfxDeviceClient::SetActiveResolveState(int state)
{
    for (int i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
        SetResolve(m_ActiveColor[i], state);
    SetResolve(m_ActiveDepth, state);
}

void GfxDeviceClient::ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                                  std::uint32_t stencil)
{
    if (GetFrameStats().IsTiming())
    {
        if ((clearFlags & kGfxClearColor) != 0)
            for (int i = 0; i < m_ActiveColorCount && i < kMaxSupportedRenderTargets; ++i)
                SetResolve(m_ActiveColor[i], 1);
        if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0)
            SetResolve(m_ActiveDepth, 1);
    }
    if (!RecordsS())
        return m_Backend->ClearTarget(clearFlags, color, depth, stencil);
    struct ClearRecord
    {
        std::uint32_t flags;
        float color[4];
        float depth;
        std::uint32_t stencil;
    } record{clearFlags, {color[0], color[1], color[2], color[3]}, depth, stencil};
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdClearTarget);
    GfxStream::Write(*m_CurrentStream, record);
    Publish();
}

void GfxDeviceClient::PrepareDrawConstants()
{
    if (GetFrameStats().IsTiming())
        SetActiveResolveState(2);
}

void GfxDeviceClient::ClearPendingResolveOnActiveTargets()
{
    SetActiveResolveState(0);
}

void GfxDeviceClient::ClearSurfaceResolveFlag(RenderSurfaceBase* surface)
{
    SetResolve(AsClientSurface(surface), 0);
}

RenderSurfaceBase* GfxDeviceClient::ActiveColorSurfaceAt(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColor[index] : nullptr;
}

int GfxDeviceClient::ActiveSurfaceWidth() const
{
    const ClientRenderSurface* surface = m_ActiveColor[0];
    if (surface == nullptr)
        return 0;
    if (surface->width == 0 && surface->backend != nullptr)
        return surface->backend->width;
    return surface->width;
}

int GfxDeviceClient::ActiveSurfaceHeight() const
{
    const ClientRenderSurface* surface = m_ActiveColor[0];
    if (surface == nullptr)
        return 0;
    if (surface->height == 0 && surface->backend != nullptr)
        return surface->backend->height;
    return surface->height;
}

bool GfxDeviceClient::ActiveSurfaceIsBackBuffer() const
{
    return m_ActiveColor[0] != nullptr && m_ActiveColor[0]->backBuffer != 0;
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurfaceRecord(bool colorSurface)
{
    ClientRenderSurface* record = NewClientSurface(kMemGfxThread, colorSurface);
    if (!RecordsS())
    {
        record->backend = m_Backend->AllocRenderSurfaceRecord(colorSurface);
        return record;
    }
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdAllocRenderSurfaceRecord);
    GfxStream::Write<ClientRenderSurface*>(*m_CurrentStream, record);
    GfxStream::Write<bool>(*m_CurrentStream, colorSurface);
    return record;
}

void GfxDeviceClient::FreeRenderSurfaceRecord(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (!RecordsS())
    {
        m_Backend->FreeRenderSurfaceRecord(BackendSurface(surface));
        DeleteWithLabel(kMemGfxThread, AsClientSurface(surface));
        return;
    }
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdFreeRenderSurfaceRecord);
    GfxStream::Write<RenderSurfaceBase*>(*m_CurrentStream, surface);
}

bool GfxDeviceClient::CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat)
{
    if (!RecordsS())
    {
        CopyDescription(BackendSurface(surface), surface);
        return m_Backend->CreateColorSurfaceObject(BackendSurface(surface), colorFormat);
    }
    GfxStream::PlainCommand<&GfxDevice::CreateColorSurfaceObject>::Write(
        *m_CurrentStream, kGfxCmdCreateColorSurfaceObject, surface, colorFormat);
    return true;
}

bool GfxDeviceClient::CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat)
{
    if (!RecordsS())
    {
        CopyDescription(BackendSurface(surface), surface);
        return m_Backend->CreateDepthSurfaceObject(BackendSurface(surface), depthFormat);
    }
    GfxStream::PlainCommand<&GfxDevice::CreateDepthSurfaceObject>::Write(
        *m_CurrentStream, kGfxCmdCreateDepthSurfaceObject, surface, depthFormat);
    return true;
}

void GfxDeviceClient::AliasSurfaceObject(RenderSurfaceBase* surface, TextureID previousTexture)
{
    if (!RecordsS())
    {
        CopyDescription(BackendSurface(surface), surface);
        return m_Backend->AliasSurfaceObject(BackendSurface(surface), previousTexture);
    }
    GfxStream::PlainCommand<&GfxDevice::AliasSurfaceObject>::Write(
        *m_CurrentStream, kGfxCmdAliasSurfaceObject, surface, previousTexture);
}

void GfxDeviceClient::DestroySurfaceObject(RenderSurfaceBase* surface)
{
    if (!RecordsS())
        return m_Backend->DestroySurfaceObject(BackendSurface(surface));
    GfxStream::PlainCommand<&GfxDevice::DestroySurfaceObject>::Write(
        *m_CurrentStream, kGfxCmdDestroySurfaceObject, surface);
}

void GfxDeviceClient::CopySurfaceDescription(RenderSurfaceBase* destination,
                                             const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr)
        return;
    CopyDescription(destination, source);
    AsClientSurface(destination)->value = static_cast<const ClientRenderSurface*>(source)->value;
    AsClientSurface(destination)->resolveState =
        static_cast<const ClientRenderSurface*>(source)->resolveState;
    if (!RecordsS())
        return m_Backend->CopySurfaceDescription(
            BackendSurface(destination), static_cast<const ClientRenderSurface*>(source)->backend);
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdCopySurfaceDescription);
    GfxStream::Write<const RenderSurfaceBase*>(*m_CurrentStream, destination);
    GfxStream::Write<const RenderSurfaceBase*>(*m_CurrentStream, source);
}

bool GfxDeviceClient::SupportsRenderTextureSize(int width, int height) const
{
    return m_Backend->SupportsRenderTextureSize(width, height);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceBase* surface, std::uint32_t flags)
{
    if (!RecordsS())
        return m_Backend->SetSurfaceFlags(BackendSurface(surface), flags);
    GfxStream::PlainCommand<&GfxDevice::SetSurfaceFlags>::Write(
        *m_CurrentStream, kGfxCmdSetSurfaceFlags, surface, flags);
}

void GfxDeviceClient::GenerateSurfaceMips(RenderSurfaceBase* surface)
{
    if (!RecordsS())
        return m_Backend->GenerateSurfaceMips(BackendSurface(surface));
    GfxStream::PlainCommand<&GfxDevice::GenerateSurfaceMips>::Write(
        *m_CurrentStream, kGfxCmdGenerateSurfaceMips, surface);
}

void GfxDeviceClient::ResolveColorSurfaceInto(RenderSurfaceBase* source,
                                              RenderSurfaceBase* destination)
{
    if (!RecordsS())
        return m_Backend->ResolveColorSurfaceInto(BackendSurface(source),
                                                  BackendSurface(destination));
    GfxStream::PlainCommand<&GfxDevice::ResolveColorSurfaceInto>::Write(
        *m_CurrentStream, kGfxCmdResolveColorSurfaceInto, source, destination);
}

void GfxDeviceClient::ResolveDepthSurfaceInto(RenderSurfaceBase* source,
                                              RenderSurfaceBase* destination)
{
    if (!RecordsS())
        return m_Backend->ResolveDepthSurfaceInto(BackendSurface(source),
                                                  BackendSurface(destination));
    GfxStream::PlainCommand<&GfxDevice::ResolveDepthSurfaceInto>::Write(
        *m_CurrentStream, kGfxCmdResolveDepthSurfaceInto, source, destination);
}

void GfxDeviceClient::DiscardSurfaceContents(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    AsClientSurface(surface)->resolveState = 0;
    surface->loadAction = 2;
    if (!RecordsS())
        return m_Backend->DiscardSurfaceContents(BackendSurface(surface));
    GfxStream::PlainCommand<&GfxDevice::DiscardSurfaceContents>::Write(
        *m_CurrentStream, kGfxCmdDiscardSurfaceContents, surface);
}

void GfxDeviceClient::InstallBackBufferSurfaces(const RenderSurfaceBase* color,
                                                const RenderSurfaceBase* depth)
{
    const auto* clientColor = static_cast<const ClientRenderSurface*>(color);
    const auto* clientDepth = static_cast<const ClientRenderSurface*>(depth);
    if (!RecordsS())
    {
        m_Backend->InstallBackBufferSurfaces(clientColor != nullptr ? clientColor->backend : nullptr,
                                             clientDepth != nullptr ? clientDepth->backend
                                                                    : nullptr);
    }
    else
    {
        GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdInstallBackBufferSurfaces);
        GfxStream::Write<const RenderSurfaceBase*>(*m_CurrentStream, color);
        GfxStream::Write<const RenderSurfaceBase*>(*m_CurrentStream, depth);
        Publish();
    }
    auto adopt = [](RenderSurfaceBase* own, const ClientRenderSurface* given) {
        if (own == nullptr || given == nullptr)
            return;
        RenderSurfaceBase* link = AsClientSurface(own)->backend;
        CopyDescription(own, given);
        AsClientSurface(own)->value = given->value;
        AsClientSurface(own)->resolveState = given->resolveState;
        AsClientSurface(own)->backend = link;
        own->backBuffer = 1;
    };
    adopt(BackBufferColorSurface(), clientColor);
    adopt(BackBufferDepthSurface(), clientDepth);
}

RenderSurfaceBase* GfxDeviceClient::MakeSurfaceWrapper()
{
    return NewClientSurface(kMemGfxDevice, true);
}

void GfxDeviceClient::WrapBackendSurface(RenderSurfaceBase** wrapperCell,
                                         RenderSurfaceBase* backend, int value)
{
    if (wrapperCell == nullptr || *wrapperCell == nullptr || backend == nullptr)
        return;
    ClientRenderSurface* wrapper = AsClientSurface(*wrapperCell);
    CopyDescription(wrapper, backend);
    wrapper->backend = backend;
    wrapper->value = value;
    wrapper->resolveState = 0;
}

void GfxDeviceClient::ReleaseSurfaceWrapper(RenderSurfaceBase** wrapperCell)
{
    if (wrapperCell == nullptr)
        return;
    DeleteWithLabel(kMemGfxDevice, AsClientSurface(*wrapperCell));
    *wrapperCell = nullptr;
}

void GfxDeviceClient::TrackResolveOnBind(const RenderTargetSetup& setup)
{
    const std::uint32_t count = std::min<std::uint32_t>(setup.colorCount, kMaxSupportedRenderTargets);
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* next = static_cast<std::uint32_t>(i) < count ? setup.color[i] : nullptr;
        ClientRenderSurface* previous = m_ActiveColor[i];
        if (previous != nullptr && previous != next && previous->resolveState != 0 &&
            GetFrameStats().IsTiming())
            previous->resolveState = 3;
    }
    if (m_ActiveDepth != nullptr && m_ActiveDepth != setup.depth &&
        m_ActiveDepth->resolveState != 0 && GetFrameStats().IsTiming())
        m_ActiveDepth->resolveState = 3;
}

void GfxDeviceClient::BindRenderTargets(const RenderTargetSetup& setup)
{
    TrackResolveOnBind(setup);
    const std::uint32_t count = std::min<std::uint32_t>(setup.colorCount, kMaxSupportedRenderTargets);
    for (std::uint32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < count ? AsClientSurface(setup.color[i]) : nullptr;
    m_ActiveDepth = AsClientSurface(setup.depth);
    m_ActiveColorCount = static_cast<int>(count);
    const ClientRenderSurface* color = m_ActiveColor[0];
    if (color != nullptr && color->backBuffer == 0 && m_ActiveDepth != nullptr &&
        (color->width != m_ActiveDepth->width || color->height != m_ActiveDepth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (RecordsS())
    {
        GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdBindRenderTargets);
        GfxStream::Write(*m_CurrentStream, setup);
        Publish();
        return;
    }
    RenderTargetSetup translated = setup;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        RenderSurfaceBase* backend = BackendSurface(setup.color[i]);
        translated.color[i] = backend != nullptr ? backend : m_Backend->BackBufferColorSurface();
    }
    RenderSurfaceBase* depth = BackendSurface(setup.depth);
    translated.depth = depth != nullptr ? depth : m_Backend->BackBufferDepthSurface();
    SetRenderTargetsChecked(*m_Backend, translated);
}

void GfxDeviceClient::CopyTargetToTexture(TextureID texture, TextureDimension dimension,
                                          int format, int mipLevel, const RectInt& sourceRect,
                                          int destinationX, int destinationY)
{
    RecordOrForward<&GfxDevice::CopyTargetToTexture>(RecordsS(), kGfxCmdCopyTargetToTexture, true,
                                                     texture, dimension, format, mipLevel,
                                                     sourceRect, destinationX, destinationY);
}

void GfxDeviceClient::SetSurfaceDebugName(RenderSurfaceBase* surface, const char* name)
{
    if (!RecordsS())
        return m_Backend->SetSurfaceDebugName(BackendSurface(surface), name);
    InvalidateDisplayList();
    GfxStream::WriteCommand(*m_CurrentStream, kGfxCmdSetSurfaceDebugName);
    GfxStream::Write<RenderSurfaceBase*>(*m_CurrentStream, surface);
    GfxStream::WriteDebugName(*m_CurrentStream, name);
}
