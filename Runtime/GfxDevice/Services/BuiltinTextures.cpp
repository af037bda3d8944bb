#include "Runtime/GfxDevice/Services/BuiltinTextures.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/CubemapArray.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture2DArray.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kHideFlagsBuiltin2D = 125;
constexpr std::uint32_t kHideFlagsBuiltinOther = 61;
constexpr int kDimensionCount = 7;
constexpr int kDeviceBuiltinTextureCount = 21;

constexpr int kWrapClamp = 1;
constexpr int kFilterPoint = 0;

struct BuiltinTextureSet
{
    // Instance ids, in creation order; a texture destroyed with the other objects at shutdown
    // is skipped.
    std::vector<std::int32_t> textures;
    TextureID defaults[kDimensionCount] = {};
    TextureEnvironment defaultTexEnvs[kDimensionCount];
};

BuiltinTextureSet* s_Set = nullptr;

// The xorshift state of the random rotations; it carries on from one creation to the next.
struct XorShift128
{
    std::uint32_t x = 0;
    std::uint32_t y = 1;
    std::uint32_t z = 0x6c078966u;
    std::uint32_t w = 0x714acb3fu;

    std::uint32_t Next()
    {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

XorShift128 s_RotationRandom;

// The object of the id while it exists; never loads anything.
Object* FindLiveObject(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceId) : nullptr;
}

std::uint8_t UnitToByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void StoreWord(std::uint8_t* pixel, std::uint32_t word)
{
    pixel[0] = static_cast<std::uint8_t>(word);
    pixel[1] = static_cast<std::uint8_t>(word >> 8);
    pixel[2] = static_cast<std::uint8_t>(word >> 16);
    pixel[3] = static_cast<std::uint8_t>(word >> 24);
}

template <std::uint32_t Word>
void FillWord(Texture2D&, std::uint8_t* pixel, int, int, int, int)
{
    StoreWord(pixel, Word);
}

void RandomRotationPixel(Texture2D&, std::uint8_t* pixel, int, int, int, int)
{
    const std::uint32_t value = s_RotationRandom.Next();
    const float angle = static_cast<float>(value & 0x7fffffu) * 1.192093e-7f * 6.2831855f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    pixel[0] = UnitToByte(c * 0.5f + 0.5f);
    pixel[1] = UnitToByte(0.5f - s * 0.5f);
    pixel[2] = UnitToByte(s * 0.5f + 0.5f);
    pixel[3] = pixel[0];
}

void GrayscaleRampPixel(Texture2D&, std::uint8_t* pixel, int x, int, int, int)
{
    const auto value = static_cast<std::uint8_t>(x);
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;
}

void HaloPixel(Texture2D&, std::uint8_t* pixel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const float u = (static_cast<float>(x - halfWidth) + 0.5f) / static_cast<float>(halfWidth);
    const float v = (static_cast<float>(y - halfHeight) + 0.5f) / static_cast<float>(halfHeight);
    pixel[0] = static_cast<std::uint8_t>((1.0f - std::min(u * u + v * v, 1.0f)) * 255.0f + 0.5f);
}

float Attenuation(int x, int width)
{
    if (x == width - 1)
        return 0.0f;
    const float t = static_cast<float>(x) / static_cast<float>(width);
    constexpr float kFadeStart = 0.64000005f;
    const float a = 1.0f / (25.0f * t + 1.0f);
    if (t < kFadeStart)
        return a;
    if (t <= 1.0f)
        return a * (1.0f - (t - kFadeStart) / 0.35999995f);
    return 0.0f;
}

void AttenuationPixel8(Texture2D&, std::uint8_t* pixel, int x, int, int width, int)
{
    pixel[0] = static_cast<std::uint8_t>(Attenuation(x, width) * 255.0f + 0.5f);
}

void AttenuationPixel16(Texture2D&, std::uint16_t* pixel, int x, int, int width, int)
{
    pixel[0] = static_cast<std::uint16_t>(Attenuation(x, width) * 65535.0f + 0.5f);
}

float LinearToSrgb(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return v * 12.92f;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 0.4166667f) - 0.055f;
    return 1.0f;
}

