#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/opengles/GlesPlatformGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationCacheGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
// Object kinds of the call layer's labels.
constexpr int kLabelTexture = 7;
constexpr int kLabelRenderbuffer = 8;

int s_CurrentLevel = kLevelNone;

GfxDeviceRenderer RendererForLevel(int level, GfxDeviceRenderer unchanged)
{
    if (level == kLevelES20)
        return kGfxRendererOpenGLES20;
    if (IsESLevel(level))
        return kGfxRendererOpenGLES3x;
    if (IsDesktopLevel(level))
        return kGfxRendererOpenGLCore;
    return unchanged;
}

int LevelForRenderer(int rendererId)
{
    if (rendererId == kGfxRendererOpenGLES20)
        return kLevelES20;
    if (rendererId == kGfxRendererOpenGLCore)
        return kLevelGL45;
    const int api = RequestedGlesApi();
    return api >= 2 && api <= 5 ? api - 1 : kLevelES31AEP;
}
} // namespace

GfxDeviceGLES::GfxDeviceGLES()
    : GfxThreadableDevice(kMemGfxDevice),
      m_VertexDeclarations(std::make_unique<VertexDeclarationCacheGLES>())
{
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialised)
    {
        MakeMasterContextCurrent();
        NotifyGraphicsDeviceEvent(1, static_cast<int>(GetRenderer()));
    }
    ReleaseImmediateAndScratchBuffers();
    if (m_State.uniformBuffers)
        m_State.uniformBuffers->Clear();
    DestroyDynamicVBO();
    ReleaseComputeBuffers();
    if (m_Initialised)
    {
        DestroyTexturesOfThisDevice();
        DestroyBufferPool();
        m_VertexDeclarations->Clear();
        if (m_Api.Features().hasSamplerObjects && m_Api.gl.glDeleteSamplers != nullptr)
            m_Api.gl.glDeleteSamplers(4, m_State.sharedSamplers);
        m_Context.reset();
        DestroyMasterGlesContext();
        if (CurrentCallLayerGLES() == &m_Api)
            SetCurrentCallLayerGLES(nullptr);
        if (CurrentDeviceStateGLES() == &m_State)
            SetCurrentDeviceStateGLES(nullptr);
    }
    m_State.uniformBuffers.reset();
}

bool GfxDeviceGLES::Init(int level)
{
    s_CurrentLevel = level;
    if (!CreateMasterGlesContext(level == kLevelES20 ? 2 : 3))
        return false;
    SetCurrentDeviceStateGLES(&m_State);
    SetRenderer(RendererForLevel(level, GetRenderer()));
    m_Context = std::make_unique<ContextMapGLES>(m_Api);
    m_Api.SetContextHandle(MasterGlesContextHandle());
    const int levelInUse = m_Api.Init(level);
    SetRenderer(RendererForLevel(levelInUse, GetRenderer()));
    m_State.api = &m_Api;
    m_State.uniformBuffers = std::make_unique<ConstantBuffersGLES>(GetBufferPool());
    m_Initialised = true;
    SwitchToContext(ContextMapGLES::kMainContext);

    const GraphicsCaps& caps = GetGraphicsCaps();
    PrintfToConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; "
                    "Context handle %d\n",
                    IsESLevel(levelInUse) ? " ES " : " ", caps.gles.majorVersion,
                    caps.gles.minorVersion, GetLevelName(levelInUse),
                    static_cast<int>(reinterpret_cast<std::uintptr_t>(m_Api.ContextHandle())));
    InitDeviceState();
    ResetCachedState();
    RegisterGpuProgramFactory(kGpuProgramFamilyGlsl, CreateGlslGpuProgram);
    SetThreadable(true);
    SetGlobalDepthOffset(0.0f, 0.0f);
    m_CounterBuffer = nullptr;
    for (ComputeBufferGLES*& owner : m_CounterSlotOwners)
        owner = nullptr;
    NotifyGraphicsDeviceEvent(0, static_cast<int>(GetRenderer()));
    return true;
}

