#include "Runtime/Textures/Image/Mipmaps.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/Image/PixelConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"
#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <cstring>

namespace
{
ImageView Slice(std::uint8_t* data, int w, int h, TextureFormat format)
{
    ImageView view;
    view.Init(w, h, w * TextureFormatBytesPerPixel(format), format, data);
    return view;
}

// Averages b into a, value by value.
void AverageSlices(std::uint8_t* a, const std::uint8_t* b, std::size_t bytes, TextureFormat format)
{
    if (IsHalfTextureFormat(format))
    {
        for (std::size_t i = 0; i + 2 <= bytes; i += 2)
        {
            std::uint16_t x, y;
            std::memcpy(&x, a + i, 2);
            std::memcpy(&y, b + i, 2);
            const std::uint16_t h =
                FloatToHalfTruncated((HalfToFloatExact(x) + HalfToFloatExact(y)) * 0.5f);
            std::memcpy(a + i, &h, 2);
        }
    }
    else if (IsFloatTextureFormat(format))
    {
        for (std::size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float x, y;
            std::memcpy(&x, a + i, 4);
            std::memcpy(&y, b + i, 4);
            x = (x + y) * 0.5f;
            std::memcpy(a + i, &x, 4);
        }
    }
    else
    {
        // Packed 16-bit formats are averaged by stored byte, as all integer data.
        for (std::size_t i = 0; i < bytes; ++i)
            a[i] = std::uint8_t((a[i] + b[i]) >> 1);
    }
}
} // namespace

void GenerateMipmaps(std::uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    if (width == 0 || height == 0)
    {
        WarningString(FormatString("Invalid width (%d) or height (%d) used for creating mipmaps.",
                                   width, height)
                          .c_str());
        return;
    }
    const int levels = TextureFormatMipLevels(width, height, depth);
    const int bytes = TextureFormatBytesPerPixel(format);
    if (levels < 2 || data == nullptr || bytes == 0)
        return;
    std::uint8_t* scratch = nullptr;
    int w = width, h = height, d = depth;
    std::uint8_t* current = data;
    for (int level = 0; level < levels - 1; ++level)
    {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const std::size_t sliceBytes = std::size_t(bytes) * std::size_t(w) * std::size_t(h);
        const std::size_t nextSliceBytes = std::size_t(bytes) * std::size_t(nw) * std::size_t(nh);
        std::uint8_t* next = current + sliceBytes * std::size_t(d);
        if (d == 1)
            Slice(next, nw, nh, format).BlitFrom(Slice(current, w, h, format), false, kImageBlitBilinear);
        else
        {
            if (scratch == nullptr)
                scratch = static_cast<std::uint8_t*>(
                    VELTA_MALLOC(kMemTempAlloc, std::size_t(bytes) * (1 + nextSliceBytes / std::max(bytes, 1))));
            for (int j = 0; j < nd; ++j)
            {
                std::uint8_t* out = next + nextSliceBytes * std::size_t(j);
                const ImageView target = Slice(out, nw, nh, format);
                target.BlitFrom(Slice(current + sliceBytes * std::size_t(2 * j), w, h, format), false,
                                kImageBlitBilinear);
                if (2 * j + 1 < d)
                {
                    Slice(scratch, nw, nh, format)
                        .BlitFrom(Slice(current + sliceBytes * std::size_t(2 * j + 1), w, h, format),
                                  false, kImageBlitBilinear);
                    if (target.data != nullptr)
                        AverageSlices(out, scratch, nextSliceBytes, format);
                }
            }
        }
        current = next;
        w = nw, h = nh, d = nd;
    }
    VELTA_FREE(kMemTempAlloc, scratch);
}
