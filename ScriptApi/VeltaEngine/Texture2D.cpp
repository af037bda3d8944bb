#include "ScriptApi/VeltaEngine/Texture2D.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <algorithm>

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;

template <class T>
Quenix::Array<T> AsArray(const ObjectResult& result)
{
    return Quenix::Array<T>(Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(result.Get())));
}
} // namespace

void Texture2D::Internal_Create(Texture2D* self, std::int32_t width, std::int32_t height,
                                TextureFormat format, bool mipmaps, bool linear, void* nativeTexture)
{
    InternalCall<"VeltaEngine.Texture2D::Internal_Create(VeltaEngine.Texture2D,System.Int32,System.Int32,"
                 "VeltaEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)",
                 void(Self, std::int32_t, std::int32_t, std::int32_t, bool, bool, void*)>::
        Invoke(self, width, height, static_cast<std::int32_t>(format), mipmaps, linear, nativeTexture);
}

Ref<Texture2D> Texture2D::Create(std::int32_t width, std::int32_t height, TextureFormat format,
                                 bool mipmaps, bool linear)
{
    Ref<Texture2D> texture = Quenix::New<Texture2D>();
    Internal_Create(texture.Get(), width, height, format, mipmaps, linear, nullptr);
    return texture;
}

Ref<Texture2D> Texture2D::get_whiteTexture()
{
    Quenix::Object* white =
        InternalCall<"VeltaEngine.Texture2D::get_whiteTexture()", Quenix::Object*()>::Invoke();
    return Ref<Texture2D>(static_cast<Texture2D*>(white));
}

void Texture2D::SetPixel(std::int32_t x, std::int32_t y, const Color& color)
{
    Color local = color;
    InternalCall<"VeltaEngine.Texture2D::INTERNAL_CALL_SetPixel(VeltaEngine.Texture2D,System.Int32,"
                 "System.Int32,VeltaEngine.Color&)",
                 void(Self, std::int32_t, std::int32_t, Color*)>::Invoke(this, x, y, &local);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    return InternalCall<"VeltaEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(VeltaEngine.Texture2D,"
                        "System.Single,System.Single,VeltaEngine.Color&)",
                        void(Self, float, float, Color*)>::InvokeReturningValue(this, u, v);
}

void Texture2D::SetPixels(const Quenix::Array<Color>& colors, std::int32_t mipLevel)
{
    const std::int32_t width = MipExtent(get_width(), mipLevel);
    const std::int32_t height = MipExtent(get_height(), mipLevel);
    SetPixels(0, 0, width, height, colors, mipLevel);
}

void Texture2D::SetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth,
                          std::int32_t blockHeight, const Quenix::Array<Color>& colors,
                          std::int32_t mipLevel)
{
    InternalCall<"VeltaEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                 "VeltaEngine.Color[],System.Int32)",
                 void(Self, std::int32_t, std::int32_t, std::int32_t, std::int32_t, Self, std::int32_t)>::
        Invoke(this, x, y, blockWidth, blockHeight, colors.Get(), mipLevel);
}

// Packed colours are written straight into the level; reading them goes through the float
// pixels.
void Texture2D::SetPixels32(const Quenix::Array<Color32>& colors, std::int32_t mipLevel)
{
    if (colors.IsNull())
        Quenix::Throw<System::NullReferenceException>();
    InternalCall<"VeltaEngine.Texture2D::SetPixels32(VeltaEngine.Color32[],System.Int32)",
                 void(Self, Self, std::int32_t)>::Invoke(this, colors.Get(), mipLevel);
}

Quenix::Array<Color32> Texture2D::GetPixels32(std::int32_t mipLevel)
{
    const Quenix::Array<Color> wide = GetPixels(mipLevel);
    if (wide.IsNull())
        return Quenix::Array<Color32>();
    Quenix::Array<Color32> packed = Quenix::Array<Color32>::New(wide.Length());
    auto toByte = [](float value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (std::int32_t i = 0; i < wide.Length(); ++i)
        packed[i] = Color32(toByte(wide[i].r), toByte(wide[i].g), toByte(wide[i].b), toByte(wide[i].a));
    return packed;
}

Quenix::Array<Color> Texture2D::GetPixels(std::int32_t mipLevel)
{
    const std::int32_t width = MipExtent(get_width(), mipLevel);
    const std::int32_t height = MipExtent(get_height(), mipLevel);
    return GetPixels(0, 0, width, height, mipLevel);
}

Quenix::Array<Color> Texture2D::GetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth,
                                          std::int32_t blockHeight, std::int32_t mipLevel)
{
    return AsArray<Color>(
        InternalCall<"VeltaEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,"
                     "System.Int32,System.Int32)",
                     ObjectResult(Self, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t)>::Invoke(this, x, y, blockWidth, blockHeight, mipLevel));
}

bool Texture2D::LoadImage(const Quenix::Array<std::uint8_t>& data, bool markNonReadable)
{
    return InternalCall<"VeltaEngine.Texture2D::LoadImage(System.Byte[],System.Boolean)",
                        bool(Self, Self, bool)>::Invoke(this, data.Get(), markNonReadable);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    InternalCall<"VeltaEngine.Texture2D::Apply(System.Boolean,System.Boolean)",
                 void(Self, bool, bool)>::Invoke(this, updateMipmaps, makeNoLongerReadable);
}

Quenix::Array<std::uint8_t> Texture2D::EncodeToPNG()
{
    return AsArray<std::uint8_t>(
        InternalCall<"VeltaEngine.Texture2D::EncodeToPNG()", ObjectResult(Self)>::Invoke(this));
}

const Quenix::ClassInfo& Texture2D::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Texture2D>("VeltaEngine", "Texture2D");
    return info;
}
} // namespace VeltaEngine
