#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TextureDecompression.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>

namespace
{
// The smallest power of two not below v (1 for 1, 0 for 0).
std::uint32_t NextPowerOfTwo(std::uint32_t v)
{
    v -= 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// log2 of the next power of two; -1 for 0.
int CeilLog2(std::int32_t v)
{
    const std::uint32_t p = NextPowerOfTwo(std::uint32_t(std::max(v, 0)));
    return p == 0 ? -1 : 31 - __builtin_clz(p);
}

std::int32_t RoundUp(std::int32_t size, std::int32_t multiple)
{
    return multiple <= 1 ? size : (size + multiple - 1) / multiple * multiple;
}
} // namespace

bool NpotSupportFor(bool mips)
{
    const int level = GetGraphicsCaps().npotSupport;
    return mips ? level == 2 : level > 0;
}

std::int32_t TextureSizeForDevice(std::int32_t size, bool mips, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool fourByFour = (format >= 10 && format <= 12) || (format >= 24 && format <= 29);
    size = RoundUp(size, fourByFour ? 4 : TextureFormatBlockWidth(format));
    if (TextureFormatIsCompressed(format))
    {
        // roundsNPOTToPowerOfTwo: restricted devices that want compressed sides in powers of two.
        if (caps.npotSupport <= 1 && caps.roundsNPOTToPowerOfTwo)
            size = std::int32_t(NextPowerOfTwo(std::uint32_t(size)));
    }
    if (!NpotSupportFor(mips))
        size = std::int32_t(NextPowerOfTwo(std::uint32_t(size)));
    return size;
}

std::int32_t MipLevelDistance(std::int32_t sourceWidth, std::int32_t sourceHeight,
                              std::int32_t targetWidth, std::int32_t targetHeight)
{
    return std::max(0, std::max(CeilLog2(sourceWidth) - CeilLog2(targetWidth),
                                CeilLog2(sourceHeight) - CeilLog2(targetHeight)));
}

bool DecompressTextureImageForward(TextureFormat source, TextureFormat destination, int width,
                                   int height, const void* blocks, int destinationWidth,
                                   int destinationHeight, void* pixels)
{
    return DecompressTextureImage(source, destination, width, height, blocks, destinationWidth,
                                  destinationHeight, pixels);
}
