#include "ScriptApi/VeltaEngine/Texture.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;

namespace
{
using Self = Quenix::Object*;
} // namespace

std::int32_t Texture::get_width()
{
    return InternalCall<"VeltaEngine.Texture::Internal_GetWidth(VeltaEngine.Texture)",
                        std::int32_t(Self)>::Invoke(this);
}

std::int32_t Texture::get_height()
{
    return InternalCall<"VeltaEngine.Texture::Internal_GetHeight(VeltaEngine.Texture)",
                        std::int32_t(Self)>::Invoke(this);
}

void Texture::set_width(std::int32_t)
{
    Quenix::Throw<System::Exception>("Texture width can not be set; create a new texture instead."_qs);
}

void Texture::set_height(std::int32_t)
{
    Quenix::Throw<System::Exception>("Texture height can not be set; create a new texture instead."_qs);
}

void Texture::set_filterMode(FilterMode value)
{
    InternalCall<"VeltaEngine.Texture::set_filterMode(VeltaEngine.FilterMode)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

void Texture::set_anisoLevel(std::int32_t value)
{
    InternalCall<"VeltaEngine.Texture::set_anisoLevel(System.Int32)", void(Self, std::int32_t)>::Invoke(
        this, value);
}

TextureWrapMode Texture::get_wrapMode()
{
    return static_cast<TextureWrapMode>(
        InternalCall<"VeltaEngine.Texture::get_wrapMode()", std::int32_t(Self)>::Invoke(this));
}

void Texture::set_wrapMode(TextureWrapMode value)
{
    InternalCall<"VeltaEngine.Texture::set_wrapMode(VeltaEngine.TextureWrapMode)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

Vector2 Texture::get_texelSize()
{
    return InternalCall<"VeltaEngine.Texture::INTERNAL_get_texelSize(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::Get(this);
}

std::int32_t Texture::MipExtent(std::int32_t extent, std::int32_t mip)
{
    const std::int32_t shifted = extent >> (static_cast<std::uint32_t>(mip) & 31u);
    return shifted < 1 ? 1 : shifted;
}

const Quenix::ClassInfo& Texture::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Texture>("VeltaEngine", "Texture");
    return info;
}
} // namespace VeltaEngine