float NHxRoughness(int x, int y, int width, int height)
{
    const float b = std::pow(static_cast<float>(x) / static_cast<float>(width - 1), 0.25f);
    const float r = static_cast<float>(y) / (static_cast<float>(height) - 0.5f);
    float p = std::log2((1.0f - r) * 0.968f + 0.03f);
    p = (10.0f / p) * (10.0f / p) * 0.25f;
    float v = std::pow(b, p) * ((p + 2.0f) / 6.2831855f) / 445.72195f;
    v = LinearToSrgb(std::clamp(v, 0.0f, 1.0f));
    if (x == width - 1 && r <= 0.05f)
        v *= r / 0.05f;
    return v;
}

void NHxRoughnessPixel8(Texture2D&, std::uint8_t* pixel, int x, int y, int width, int height)
{
    pixel[0] = static_cast<std::uint8_t>(NHxRoughness(x, y, width, height) * 255.0f + 0.5f);
}

void NHxRoughnessPixel16(Texture2D&, std::uint16_t* pixel, int x, int y, int width, int height)
{
    pixel[0] = static_cast<std::uint16_t>(NHxRoughness(x, y, width, height) * 65535.0f + 0.5f);
}

// A hidden, named texture object of the class, or null when the class cannot be made.
template <class T>
T* ProduceBuiltin(const char* name, std::uint32_t hideFlags, int colorSpace)
{
    if (GetGfxDevicePointer() == nullptr || s_Set == nullptr)
        return nullptr;
    Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    T* texture = static_cast<T*>(object);
    texture->ResetToDefaults();
    texture->SetHideFlags(hideFlags);
    texture->SetStoredColorSpaceNoReapply(colorSpace);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    return texture;
}

// Keeps the texture in the set, or destroys it when its storage could not be made.
template <class T>
T* Keep(T* texture, bool stored)
{
    if (texture == nullptr)
        return nullptr;
    if (!stored)
    {
        DeleteObjectAndFree(texture);
        return nullptr;
    }
    s_Set->textures.push_back(texture->GetInstanceID());
    return texture;
}

void ClampAndReapply(Texture* texture)
{
    if (texture == nullptr)
        return;
    texture->GetSettings().m_WrapMode = kWrapClamp;
    texture->ReapplySamplerSettings();
}

template <class Pixel, class Function>
Texture2D* CreateFilled2D(const char* name, int width, int height, int format, Function pixels,
                          int colorSpace, bool mipmaps)
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return nullptr;
    Texture2D* texture = ProduceBuiltin<Texture2D>(name, kHideFlagsBuiltin2D, colorSpace);
    if (texture == nullptr)
        return nullptr;
    const std::uint32_t flags = mipmaps ? Texture2D::kStorageMipmaps : 0u;
    if (!texture->InitStorage(width, height, format, flags, 1, -1))
        return Keep(texture, false);
    texture->UnshareImageData();
    auto* data = reinterpret_cast<Pixel*>(texture->GetImageData()->Data());
    const std::size_t stride =
        static_cast<std::size_t>(TextureFormatBytesPerPixel(static_cast<TextureFormat>(format))) /
        sizeof(Pixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels(*texture, data + (static_cast<std::size_t>(y) * width + x) * stride, x, y, width,
                   height);
    if (mipmaps)
        texture->ApplyAndUpload();
    else
        texture->Upload();
    return Keep(texture, true);
}

// RGBA32 texels of one value through a one-buffer texture's CPU copy.
void FillWords(std::uint8_t* data, std::size_t count, std::uint32_t pixel)
{
    for (std::size_t i = 0; i < count; ++i)
        StoreWord(data + i * 4, pixel);
}

