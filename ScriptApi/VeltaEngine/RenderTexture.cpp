#include "ScriptApi/VeltaEngine/RenderTexture.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/QualitySettings.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
} // namespace

Ref<RenderTexture> RenderTexture::Create(std::int32_t width, std::int32_t height, std::int32_t depth,
                                         RenderTextureFormat format)
{
    Ref<RenderTexture> texture = Quenix::New<RenderTexture>();
    InternalCall<"VeltaEngine.RenderTexture::Internal_CreateRenderTexture(VeltaEngine.RenderTexture)",
                 void(Self)>::Invoke(texture.Get());
    // Depth, format and sRGB are taken only before the device surfaces exist.
    texture->set_width(width);
    texture->set_height(height);
    texture->set_depth(depth);
    texture->set_format(format);
    InternalCall<"VeltaEngine.RenderTexture::Internal_SetSRGBReadWrite(VeltaEngine.RenderTexture,"
                 "System.Boolean)",
                 void(Self, bool)>::Invoke(texture.Get(),
                                           QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
    return texture;
}

Ref<RenderTexture> RenderTexture::GetTemporary(std::int32_t width, std::int32_t height,
                                               std::int32_t depthBuffer, RenderTextureFormat format,
                                               RenderTextureReadWrite readWrite,
                                               std::int32_t antiAliasing, VRTextureUsage vrUsage)
{
    Quenix::Object* texture =
        InternalCall<"VeltaEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
                     "VeltaEngine.RenderTextureFormat,VeltaEngine.RenderTextureReadWrite,System.Int32,"
                     "VeltaEngine.VRTextureUsage)",
                     Quenix::Object*(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, std::int32_t)>::
            Invoke(width, height, depthBuffer, static_cast<std::int32_t>(format),
                   static_cast<std::int32_t>(readWrite), antiAliasing, static_cast<std::int32_t>(vrUsage));
    return Ref<RenderTexture>(static_cast<RenderTexture*>(texture));
}

void RenderTexture::ReleaseTemporary(const Ref<RenderTexture>& temp)
{
    InternalCall<"VeltaEngine.RenderTexture::ReleaseTemporary(VeltaEngine.RenderTexture)",
                 void(Self)>::Invoke(temp.Get());
}

void RenderTexture::set_active(const Ref<RenderTexture>& value)
{
    InternalCall<"VeltaEngine.RenderTexture::set_active(VeltaEngine.RenderTexture)", void(Self)>::Invoke(
        value.Get());
}

std::int32_t RenderTexture::get_width()
{
    return InternalCall<"VeltaEngine.RenderTexture::Internal_GetWidth(VeltaEngine.RenderTexture)",
                        std::int32_t(Self)>::Invoke(this);
}

void RenderTexture::set_width(std::int32_t value)
{
    InternalCall<"VeltaEngine.RenderTexture::Internal_SetWidth(VeltaEngine.RenderTexture,System.Int32)",
                 void(Self, std::int32_t)>::Invoke(this, value);
}

std::int32_t RenderTexture::get_height()
{
    return InternalCall<"VeltaEngine.RenderTexture::Internal_GetHeight(VeltaEngine.RenderTexture)",
                        std::int32_t(Self)>::Invoke(this);
}

void RenderTexture::set_height(std::int32_t value)
{
    InternalCall<"VeltaEngine.RenderTexture::Internal_SetHeight(VeltaEngine.RenderTexture,System.Int32)",
                 void(Self, std::int32_t)>::Invoke(this, value);
}

void RenderTexture::set_depth(std::int32_t bits)
{
    InternalCall<"VeltaEngine.RenderTexture::set_depth(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, bits);
}

RenderTextureFormat RenderTexture::get_format()
{
    return static_cast<RenderTextureFormat>(
        InternalCall<"VeltaEngine.RenderTexture::get_format()", std::int32_t(Self)>::Invoke(this));
}

void RenderTexture::set_format(RenderTextureFormat value)
{
    InternalCall<"VeltaEngine.RenderTexture::set_format(VeltaEngine.RenderTextureFormat)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

void RenderTexture::DiscardContents()
{
    InternalCall<"VeltaEngine.RenderTexture::INTERNAL_CALL_DiscardContents(VeltaEngine.RenderTexture)",
                 void(Self)>::Invoke(this);
}

void RenderTexture::MarkRestoreExpected()
{
    InternalCall<"VeltaEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(VeltaEngine.RenderTexture)",
                 void(Self)>::Invoke(this);
}

RenderBuffer RenderTexture::get_colorBuffer()
{
    return InternalCall<"VeltaEngine.RenderTexture::GetColorBuffer(VeltaEngine.RenderBuffer&)",
                        void(Self, RenderBuffer*)>::Get(this);
}

RenderBuffer RenderTexture::get_depthBuffer()
{
    return InternalCall<"VeltaEngine.RenderTexture::GetDepthBuffer(VeltaEngine.RenderBuffer&)",
                        void(Self, RenderBuffer*)>::Get(this);
}

const Quenix::ClassInfo& RenderTexture::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<RenderTexture>("VeltaEngine", "RenderTexture");
    return info;
}

const Quenix::ClassInfo& RenderBuffer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<RenderBuffer>("VeltaEngine", "RenderBuffer");
    return info;
}
} // namespace VeltaEngine
