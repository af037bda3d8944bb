#include "Runtime/Textures/TextureMipChain.h"

#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>

namespace
{
bool HasByteChannels(std::int32_t format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGRA32 || format == kTexFormatR8 ||
           format == kTexFormatBGR24;
}

struct Level
{
    std::uint8_t* texels;
    int width;
    int height;
    int depth;

    std::uint8_t* At(int x, int y, int z, int bytes) const
    {
        return texels + ((std::int64_t(z) * height + y) * width + x) * bytes;
    }
};

void Downsample(const Level& above, const Level& below, int bytes)
{
    for (int z = 0; z < below.depth; ++z)
        for (int y = 0; y < below.height; ++y)
            for (int x = 0; x < below.width; ++x)
                for (int c = 0; c < bytes; ++c)
                {
                    int sum = 0;
                    int count = 0;
                    for (int dz = 0; dz < (above.depth > 1 ? 2 : 1); ++dz)
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx)
                            {
                                const int sx = std::min(x * 2 + dx, above.width - 1);
                                const int sy = std::min(y * 2 + dy, above.height - 1);
                                const int sz = std::min(z * 2 + dz, above.depth - 1);
                                sum += above.At(sx, sy, sz, bytes)[c];
                                ++count;
                            }
                    below.At(x, y, z, bytes)[c] = std::uint8_t((sum + count / 2) / count);
                }
}
} // namespace

bool BuildMipChain(std::uint8_t* image, int width, int height, int depth, std::int32_t format,
                   int mipCount)
{
    if (!HasByteChannels(format) || image == nullptr)
        return false;
    const int bytes = TextureFormatBytesPerPixel(format);
    Level above{image, width, height, depth};
    for (int level = 1; level < mipCount; ++level)
    {
        std::uint8_t* next =
            above.texels + std::int64_t(above.width) * above.height * above.depth * bytes;
        const Level below{next, std::max(above.width / 2, 1), std::max(above.height / 2, 1),
                          std::max(above.depth / 2, 1)};
        Downsample(above, below, bytes);
        above = below;
    }
    return true;
}