template <class T>
T* CreateUniformVolume(const char* name, int depth, std::uint32_t pixel)
{
    T* texture = ProduceBuiltin<T>(name, kHideFlagsBuiltinOther, 1);
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitStorage(1, 1, 1, kBuiltinFormatRGBA32, false))
        return Keep(texture, false);
    FillWords(texture->GetData(), static_cast<std::size_t>(depth), pixel);
    texture->Apply(false);
    return Keep(texture, true);
}

std::array<std::uint8_t, 256> DitherLayers()
{
    static constexpr int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    std::array<std::uint8_t, 256> layers{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            layers[16 * i + j] = kThresholds[j] < i ? 255 : 0;
            layers[16 * (15 - i) + j] = kThresholds[j] >= i ? 255 : 0;
        }
    return layers;
}

TextureID IdOf(const char* name)
{
    const Texture* texture = FindBuiltinTexture(name);
    return texture != nullptr ? texture->TextureIdOf() : 0;
}

void SetDefault(int dimension, const char* name)
{
    s_Set->defaults[dimension] = IdOf(name);
}

const TextureEnvironment& EmptyTexEnv()
{
    static const TextureEnvironment empty;
    return empty;
}

void CreateRamps(bool hasR16)
{
    ClampAndReapply(CreateBuiltinTexture2D("VeltaGrayscaleRamp", 256, 2, kBuiltinFormatRGBA32,
                                           GrayscaleRampPixel, 0, false));
    ClampAndReapply(
        CreateBuiltinTexture2D("VeltaHalo", 64, 64, kBuiltinFormatAlpha8, HaloPixel, 0, false));
    ClampAndReapply(hasR16 ? CreateBuiltinTexture2D16("VeltaAttenuation", 1024, 1,
                                                      AttenuationPixel16, 0, false)
                           : CreateBuiltinTexture2D("VeltaAttenuation", 1024, 1,
                                                    kBuiltinFormatAlpha8, AttenuationPixel8, 0,
                                                    false));
}

void CreateSpecularLookup(bool hasR16)
{
    ClampAndReapply(hasR16 ? CreateBuiltinTexture2D16("VeltaNHxRoughness", 256, 64,
                                                      NHxRoughnessPixel16, 0, false)
                           : CreateBuiltinTexture2D("VeltaNHxRoughness", 256, 64,
                                                    kBuiltinFormatAlpha8, NHxRoughnessPixel8, 0,
                                                    false));
}

void CreateDimensionDefaults(const GraphicsCaps& caps)
{
    CreateBuiltinTexture2D("VeltaDefault2D", 16, 16, kBuiltinFormatRGBA32, FillWord<0x80808080u>, 1,
                           false);
    SetDefault(kTexDim2D, "VeltaDefault2D");
    if (caps.has3DTextures)
        CreateUniformVolume<Texture3D>("VeltaDefault3D", 1, 0x80808080u);
    if (caps.has2DArrayTextures)
        CreateUniformVolume<Texture2DArray>("VeltaDefault2DArray", 1, 0x80808080u);
    if (caps.hasCubeArrayTextures)
        CreateUniformVolume<CubemapArray>("VeltaDefaultCubeArray", 6, 0x80808080u);
    CreateBuiltinCubemap("VeltaDefaultCube", 0x80808080u);
    SetDefault(kTexDim3D, "VeltaDefault3D");
    SetDefault(kTexDim2DArray, "VeltaDefault2DArray");
    SetDefault(kTexDimCubeArray, "VeltaDefaultCubeArray");
    SetDefault(kTexDimCube, "VeltaDefaultCube");
    for (int dimension = 0; dimension < kDimensionCount; ++dimension)
    {
        TextureEnvironment& texEnv = s_Set->defaultTexEnvs[dimension];
        texEnv.textureID = s_Set->defaults[dimension];
        texEnv.dimension = static_cast<TextureDimension>(dimension);
    }
}
} // namespace

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                  BuiltinPixelFunction pixels, int colorSpace, bool mipmaps)
{
    return CreateFilled2D<std::uint8_t>(name, width, height, format, pixels, colorSpace, mipmaps);
}

