#pragma once

#include "ScriptApi/VeltaEngine/Texture.h"

#include <cstdint>

namespace VeltaEngine
{
// Colour formats of render textures; Default (7) is resolved to the device's default format
// when it is stored.
enum class RenderTextureFormat : std::int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Shadowmap = 3,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
};

enum class RenderTextureReadWrite : std::int32_t
{
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

enum class VRTextureUsage : std::int32_t
{
    None = 0,
};

// A colour or depth surface of a render texture: its instance id and the engine surface; both
// zero when there is no texture.
struct RenderBuffer
{
    QUENIX_STRUCT(RenderBuffer);

public:
    std::int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

// A texture that cameras and image effects render into: owned by its handle when constructed,
// or borrowed from the engine's pool of temporary render textures and given back.
class RenderTexture : public Texture
{
    QUENIX_CLASS(RenderTexture, Texture);

public:
    RenderTexture() = default;

    // `new RenderTexture(width, height, depth[, format])`: size, depth, format and the sRGB
    // handling of a linear project are set before the device surfaces exist.
    static Quenix::Ref<RenderTexture> Create(std::int32_t width, std::int32_t height, std::int32_t depth)
    {
        return Create(width, height, depth, RenderTextureFormat::Default);
    }
    static Quenix::Ref<RenderTexture> Create(std::int32_t width, std::int32_t height, std::int32_t depth,
                                             RenderTextureFormat format);

    static Quenix::Ref<RenderTexture> GetTemporary(std::int32_t width, std::int32_t height)
    {
        return GetTemporary(width, height, 0, RenderTextureFormat::Default);
    }
    static Quenix::Ref<RenderTexture> GetTemporary(std::int32_t width, std::int32_t height,
                                                   std::int32_t depthBuffer)
    {
        return GetTemporary(width, height, depthBuffer, RenderTextureFormat::Default);
    }
    static Quenix::Ref<RenderTexture> GetTemporary(std::int32_t width, std::int32_t height,
                                                   std::int32_t depthBuffer, RenderTextureFormat format)
    {
        return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1,
                            VRTextureUsage::None);
    }
    static Quenix::Ref<RenderTexture> GetTemporary(std::int32_t width, std::int32_t height,
                                                   std::int32_t depthBuffer, RenderTextureFormat format,
                                                   RenderTextureReadWrite readWrite,
                                                   std::int32_t antiAliasing, VRTextureUsage vrUsage);
    static void ReleaseTemporary(const Quenix::Ref<RenderTexture>& temp);
    // Null selects the back buffer.
    static void set_active(const Quenix::Ref<RenderTexture>& value);

    std::int32_t get_width() override;
    void set_width(std::int32_t value) override;
    std::int32_t get_height() override;
    void set_height(std::int32_t value) override;
    void set_depth(std::int32_t bits);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat value);

    void DiscardContents();
    void MarkRestoreExpected();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
};
} // namespace VeltaEngine