void GfxDeviceGLES::ResetCachedState()
{
    GfxDevice::ResetCachedState();
    m_State.worldMatrixDirty = true;
    ResetDeviceState();
    ApplyFrontFace();
    Targets().MarkTargetDirty();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    if (m_Api.gl.glFrontFace != nullptr)
        m_Api.gl.glFrontFace(m_State.mirroredWinding != m_InvertedFrontFace ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SwitchRenderContext(GfxContextSwitchCallback callback)
{
    if (callback != nullptr)
        callback();
    SwitchToContext(ContextMapGLES::kMainContext);
}

void GfxDeviceGLES::SwitchToContext(void* handle)
{
    if (!m_Context)
        return;
    m_Context->MakeCurrent(handle);
    if (m_State.defaultDepthState == nullptr)
        return;
    ResetDeviceState();
    // The new context's binding, viewport and scissor are its own until the requested ones
    // are applied again.
    Targets().ResetForContext();
}

void GfxDeviceGLES::PrepareForNativePlugin()
{
    CheckGLErrors("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 383);
}

void GfxDeviceGLES::ResumeAfterNativePlugin()
{
    CheckGLErrors("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 388);
    ResetCachedState();
}

int GfxDeviceGLES::GetContextApiLevel() const
{
    return GetGraphicsCaps().gles.contextLevel;
}

void GfxDeviceGLES::SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*,
                                         const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    LogString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxDeviceGLES::OpenFrame()
{
    SetInsideFrame(true);
    // The first pass of the frame need not load what the back buffer held.
    if (m_Initialised)
        Targets().SetRenderTargetPreset(0, true);
}

void GfxDeviceGLES::DiscardDepthOfBoundTarget(bool onlyBackBuffer)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || m_Api.gl.glInvalidateFramebuffer == nullptr)
        return;
    const ContextRecordGLES* record = m_Context ? m_Context->Current() : nullptr;
    const std::uint32_t backBuffer = record != nullptr ? record->defaultFramebuffer : 0;
    const auto bound = static_cast<std::uint32_t>(m_Api.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING));
    if (onlyBackBuffer && bound != backBuffer)
        return;
    // A context's own framebuffer names its buffers, framebuffer objects their attachments.
    const GLenum ownBuffers[2] = {GL_DEPTH, GL_STENCIL};
    const GLenum attachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    m_Api.gl.glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 2, bound == 0 ? ownBuffers : attachments);
}

void GfxDeviceGLES::CloseFrame()
{
    DiscardDepthOfBoundTarget(true);
    GetBufferPool().OnFrameEnd();
    SetInsideFrame(false);
}

void GfxDeviceGLES::PresentBackBuffer()
{
    PresentWithFrameStats();
}

bool GfxDeviceGLES::IsDeviceUsable() const
{
    return m_Initialised && !ContextWasLost();
}

bool GfxDeviceGLES::ContextWasLost() const
{
    if (!m_ContextLost && m_Api.gl.glGetGraphicsResetStatus != nullptr &&
        m_Api.gl.glGetGraphicsResetStatus() != GL_NO_ERROR)
    {
        m_ContextLost = true;
        ErrorString("OpenGL ES: the graphics context was lost");
    }
    return m_ContextLost;
}

bool GfxDeviceGLES::TryRecoverDevice()
{
    if (!m_Initialised)
        return false;
    if (ContextWasLost())
    {
        if (!RecreateMasterGlesContext(m_Api.Level() == kLevelES20 ? 2 : 3))
            return false;
        // The lost context took its objects with it: nothing of it may be deleted later.
        for (std::uint32_t& sampler : m_State.sharedSamplers)
            sampler = 0;
        m_Api.SetContextHandle(MasterGlesContextHandle());
        m_ContextLost = false;
        if (m_Context)
            m_Context->ForgetContextObjects();
        SwitchToContext(ContextMapGLES::kMainContext);
        RecreateDeviceObjects();
    }
    ResetCachedState();
    return true;
}

