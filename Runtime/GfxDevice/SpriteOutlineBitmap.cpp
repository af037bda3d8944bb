#include "Runtime/GfxDevice/SpriteOutlineBitmap.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <memory>
#include <new>

SpriteOutlineBitmap::SpriteOutlineBitmap(const std::uint8_t* pixels, std::int32_t width,
                                         std::int32_t height, std::uint8_t alphaThreshold,
                                         std::uint32_t dilationRadius)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)), m_Corners(kMemDefault)
{
    LabelledBitArray pixelBits(kMemTempAlloc);
    const std::size_t pixelCount = std::size_t(m_Width) * std::size_t(m_Height);
    pixelBits.Resize(pixelCount, false);
    for (std::size_t i = 0; i < pixelCount; ++i)
        if (pixels[i * 4 + 3] > alphaThreshold)
            pixelBits.Set(i, true);
    if (dilationRadius != 0)
        Dilate(dilationRadius, pixelBits);

    const std::int32_t pixelWidth = m_Width;
    ++m_Width;
    ++m_Height;
    m_Corners.Resize(std::size_t(m_Width) * std::size_t(m_Height), false);
    for (std::size_t i = 0; i < pixelCount; ++i)
    {
        if (!pixelBits.Test(i))
            continue;
        const std::size_t x = i % std::size_t(pixelWidth);
        const std::size_t y = i / std::size_t(pixelWidth);
        const std::size_t row = std::size_t(m_Width);
        m_Corners.Set(x + y * row, true);
        m_Corners.Set(x + 1 + (y + 1) * row, true);
        m_Corners.Set(x + (y + 1) * row, true);
        m_Corners.Set(x + 1 + y * row, true);
    }
}

bool SpriteOutlineBitmap::CornerSet(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return m_Corners.Test(std::size_t(x) + std::size_t(y) * std::size_t(m_Width));
}

bool SpriteOutlineBitmap::Dilate(std::uint32_t radius, LabelledBitArray& pixelBits) const
{
    if (m_Width == 0 || m_Height == 0)
        return false;
    const std::size_t count = std::size_t(m_Width) * std::size_t(m_Height);
    std::unique_ptr<std::uint32_t[]> distances(new (std::nothrow) std::uint32_t[count]);
    if (!DistanceTransform(distances.get(), pixelBits))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (distances[i] <= radius)
            pixelBits.Set(i, true);
    return true;
}

bool SpriteOutlineBitmap::DistanceTransform(std::uint32_t* distances,
                                            const LabelledBitArray& pixelBits) const
{
    if (distances == nullptr)
        return false;
    const std::size_t w = std::size_t(m_Width), h = std::size_t(m_Height);
    const std::uint32_t none = std::uint32_t(m_Width) + std::uint32_t(m_Height);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
        {
            const std::size_t i = x + y * w;
            if (pixelBits.Test(i))
            {
                distances[i] = 0;
                continue;
            }
            std::uint32_t d = none;
            if (y > 0)
                d = std::min(d, distances[i - w] + 1);
            if (x > 0)
                d = std::min(d, distances[i - 1] + 1);
            distances[i] = d;
        }
    for (std::size_t y = h; y-- > 0;)
        for (std::size_t x = w; x-- > 0;)
        {
            const std::size_t i = x + y * w;
            std::uint32_t d = distances[i];
            if (y + 1 < h)
                d = std::min(d, distances[i + w] + 1);
            if (x + 1 < w)
                d = std::min(d, distances[i + 1] + 1);
            distances[i] = d;
        }
    return true;
}
