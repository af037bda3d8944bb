#include "Platform/SubstanceKit/SubstanceKitRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
std::uint8_t ToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return std::uint8_t(std::lround(value * 255.0f));
}

void Paint(std::uint8_t* pixel, const float (&colour)[4], float scale)
{
    for (int c = 0; c < 3; ++c)
        pixel[c] = ToByte(colour[c] * scale);
    pixel[3] = ToByte(colour[3]);
}

// A 32-bit integer hash whose output bits all depend on every input bit.
std::uint32_t Mix(std::uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7feb352du;
    value ^= value >> 15;
    value *= 0x846ca68bu;
    value ^= value >> 16;
    return value;
}

// Bytes per pixel and channel count of an input image's format, 0 for a format not taken.
struct InputLayout
{
    int channels = 0;
    int bytesPerChannel = 0;
};

InputLayout LayoutOf(std::uint8_t format)
{
    switch (format)
    {
    case 0: return {4, 1};
    case 8: return {3, 1};
    case 12: return {1, 1};
    case 16: return {4, 2};
    case 24: return {3, 2};
    case 28: return {1, 2};
    default: return {};
    }
}

std::uint8_t ChannelByte(const std::uint8_t* texel, int channel, const InputLayout& layout)
{
    if (layout.bytesPerChannel == 1)
        return texel[channel];
    return texel[channel * 2 + 1];
}
} // namespace

void SubstanceKitFillImage(SubstanceKitImage& image, const float (&colour)[4])
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            Paint(image.At(x, y), colour, 1.0f);
}

void SubstanceKitCheckerImage(SubstanceKitImage& image, const float (&colour)[4])
{
    const int cellWidth = std::max(1, image.width / 8);
    const int cellHeight = std::max(1, image.height / 8);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            Paint(image.At(x, y), colour, ((x / cellWidth + y / cellHeight) & 1) == 0 ? 1.0f : 0.25f);
}

void SubstanceKitNoiseImage(SubstanceKitImage& image, std::int32_t seed)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const std::uint8_t grey =
                std::uint8_t(Mix(std::uint32_t(x) ^ Mix(std::uint32_t(y) ^ Mix(std::uint32_t(seed)))));
            std::uint8_t* pixel = image.At(x, y);
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
}

bool SubstanceKitSampleImage(SubstanceKitImage& image, const SubstanceKitTexture& source)
{
    const InputLayout layout = LayoutOf(source.format);
    if (layout.channels == 0 || source.pixels == nullptr || source.width == 0 || source.height == 0)
        return false;
    const std::size_t texelBytes = std::size_t(layout.channels) * layout.bytesPerChannel;
    const auto* bytes = static_cast<const std::uint8_t*>(source.pixels);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const int sx = int(std::int64_t(x) * source.width / image.width);
            const int sy = int(std::int64_t(y) * source.height / image.height);
            const std::uint8_t* texel = bytes + (std::size_t(sy) * source.width + sx) * texelBytes;
            std::uint8_t* pixel = image.At(x, y);
            for (int c = 0; c < 3; ++c)
                pixel[c] = ChannelByte(texel, layout.channels == 1 ? 0 : c, layout);
            pixel[3] = layout.channels == 4 ? ChannelByte(texel, 3, layout) : 255;
        }
    return true;
}

void SubstanceKitShuffle(SubstanceKitImage& image, const SubstanceKitChannelRecord& record,
                         const SubstanceKitImage* const (&sources)[4])
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const SubstanceKitImage& source = *sources[c];
                const int sx = int(std::int64_t(x) * source.width / image.width);
                const int sy = int(std::int64_t(y) * source.height / image.height);
                float value = float(source.At(sx, sy)[record.channels[c].sourceChannel]) / 255.0f;
                if (record.levels == 1)
                    value = record.channels[c].levelLow +
                            value * (record.channels[c].levelHigh - record.channels[c].levelLow);
                image.At(x, y)[c] = ToByte(value);
            }
}

int SubstanceKitChainLevels(int width, int height, bool mips)
{
    int levels = 1;
    if (mips)
        for (int size = std::max(width, height); size > 1; size >>= 1)
            ++levels;
    return levels;
}

std::size_t SubstanceKitChainBytes(int width, int height, bool mips)
{
    std::size_t bytes = 0;
    const int levels = SubstanceKitChainLevels(width, height, mips);
    for (int level = 0; level < levels; ++level)
        bytes += std::size_t(std::max(1, width >> level)) * std::max(1, height >> level) * 4;
    return bytes;
}

void SubstanceKitWriteChain(const SubstanceKitImage& image, bool mips, std::uint8_t* destination)
{
    SubstanceKitImage level = image;
    const int levels = SubstanceKitChainLevels(image.width, image.height, mips);
    for (int index = 0; index < levels; ++index)
    {
        std::memcpy(destination, level.pixels.data(), level.pixels.size());
        destination += level.pixels.size();
        if (index + 1 == levels)
            break;
        SubstanceKitImage smaller;
        smaller.Resize(std::max(1, level.width / 2), std::max(1, level.height / 2));
        for (int y = 0; y < smaller.height; ++y)
            for (int x = 0; x < smaller.width; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const int x1 = std::min(level.width - 1, x * 2 + 1);
                    const int y1 = std::min(level.height - 1, y * 2 + 1);
                    const int sum = level.At(x * 2, y * 2)[c] + level.At(x1, y * 2)[c] +
                                    level.At(x * 2, y1)[c] + level.At(x1, y1)[c];
                    smaller.At(x, y)[c] = std::uint8_t((sum + 2) / 4);
                }
        level = std::move(smaller);
    }
}
