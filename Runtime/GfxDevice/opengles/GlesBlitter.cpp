#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlEntryPointLoader.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

#include <EGL/egl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

// The shell's blit of a texture over the whole bound target, with the blit program. On the
// graphics device's own context it draws through the device's call layer and leaves the
// device's applied state objects marked unknown; on any other context (the shell presents
// before a device exists, or from a context of its own) it draws through a call layer of the
// blitter that only loads the entry points and caches nothing. Programs and buffers are made
// once per context: contexts of one share group could share them, but a context made outside
// the group must not see another group's names.
namespace
{
struct ContextBlit
{
    std::unique_ptr<CallLayerGLES> ownLayer;
    BlitProgramGLES blit;
};

std::map<EGLContext, ContextBlit>& Blits()
{
    static std::map<EGLContext, ContextBlit> blits;
    return blits;
}

int LevelOfCurrentContext(CallLayerGLES& layer)
{
    const auto* version = reinterpret_cast<const char*>(layer.gl.glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, "OpenGL ES 2", 11) == 0 ? kLevelES20
                                                                               : kLevelES30;
}

CallLayerGLES* OwnLayer(ContextBlit& entry)
{
    if (entry.ownLayer == nullptr)
    {
        entry.ownLayer = std::make_unique<CallLayerGLES>();
        LoadEntryPoints(*entry.ownLayer, kLevelES30, LookupGLFunction);
        if (entry.ownLayer->gl.glGetString == nullptr)
            return nullptr;
        entry.ownLayer->SetLevel(LevelOfCurrentContext(*entry.ownLayer));
    }
    return entry.ownLayer.get();
}

void ForgetDeviceStateObjects()
{
    DeviceStateGLES* state = CurrentDeviceStateGLES();
    if (state == nullptr)
        return;
    state->blendState = nullptr;
    state->depthState = nullptr;
    state->stencilState = nullptr;
    state->rasterState = nullptr;
    state->stencilRef = -1;
    // The blit program is now in use: the next draw binds its own again.
    state->program = nullptr;
    state->programParameters = nullptr;
    // Unit 0 holds the blitted texture without a sampler object.
    state->textureUnits[0] = DeviceStateGLES::TextureUnit();
    state->activeTextureUnit = -1;
}
} // namespace

CallLayerGLES* GlesCallLayerOfCurrentContext()
{
    const EGLContext context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    CallLayerGLES* device = CurrentCallLayerGLES();
    if (device != nullptr && device->ContextHandle() == context)
        return device;
    return OwnLayer(Blits()[context]);
}

bool GlesDrawTextureOverTarget(std::uint32_t glTexture)
{
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    return GlesDrawTextureRegionOverTarget(glTexture, full);
}

bool GlesDrawTextureRegionOverTarget(std::uint32_t glTexture, const float uvOffsetAndScale[4])
{
    const EGLContext context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT)
        return false;
    ContextBlit& entry = Blits()[context];
    CallLayerGLES* device = CurrentCallLayerGLES();
    const bool onDevice = device != nullptr && device->ContextHandle() == context;
    CallLayerGLES* layer = onDevice ? device : OwnLayer(entry);
    if (layer == nullptr)
        return false;
    // A name left from a context that went away under the same handle is not reused.
    if (entry.blit.program != 0 && layer->gl.glIsProgram != nullptr &&
        !layer->gl.glIsProgram(entry.blit.program))
        entry.blit = BlitProgramGLES{};
    if (!EnsureBlitProgram(*layer, entry.blit, kBlitKeepAlpha, false))
    {
        std::fprintf(stderr, "GL: the blit program could not be made on this context\n");
        return false;
    }
    layer->BindSampler(0, 0);
    DrawBlit(*layer, entry.blit, glTexture, uvOffsetAndScale);
    if (onDevice)
        ForgetDeviceStateObjects();
    return true;
}

void GlesForgetBlitPrograms()
{
    Blits().clear();
}
