#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstdint>

class Texture;

// One image layout a streamed upload converts its read data into.
struct AsyncUploadImageLayout
{
    std::uint8_t* data = nullptr;
    std::uint64_t imageSize = 0;
    int width = 0;
    int height = 0;
    int imageCount = 0;
    int format = 0;
};

// The packed sampler and shape word of a streamed upload command.
namespace AsyncUploadSettings
{
inline constexpr std::uint32_t kMipCountMask = 0xFF;
inline constexpr int kAnisoShift = 8;
inline constexpr int kDimensionShift = 14;
inline constexpr int kUsageModeShift = 18;
inline constexpr int kFilterShift = 22;
inline constexpr int kWrapShift = 25;
inline constexpr int kColorSpaceShift = 27;
inline constexpr std::uint32_t kConvertBit = 1u << 29;
inline constexpr std::uint32_t kSecondTextureBit = 1u << 30;
inline constexpr std::uint32_t kHasMipsBit = 1u << 31;

inline int Field(std::uint32_t word, int shift, int bits)
{
    return int((word >> shift) & ((1u << bits) - 1u));
}
} // namespace AsyncUploadSettings

// A streamed texture's read-and-upload request: where its texels lie, how the device gets them
// and, once done, its generation moved on (which is what a waiting texture looks at).
struct AsyncUploadCommand
{
    std::uint32_t textureId = 0;
    std::uint32_t secondTextureId = 0;
    std::uint64_t imageSize = 0;
    std::int64_t sizeArgument = 0;
    std::uint64_t totalSize = 0;
    int imageCount = 1;
    int cubeCount = 0;
    int width = 0;
    int height = 0;
    int depth = 1;
    int dataWidth = 0;
    int dataHeight = 0;
    int uploadFlags = 0;
    float mipBias = 0.0f;
    int format = 0;
    std::uint32_t settings = 0;
    std::uint8_t* data = nullptr;
    std::uint8_t* replacementData = nullptr;
    AsyncUploadImageLayout layoutA;
    AsyncUploadImageLayout layoutB;
    Texture* owner = nullptr;
    std::uint64_t fileOffset = 0;
    basic_string path{kMemString};
    basic_string name{kMemString};
    std::uint32_t generation = 1;
    std::uint32_t reservedBytes = 0;
    int skipMipLevels = 0;

    int MipCount() const { return int(settings & AsyncUploadSettings::kMipCountMask); }
    int Dimension() const
    {
        return AsyncUploadSettings::Field(settings, AsyncUploadSettings::kDimensionShift, 4);
    }
    int UsageMode() const
    {
        return AsyncUploadSettings::Field(settings, AsyncUploadSettings::kUsageModeShift, 4);
    }
    int ColorSpace() const
    {
        return AsyncUploadSettings::Field(settings, AsyncUploadSettings::kColorSpaceShift, 2);
    }
    bool HasMips() const { return (settings & AsyncUploadSettings::kHasMipsBit) != 0; }
};