Texture2D* CreateBuiltinTexture2D16(const char* name, int width, int height,
                                    BuiltinPixelFunction16 pixels, int colorSpace, bool mipmaps)
{
    return CreateFilled2D<std::uint16_t>(name, width, height, kBuiltinFormatR16, pixels,
                                         colorSpace, mipmaps);
}

Cubemap* CreateBuiltinCubemap(const char* name, std::uint32_t pixel)
{
    Cubemap* cube = ProduceBuiltin<Cubemap>(name, kHideFlagsBuiltinOther, 1);
    if (cube == nullptr)
        return nullptr;
    if (!cube->InitStorage(1, 1, kBuiltinFormatRGBA32, 0, 6, 1))
        return Keep(cube, false);
    cube->UnshareImageData();
    FillWords(cube->GetImageData()->Data(), 6, pixel);
    cube->GetSettings().m_WrapMode = kWrapClamp;
    cube->Upload();
    return Keep(cube, true);
}

void CreateDitherMaskTextures()
{
    const std::array<std::uint8_t, 256> layers = DitherLayers();
    Texture2D* mask2D = ProduceBuiltin<Texture2D>("VeltaDitherMask2D", kHideFlagsBuiltinOther, 0);
    if (mask2D == nullptr)
        return;
    if (!mask2D->InitStorage(4, 64, kBuiltinFormatAlpha8, 0, 1, 1))
    {
        Keep(mask2D, false);
        return;
    }
    mask2D->UnshareImageData();
    std::memcpy(mask2D->GetImageData()->Data(), layers.data(), layers.size());
    mask2D->GetSettings().m_FilterMode = kFilterPoint;
    mask2D->Upload();
    Keep(mask2D, true);
    if (!GetGraphicsCaps().has3DTextures)
        return;
    Texture3D* mask3D = ProduceBuiltin<Texture3D>("VeltaDitherMask3D", kHideFlagsBuiltinOther, 0);
    if (mask3D == nullptr)
        return;
    if (!mask3D->InitStorage(4, 4, 16, kBuiltinFormatAlpha8, false))
    {
        Keep(mask3D, false);
        return;
    }
    std::memcpy(mask3D->GetData(), layers.data(), layers.size());
    mask3D->Apply(false);
    Keep(mask3D, true);
}

bool InitializeBuiltinTextures()
{
    if (s_Set != nullptr)
        return true;
    if (GetGfxDevicePointer() == nullptr || Texture2D::s_TypeRecord.factory == nullptr)
        return false;
    s_Set = new BuiltinTextureSet();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool hasR16 = caps.SupportsTextureFormat(kBuiltinFormatR16);

    CreateBuiltinTexture2D("VeltaNormalMap", 4, 4, kBuiltinFormatRGBA32, FillWord<0x7fff7f7fu>, 0,
                           false);
    CreateBuiltinTexture2D("VeltaWhite", 4, 4, kBuiltinFormatRGBA32, FillWord<0xffffffffu>, 1,
                           false);
    CreateBuiltinTexture2D("VeltaBlack", 4, 4, kBuiltinFormatRGBA32, FillWord<0u>, 1, false);
    CreateBuiltinTexture2D("VeltaRandomRotation", 16, 16, kBuiltinFormatRGBA32, RandomRotationPixel,
                           0, false);
    CreateBuiltinTexture2D("VeltaRed", 4, 4, kBuiltinFormatRGBA32, FillWord<0x000000ffu>, 1, true);
    CreateBuiltinTexture2D("VeltaGrey", 4, 4, kBuiltinFormatRGBA32, FillWord<0x7f7f7f7fu>, 1,
                           false);
    CreateRamps(hasR16);
    CreateBuiltinCubemap("VeltaBlackCube", 0);
    CreateDimensionDefaults(caps);
    CreateDitherMaskTextures();
    CreateSpecularLookup(hasR16);
    s_Set->defaults[kTexDimAny] = s_Set->defaults[kTexDim2D];
    s_Set->defaultTexEnvs[kTexDimAny].textureID = s_Set->defaults[kTexDim2D];
    AssignDeviceBuiltinTextures();
    return true;
}

