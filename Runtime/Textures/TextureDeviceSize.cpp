#include "Runtime/Textures/TextureDeviceSize.h"

#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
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
} // namespace

int StoredTextureBlockWidth(std::int32_t format)
{
    const bool block4 = (format >= 10 && format <= 12) || (format >= 24 && format <= 29) ||
                        (format >= 34 && format <= 36) || (format >= 41 && format <= 47);
    return block4 ? 4 : 1;
}

bool IsStoredTextureFormatValid(std::int32_t format)
{
    return (format >= 1 && format <= 27) || (format >= 30 && format <= 36) ||
           (format >= 41 && format <= 63);
}

bool IsStoredTextureFormatCompressed(std::int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 59);
}

int DeviceTextureSide(int size, bool mips, std::int32_t format)
{
    if (size <= 0)
        return 0;
    if (StoredTextureBlockWidth(format) == 4)
        size = (size + 3) & ~3;
    if (!DeviceSupportsNpot(mips))
        size = int(NextPowerOfTwo(std::uint32_t(size)));
    return size;
}

bool DeviceSupportsNpot(bool mips)
{
    const int npot = GetGraphicsCaps().npotSupport;
    return mips ? npot == 2 : npot > 0;
}