void GfxDeviceGLES::RecreateDeviceObjects()
{
    GetBufferPool().ReleaseAllBuffers();
    DestroyDynamicVBO();
    AcquireDynamicVBO();
    CallResetShaders(7);
    if (m_Context)
        m_Context->ForgetContextObjects();
    ResetCachedState();
}

void GfxDeviceGLES::FlushCommands()
{
    m_Api.Flush(0);
}

void GfxDeviceGLES::FinishCommands()
{
    m_Api.Flush(1);
}

void GfxDeviceGLES::AcquireContextOwnership()
{
    MakeMasterContextCurrent();
}

void GfxDeviceGLES::ReleaseContextOwnership()
{
    if (IsDeviceUsable())
        m_Api.Flush(0);
    ReleaseCurrentGlesContext();
}

void GfxDeviceGLES::SetTextureDebugName(TextureID texture, const char* name)
{
    const TextureGLES* record = FindTextureGLES(texture);
    if (record != nullptr && record->name != 0 && name != nullptr &&
        GetGraphicsCaps().gles.hasDebugLabel)
        m_Api.SetObjectLabel(kLabelTexture, record->name, name);
}

void GfxDeviceGLES::SetSurfaceDebugName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr || (surface->flags & kSurfaceNoBackendObject) != 0 ||
        !GetGraphicsCaps().gles.hasDebugLabel)
        return;
    if (surface->textureID == 0)
    {
        const std::uint32_t renderbuffer = AsSurfaceGLES(surface)->renderbuffer;
        if (renderbuffer != 0)
            m_Api.SetObjectLabel(kLabelRenderbuffer, renderbuffer, name);
        return;
    }
    SetTextureDebugName(surface->textureID, name);
}

void GfxDeviceGLES::SetBufferDebugName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr && name != nullptr && GetGraphicsCaps().gles.hasDebugLabel)
        m_Api.SetObjectLabel(0, static_cast<BufferGLES*>(buffer)->Name(), name);
}

void GfxDeviceGLES::SetProgramDebugName(GpuProgram* program, const char* name)
{
    GlslGpuProgramGLES* glsl = GlslGpuProgramGLES::FromProgram(program);
    if (glsl != nullptr && name != nullptr && glsl->IsSupported() && glsl->GLProgram() != 0 &&
        GetGraphicsCaps().gles.hasDebugLabel)
        m_Api.SetObjectLabel(2, glsl->GLProgram(), name);
}

int GfxDeviceGLES::GetDefaultRenderTextureFormat() const
{
    return GetGraphicsCaps().gles.defaultFramebufferFormat;
}

int GfxDeviceGLES::GetDefaultHdrRenderTextureFormat() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderTextureFormat[2] ? 2 : caps.gles.defaultFramebufferFormat;
}

void* GfxDeviceGLES::NativeTextureHandle(TextureID texture) const
{
    const TextureGLES* record = FindTextureGLES(texture);
    return record != nullptr ? reinterpret_cast<void*>(std::uintptr_t(record->name)) : nullptr;
}

void* GfxDeviceGLES::NativeVertexBufferHandle(GfxBuffer* buffer) const
{
    if (buffer == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(std::uintptr_t(static_cast<BufferGLES*>(buffer)->Name()));
}

void* GfxDeviceGLES::NativeIndexBufferHandle(GfxBuffer* buffer) const
{
    return NativeVertexBufferHandle(buffer);
}

void GfxDeviceGLES::SetActiveStereoEye(int eye)
{
    // GL_BACK_LEFT and GL_BACK_RIGHT.
    const GLenum buffer = eye == 0 ? 0x402 : 0x403;
    if (m_Api.gl.glDrawBuffers != nullptr)
        m_Api.gl.glDrawBuffers(1, &buffer);
}

void GfxDeviceGLES::ClearStereoEyeSelection()
{
    DiscardDepthOfBoundTarget(false);
}

GfxDevice* CreateGfxDeviceGLES(int rendererId)
{
    auto* device = new GfxDeviceGLES();
    if (!device->Init(LevelForRenderer(rendererId)))
    {
        delete device;
        return nullptr;
    }
    return device;
}

GfxDevice* CreateGfxDeviceGLES()
{
    return CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
}
