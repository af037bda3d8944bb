#include "Runtime/GfxDevice/Services/BuiltinTextures.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kHideFlagsBuiltin2D = 125;
constexpr std::uint32_t kHideFlagsBuiltinOther = 61;
constexpr int kDimensionCount = 7;
constexpr int kDeviceBuiltinTextureCount = 21;

struct BuiltinTextureSet
{
    std::vector<std::unique_ptr<BuiltinTexture>> textures;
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

void StoreR16(std::uint8_t* pixel, std::uint16_t value)
{
    pixel[0] = static_cast<std::uint8_t>(value);
    pixel[1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::uint32_t Word>
void FillWord(std::uint8_t* pixel, int, int, int, int)
{
    StoreWord(pixel, Word);
}

void RandomRotationPixel(std::uint8_t* pixel, int, int, int, int)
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

void GrayscaleRampPixel(std::uint8_t* pixel, int x, int, int, int)
{
    const auto value = static_cast<std::uint8_t>(x);
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;
}

void HaloPixel(std::uint8_t* pixel, int x, int y, int width, int height)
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

void AttenuationPixel8(std::uint8_t* pixel, int x, int, int width, int)
{
    pixel[0] = static_cast<std::uint8_t>(Attenuation(x, width) * 255.0f + 0.5f);
}

void AttenuationPixel16(std::uint8_t* pixel, int x, int, int width, int)
{
    StoreR16(pixel, static_cast<std::uint16_t>(Attenuation(x, width) * 65535.0f + 0.5f));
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

void NHxRoughnessPixel8(std::uint8_t* pixel, int x, int y, int width, int height)
{
    pixel[0] = static_cast<std::uint8_t>(NHxRoughness(x, y, width, height) * 255.0f + 0.5f);
}

void NHxRoughnessPixel16(std::uint8_t* pixel, int x, int y, int width, int height)
{
    StoreR16(pixel,
             static_cast<std::uint16_t>(NHxRoughness(x, y, width, height) * 65535.0f + 0.5f));
}

int PixelSize(int format)
{
    switch (format)
    {
    case kBuiltinFormatAlpha8:
        return 1;
    case kBuiltinFormatR16:
        return 2;
    default:
        return 4;
    }
}

// Appends a box-filtered chain of smaller levels after the top level.
int AppendMipChain(dynamic_array<std::uint8_t>& pixels, int width, int height, int pixelSize)
{
    int levels = 1;
    std::size_t levelStart = 0;
    while (width > 1 || height > 1)
    {
        const int nextWidth = std::max(1, width / 2);
        const int nextHeight = std::max(1, height / 2);
        const std::size_t nextStart = pixels.size();
        pixels.Resize(nextStart + static_cast<std::size_t>(nextWidth) * nextHeight * pixelSize);
        for (int y = 0; y < nextHeight; ++y)
            for (int x = 0; x < nextWidth; ++x)
                for (int c = 0; c < pixelSize; ++c)
                {
                    unsigned sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                        {
                            const int sx = std::min(width - 1, x * 2 + dx);
                            const int sy = std::min(height - 1, y * 2 + dy);
                            sum +=
                                pixels[levelStart +
                                       (static_cast<std::size_t>(sy) * width + sx) * pixelSize + c];
                        }
                    pixels[nextStart + (static_cast<std::size_t>(y) * nextWidth + x) * pixelSize +
                           c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        levelStart = nextStart;
        width = nextWidth;
        height = nextHeight;
        ++levels;
    }
    return levels;
}

void ApplySampler(GfxDevice& device, const BuiltinTexture& texture)
{
    GfxSamplerSettings settings;
    settings.filterMode = texture.pointFilter ? 0 : 1;
    settings.anisoLevel = 0;
    const int wrap = texture.wrapClamp ? 1 : 0;
    settings.wrapU = settings.wrapV = settings.wrapW = wrap;
    device.ApplySamplerSettings(texture.textureID, texture.dimension, settings);
}

void Upload(GfxDevice& device, BuiltinTexture& texture)
{
    texture.textureID = device.AllocateTextureId();
    TextureUploadDesc upload;
    upload.data = texture.pixels.data();
    upload.dataSize = static_cast<std::uint32_t>(texture.pixels.size());
    upload.width = texture.width;
    upload.height = texture.height;
    upload.depth = texture.depth;
    upload.format = texture.format;
    upload.mipCount = texture.mipCount;
    upload.colorSpace = texture.colorSpace;
    switch (texture.dimension)
    {
    case kTexDim3D:
        device.LoadTexture3DLevels(texture.textureID, upload);
        break;
    case kTexDimCube:
        device.LoadTextureCubeFaces(texture.textureID, upload);
        break;
    case kTexDim2DArray:
        device.LoadTexture2DArrayLevels(texture.textureID, upload);
        break;
    case kTexDimCubeArray:
        device.LoadTextureCubeArrayLevels(texture.textureID, upload);
        break;
    default:
        device.LoadTexture2DLevels(texture.textureID, upload);
        break;
    }
    ApplySampler(device, texture);
}

BuiltinTexture& AddTexture(const char* name, TextureDimension dimension, int width, int height,
                           int depth, int format, int colorSpace, std::uint32_t hideFlags)
{
    auto texture = std::make_unique<BuiltinTexture>();
    texture->name = name;
    texture->dimension = dimension;
    texture->width = width;
    texture->height = height;
    texture->depth = depth;
    texture->format = format;
    texture->colorSpace = colorSpace;
    texture->hideFlags = hideFlags;
    texture->pixels = dynamic_array<std::uint8_t>(kMemTexture);
    s_Set->textures.push_back(std::move(texture));
    return *s_Set->textures.back();
}

// A texture of uniform RGBA32 pixels of every face or slice.
BuiltinTexture* CreateUniformTexture(const char* name, TextureDimension dimension, int depth,
                                     std::uint32_t pixel, bool clamp)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || s_Set == nullptr)
        return nullptr;
    BuiltinTexture& texture =
        AddTexture(name, dimension, 1, 1, depth, kBuiltinFormatRGBA32, 1, kHideFlagsBuiltinOther);
    texture.wrapClamp = clamp;
    texture.pixels.Resize(static_cast<std::size_t>(depth) * 4);
    for (int i = 0; i < depth; ++i)
        StoreWord(texture.pixels.data() + i * 4, pixel);
    Upload(*device, texture);
    return &texture;
}

BuiltinTexture* CreateClamped2D(const char* name, int width, int height, int format,
                                BuiltinPixelFunction pixels)
{
    BuiltinTexture* texture = CreateBuiltinTexture2D(name, width, height, format, pixels, 0, false);
    if (texture != nullptr)
    {
        texture->wrapClamp = true;
        ApplySampler(*GetGfxDevicePointer(), *texture);
    }
    return texture;
}

void CreateDitherMaskTextures(bool has3D)
{
    GfxDevice& device = *GetGfxDevicePointer();
    static constexpr int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    std::uint8_t layers[256];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            layers[16 * i + j] = kThresholds[j] < i ? 255 : 0;
            layers[16 * (15 - i) + j] = kThresholds[j] >= i ? 255 : 0;
        }
    BuiltinTexture& mask2D = AddTexture("VeltaDitherMask2D", kTexDim2D, 4, 64, 1,
                                        kBuiltinFormatAlpha8, 0, kHideFlagsBuiltinOther);
    mask2D.pointFilter = true;
    mask2D.pixels.Resize(256);
    std::memcpy(mask2D.pixels.data(), layers, 256);
    Upload(device, mask2D);
    if (!has3D)
        return;
    BuiltinTexture& mask3D = AddTexture("VeltaDitherMask3D", kTexDim3D, 4, 4, 16,
                                        kBuiltinFormatAlpha8, 0, kHideFlagsBuiltinOther);
    mask3D.pixels.Resize(256);
    std::memcpy(mask3D.pixels.data(), layers, 256);
    Upload(device, mask3D);
}

TextureID IdOf(const char* name)
{
    const BuiltinTexture* texture = FindBuiltinTexture(name);
    return texture != nullptr ? texture->textureID : 0;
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
} // namespace

BuiltinTexture* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                       BuiltinPixelFunction pixels, int colorSpace, bool mipmaps)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || s_Set == nullptr || width <= 0 || height <= 0 || pixels == nullptr)
        return nullptr;
    BuiltinTexture& texture =
        AddTexture(name, kTexDim2D, width, height, 1, format, colorSpace, kHideFlagsBuiltin2D);
    const int pixelSize = PixelSize(format);
    texture.pixels.Resize(static_cast<std::size_t>(width) * height * pixelSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels(texture.pixels.data() + (static_cast<std::size_t>(y) * width + x) * pixelSize, x,
                   y, width, height);
    if (mipmaps)
        texture.mipCount = AppendMipChain(texture.pixels, width, height, pixelSize);
    Upload(*device, texture);
    return &texture;
}

BuiltinTexture* CreateBuiltinCubemap(const char* name, std::uint32_t pixel)
{
    return CreateUniformTexture(name, kTexDimCube, 6, pixel, true);
}

bool InitializeBuiltinTextures()
{
    if (s_Set != nullptr)
        return true;
    if (GetGfxDevicePointer() == nullptr)
        return false;
    s_Set = new BuiltinTextureSet();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool hasR16 = caps.SupportsTextureFormat(kBuiltinFormatR16);
    const int rampFormat = hasR16 ? kBuiltinFormatR16 : kBuiltinFormatAlpha8;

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
    CreateClamped2D("VeltaGrayscaleRamp", 256, 2, kBuiltinFormatRGBA32, GrayscaleRampPixel);
    CreateClamped2D("VeltaHalo", 64, 64, kBuiltinFormatAlpha8, HaloPixel);
    CreateClamped2D("VeltaAttenuation", 1024, 1, rampFormat,
                    hasR16 ? AttenuationPixel16 : AttenuationPixel8);
    CreateBuiltinCubemap("VeltaBlackCube", 0);
    CreateBuiltinTexture2D("VeltaDefault2D", 16, 16, kBuiltinFormatRGBA32, FillWord<0x80808080u>, 1,
                           false);
    SetDefault(kTexDim2D, "VeltaDefault2D");
    if (caps.has3DTextures)
        CreateUniformTexture("VeltaDefault3D", kTexDim3D, 1, 0x80808080u, false);
    if (caps.has2DArrayTextures)
        CreateUniformTexture("VeltaDefault2DArray", kTexDim2DArray, 1, 0x80808080u, false);
    if (caps.hasCubeArrayTextures)
        CreateUniformTexture("VeltaDefaultCubeArray", kTexDimCubeArray, 6, 0x80808080u, false);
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
    CreateDitherMaskTextures(caps.has3DTextures);
    CreateClamped2D("VeltaNHxRoughness", 256, 64, rampFormat,
                    hasR16 ? NHxRoughnessPixel16 : NHxRoughnessPixel8);
    s_Set->defaults[kTexDimAny] = s_Set->defaults[kTexDim2D];
    s_Set->defaultTexEnvs[kTexDimAny].textureID = s_Set->defaults[kTexDim2D];
    AssignDeviceBuiltinTextures();
    return true;
}

void ReleaseBuiltinTextures()
{
    delete s_Set;
    s_Set = nullptr;
    s_RotationRandom = XorShift128();
}

bool AreBuiltinTexturesInitialized()
{
    return s_Set != nullptr;
}

const BuiltinTexture* FindBuiltinTexture(const char* name)
{
    if (s_Set == nullptr || name == nullptr)
        return nullptr;
    for (const std::unique_ptr<BuiltinTexture>& texture : s_Set->textures)
        if (std::strcmp(texture->name, name) == 0)
            return texture.get();
    return nullptr;
}

const BuiltinTexture* GetBuiltinWhiteTexture()
{
    return FindBuiltinTexture("VeltaWhite");
}

const BuiltinTexture* GetBuiltinBlackTexture()
{
    return FindBuiltinTexture("VeltaBlack");
}

const BuiltinTexture* GetBuiltinAttenuationTexture()
{
    return FindBuiltinTexture("VeltaAttenuation");
}

const BuiltinTexture* GetBuiltinHaloTexture()
{
    return FindBuiltinTexture("VeltaHalo");
}

const BuiltinTexture* GetBuiltinBlackCubeTexture()
{
    return FindBuiltinTexture("VeltaBlackCube");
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
        if (const BuiltinTexture* texture = FindBuiltinTexture(kDefaults[k]))
        {
            texEnv.textureID = texture->textureID;
            texEnv.dimension = texture->dimension;
        }
        values.SetTexEnvParam(k, texEnv);
    }
}
