#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

#include "Runtime/GfxDevice/RenderSurface.h"

#include <GLES2/gl2.h>

#include <unordered_map>

namespace
{
// The back end's record: the device's head, then what the GL path keeps.
struct GlesRenderSurface
{
    RenderSurfaceBase base;
    std::uint32_t framebuffer = 0;
};

std::unordered_map<std::int32_t, GlesTextureIdEntry>& TextureIds()
{
    static std::unordered_map<std::int32_t, GlesTextureIdEntry> ids;
    return ids;
}

std::int32_t s_NextTextureId = 1;
} // namespace

std::int32_t GlesRegisterGlObject(std::int32_t textureId, std::uint32_t glName,
                                  std::uint32_t glTarget)
{
    if (glName == 0)
        return 0;
    if (textureId <= 0)
        textureId = s_NextTextureId++;
    TextureIds()[textureId] = GlesTextureIdEntry{glName, glTarget};
    return textureId;
}

const GlesTextureIdEntry* GlesLookupTextureId(std::int32_t textureId)
{
    auto found = TextureIds().find(textureId);
    return found == TextureIds().end() ? nullptr : &found->second;
}

void GlesDropTextureId(std::int32_t textureId)
{
    TextureIds().erase(textureId);
}

std::size_t GlesTextureIdCount()
{
    return TextureIds().size();
}

RenderSurfaceBase* GlesAllocRenderSurfaceRecord(bool color)
{
    GlesRenderSurface* surface = new GlesRenderSurface();
    surface->base.colorSurface = color;
    return &surface->base;
}

void GlesFreeRenderSurfaceRecord(RenderSurfaceBase* surface)
{
    // The head is the first member of the record.
    delete reinterpret_cast<GlesRenderSurface*>(surface);
}

void GlesSetSurfaceFramebuffer(RenderSurfaceBase* surface, std::uint32_t framebuffer)
{
    if (surface != nullptr)
        reinterpret_cast<GlesRenderSurface*>(surface)->framebuffer = framebuffer;
}

std::uint32_t GlesSurfaceFramebuffer(const RenderSurfaceBase* surface)
{
    return surface == nullptr ? 0 : reinterpret_cast<const GlesRenderSurface*>(surface)->framebuffer;
}

bool GlesSetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderSurfaceBase* target = color != nullptr ? color : depth;
    if (target == nullptr)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, GlesSurfaceFramebuffer(target));
    glViewport(0, 0, target->width, target->height);
    return true;
}

void GlesResetCachedState()
{
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlesClearColorTarget()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
