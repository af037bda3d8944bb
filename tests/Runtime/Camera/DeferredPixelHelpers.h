#pragma once

#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <cstdint>
#include <vector>

namespace DeferredPixelHelpers
{
// Every pass of the shader blends with the material's "_SrcBlend" and "_DstBlend", whose
// defaults are given.
inline void UseBlendProperties(SerializedShader& parsed, float source, float destination)
{
    auto property = [](const char* name, float value)
    {
        SerializedProperty p;
        p.m_Name = name;
        p.m_Type = 2;
        p.m_DefValue[0] = value;
        return p;
    };
    parsed.m_Props = {property("_SrcBlend", source), property("_DstBlend", destination)};
    for (SerializedPass& pass : parsed.m_SubShaders[0].m_Passes)
    {
        pass.m_State.rtBlend[0].srcBlend = {0.0f, PropertyIdForName("_SrcBlend")};
        pass.m_State.rtBlend[0].destBlend = {0.0f, PropertyIdForName("_DstBlend")};
    }
}

// The red channel of a render texture, bottom row first.
inline std::vector<int> RedChannelOf(CallLayerGLES& api, const RenderTexture& texture, int width, int height)
{
    const std::vector<std::uint8_t> texels =
        ReadTextureImage(api, FindTextureGLES(texture.GetTexID())->name, GL_TEXTURE_2D, width, height);
    std::vector<int> red;
    for (std::size_t i = 0; i < texels.size(); i += 4)
        red.push_back(texels[i]);
    return red;
}
// A created colour target of the size with a depth buffer; null when it could not be created.
inline RenderTexture* MakeTargetWithDepth(int width, int height)
{
    auto* target = static_cast<RenderTexture*>(
        ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    target->ResetToDefaults();
    target->SetWidth(width);
    target->SetHeight(height);
    target->SetDepthFormat(2);
    if (!target->Create())
    {
        DeleteObjectAndFree(target);
        return nullptr;
    }
    return target;
}

} // namespace DeferredPixelHelpers