void ReleaseBuiltinTextures()
{
    if (s_Set != nullptr)
        for (std::int32_t instanceId : s_Set->textures)
            DeleteObjectAndFree(FindLiveObject(instanceId));
    delete s_Set;
    s_Set = nullptr;
    s_RotationRandom = XorShift128();
}

bool AreBuiltinTexturesInitialized()
{
    return s_Set != nullptr;
}

Texture* FindBuiltinTexture(const char* name)
{
    if (s_Set == nullptr || name == nullptr)
        return nullptr;
    for (std::int32_t instanceId : s_Set->textures)
    {
        auto* texture = static_cast<Texture*>(FindLiveObject(instanceId));
        if (texture != nullptr && std::strcmp(texture->GetName(), name) == 0)
            return texture;
    }
    return nullptr;
}

Texture2D* GetBuiltinWhiteTexture()
{
    return static_cast<Texture2D*>(FindBuiltinTexture("VeltaWhite"));
}

Texture2D* GetBuiltinBlackTexture()
{
    return static_cast<Texture2D*>(FindBuiltinTexture("VeltaBlack"));
}

Texture2D* GetBuiltinAttenuationTexture()
{
    return static_cast<Texture2D*>(FindBuiltinTexture("VeltaAttenuation"));
}

Texture2D* GetBuiltinHaloTexture()
{
    return static_cast<Texture2D*>(FindBuiltinTexture("VeltaHalo"));
}

Cubemap* GetBuiltinBlackCubeTexture()
{
    return static_cast<Cubemap*>(FindBuiltinTexture("VeltaBlackCube"));
}

TextureID GetBuiltinBlackTextureId()
{
    return IdOf("VeltaBlack");
}

TextureID GetBuiltinBlackCubeTextureId()
{
    return IdOf("VeltaBlackCube");
}

TextureID GetDefaultTextureIdForDimension(int dimension)
{
    if (s_Set == nullptr || dimension < 0 || dimension >= kDimensionCount)
        return 0;
    return s_Set->defaults[dimension];
}

const TextureEnvironment& GetDefaultTexEnv(int dimension)
{
    if (s_Set == nullptr || dimension < 0 || dimension >= kDimensionCount)
        return EmptyTexEnv();
    return s_Set->defaultTexEnvs[dimension];
}

void AssignDeviceBuiltinTextures()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || s_Set == nullptr)
        return;
    static constexpr const char* kDefaults[kDeviceBuiltinTextureCount] = {
        "VeltaWhite",          "VeltaBlack",        "VeltaRed",
        "VeltaGrey",           "VeltaGrey",         "VeltaGrayscaleRamp",
        "VeltaGrayscaleRamp",  "VeltaNormalMap",    "VeltaBlackCube",
        "VeltaBlack",          "VeltaBlack",        "VeltaBlack",
        "VeltaWhite",          "VeltaBlack",        "VeltaBlack",
        "VeltaBlack",          "VeltaDitherMask3D", "VeltaDitherMask2D",
        "VeltaRandomRotation", "VeltaNHxRoughness", "VeltaBlackCube",
    };
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (int k = 0; k < kDeviceBuiltinTextureCount; ++k)
    {
        TextureEnvironment texEnv;
        if (const Texture* texture = FindBuiltinTexture(kDefaults[k]))
        {
            texEnv.textureID = texture->TextureIdOf();
            texEnv.dimension = static_cast<TextureDimension>(texture->TextureDimension());
        }
        values.SetTexEnvParam(k, texEnv);
    }
}
