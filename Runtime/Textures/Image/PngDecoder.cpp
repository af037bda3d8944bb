#include "Runtime/Textures/Image/ImageDecoder.h"

#include <csetjmp>
#include <vector>

#include <png.h>

namespace
{
constexpr char kPngVersion[] = "1.6.10";

void IgnoreWarning(png_structp, png_const_charp) {}

void ReadCallback(png_structp png, png_bytep buffer, png_size_t count)
{
    auto* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    const std::size_t got = decoder->readFunction != nullptr
                                ? decoder->readFunction(decoder->readContext, buffer, count)
                                : 0;
    if (got < count)
        png_error(png, "Read Error");
}
} // namespace

PngDecoder::~PngDecoder()
{
    Release();
}

void PngDecoder::Release()
{
    if (m_Read == nullptr)
        return;
    auto* png = static_cast<png_structp>(m_Read);
    auto* info = static_cast<png_infop>(m_Info);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Read = m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    png_structp png = png_create_read_struct(kPngVersion, nullptr, nullptr, &IgnoreWarning);
    if (png == nullptr)
    {
        Fail();
        return;
    }
    m_Read = png;
    png_infop info = png_create_info_struct(png);
    m_Info = info;
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        Release();
        Fail();
        return;
    }
    png_set_read_fn(png, this, &ReadCallback);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
}

void PngDecoder::Decode(std::uint8_t* destination, std::size_t rowBytes, bool flipRows,
                        TextureFormat format)
{
    if (failed || m_Read == nullptr)
        return;
    if (format != kTexFormatBGRA32 && format != kTexFormatARGB32 && format != kTexFormatRGBA32)
    {
        Release();
        Fail();
        return;
    }
    auto* png = static_cast<png_structp>(m_Read);
    auto* info = static_cast<png_infop>(m_Info);
    // Kept outside the jump's reach so that a long jump never skips its destructor.
    std::vector<png_bytep> rows(height);
    if (setjmp(png_jmpbuf(png)))
    {
        Release();
        Fail();
        return;
    }
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (std::uint32_t i = 0; i < height; ++i)
        rows[i] = destination + rowBytes * (flipRows ? height - 1 - i : i);
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows.data(), nullptr, height);
    png_read_end(png, nullptr);
}
