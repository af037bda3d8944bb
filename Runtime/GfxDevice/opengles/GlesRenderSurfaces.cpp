#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <memory>
#include <unordered_map>

namespace
{
// The back end's record: the device's head, then what the GL path keeps.
struct GlesRenderSurface
{
    RenderSurfaceBase base;
    std::uint32_t format;
    std::uint32_t framebuffer;
};

// The native objects this file registered, owned here; the map holds their addresses.
std::unordered_map<TextureID, std::unique_ptr<GlesTextureObject>>& OwnObjects()
{
    static std::unordered_map<TextureID, std::unique_ptr<GlesTextureObject>> objects;
    return objects;
}

GlesRenderSurface* Record(RenderSurfaceBase* surface)
{
    // The head is the first member of the record.
    return reinterpret_cast<GlesRenderSurface*>(surface);
}

const GlesRenderSurface* Record(const RenderSurfaceBase* surface)
{
    return reinterpret_cast<const GlesRenderSurface*>(surface);
}
} // namespace

TextureID GlesRegisterGlObject(TextureID textureId, std::uint32_t glName, std::uint32_t glTarget)
{
    if (glName == 0)
        return 0;
    if (textureId == 0)
        textureId = AllocateTextureIdFromCounter();
    std::unique_ptr<GlesTextureObject>& object = OwnObjects()[textureId];
    if (!object)
        object = std::make_unique<GlesTextureObject>();
    object->glName = glName;
    object->glTarget = glTarget;
    object->record.name = glTarget == GL_TEXTURE_2D ? glName : 0;
    object->record.target = GL_TEXTURE_2D;
    // The shell may wrap its surfaces before the device made the map.
    TextureIdMap::Initialize();
    TextureIdMap::Register(textureId, &object->record);
    return textureId;
}

const GlesTextureObject* GlesLookupTextureId(TextureID textureId)
{
    auto found = OwnObjects().find(textureId);
    if (found == OwnObjects().end())
        return nullptr;
    // The device's map answers; an id it no longer knows names nothing.
    return TextureIdMap::Query(textureId) == &found->second->record ? found->second.get() : nullptr;
}

void GlesDropTextureId(TextureID textureId)
{
    auto found = OwnObjects().find(textureId);
    if (found == OwnObjects().end())
        return;
    if (TextureIdMap::Query(textureId) == &found->second->record)
        TextureIdMap::Unregister(textureId);
    OwnObjects().erase(found);
}

std::size_t GlesTextureIdCount()
{
    return OwnObjects().size();
}

RenderSurfaceBase* GlesAllocRenderSurfaceRecord(bool color)
{
    GlesRenderSurface* surface = new GlesRenderSurface();
    surface->base.samples = 1;
    surface->base.dimension = kTexDim2D;
    surface->base.colorSurface = color ? 1 : 0;
    return &surface->base;
}

void GlesFreeRenderSurfaceRecord(RenderSurfaceBase* surface)
{
    delete Record(surface);
}

void GlesSetSurfaceFormat(RenderSurfaceBase* surface, std::uint32_t format)
{
    if (surface != nullptr)
        Record(surface)->format = format;
}

std::uint32_t GlesSurfaceFormat(const RenderSurfaceBase* surface)
{
    return surface == nullptr ? 0 : Record(surface)->format;
}

void GlesSetSurfaceFramebuffer(RenderSurfaceBase* surface, std::uint32_t framebuffer)
{
    if (surface != nullptr)
        Record(surface)->framebuffer = framebuffer;
}

std::uint32_t GlesSurfaceFramebuffer(const RenderSurfaceBase* surface)
{
    return surface == nullptr ? 0 : Record(surface)->framebuffer;
}

namespace
{
std::unordered_map<const void*, std::uint32_t>& ContextBackBuffers()
{
    static std::unordered_map<const void*, std::uint32_t> backBuffers;
    return backBuffers;
}
} // namespace

void GlesSetContextBackBuffer(const void* context, std::uint32_t framebuffer)
{
    if (framebuffer == 0)
        ContextBackBuffers().erase(context);
    else
        ContextBackBuffers()[context] = framebuffer;
}

std::uint32_t GlesContextBackBuffer(const void* context)
{
    const auto found = ContextBackBuffers().find(context);
    return found == ContextBackBuffers().end() ? 0 : found->second;
}

bool GlesSetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderSurfaceBase* target = color != nullptr ? color : depth;
    CallLayerGLES* layer = GlesCallLayerOfCurrentContext();
    if (target == nullptr || layer == nullptr)
        return false;
    layer->gl.glBindFramebuffer(GL_FRAMEBUFFER, GlesSurfaceFramebuffer(target));
    layer->gl.glViewport(0, 0, target->width, target->height);
    return true;
}

void GlesResetCachedState()
{
    CallLayerGLES* layer = GlesCallLayerOfCurrentContext();
    if (layer == nullptr)
        return;
    GLEntryPoints& gl = layer->gl;
    for (GLenum capability :
         {GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        gl.glDisable(capability);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlesClearColorTarget()
{
    CallLayerGLES* layer = GlesCallLayerOfCurrentContext();
    if (layer == nullptr)
        return;
    layer->gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    layer->gl.glClear(GL_COLOR_BUFFER_BIT);
}
