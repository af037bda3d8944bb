#include "ScriptApi/VeltaEngine/Texture3D.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
} // namespace

Ref<Texture3D> Texture3D::Create(std::int32_t width, std::int32_t height, std::int32_t depth,
                                 TextureFormat format, bool mipmaps)
{
    Ref<Texture3D> texture = Quenix::New<Texture3D>();
    InternalCall<"VeltaEngine.Texture3D::Internal_Create(VeltaEngine.Texture3D,System.Int32,System.Int32,"
                 "System.Int32,VeltaEngine.TextureFormat,System.Boolean)",
                 void(Self, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool)>::
        Invoke(texture.Get(), width, height, depth, static_cast<std::int32_t>(format), mipmaps);
    return texture;
}

void Texture3D::SetPixels(const Quenix::Array<Color>& colors, std::int32_t mipLevel)
{
    InternalCall<"VeltaEngine.Texture3D::SetPixels(VeltaEngine.Color[],System.Int32)",
                 bool(Self, Self, std::int32_t)>::Invoke(this, colors.Get(), mipLevel);
}

void Texture3D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    InternalCall<"VeltaEngine.Texture3D::Apply(System.Boolean,System.Boolean)",
                 void(Self, bool, bool)>::Invoke(this, updateMipmaps, makeNoLongerReadable);
}

const Quenix::ClassInfo& Texture3D::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Texture3D>("VeltaEngine", "Texture3D");
    return info;
}
} // namespace VeltaEngine
