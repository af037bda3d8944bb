#include "Runtime/Textures/Image/ImageEncoding.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tinyexr.h>

namespace
{
constexpr char kPngVersion[] = "1.6.10";
constexpr std::size_t kJpegBlock = 65535;

// The source itself when it is in `format`, else a converted copy.
const ImageView& InFormat(const ImageView& source, TextureFormat format, OwnedImage& converted)
{
    if (source.format == format)
        return source;
    converted.Resize(source.width, source.height, format, true);
    converted.BlitFrom(source, false, kImageBlitCrop);
    return converted;
}

void PngWrite(png_structp png, png_bytep bytes, png_size_t count)
{
    ByteArraySink::Append(*static_cast<dynamic_array<std::uint8_t>*>(png_get_io_ptr(png)), bytes, count);
}

void PngFlush(png_structp) {}

struct JpegSink
{
    jpeg_destination_mgr manager;
    dynamic_array<std::uint8_t>* output;
    JOCTET* block;
};

void JpegInit(j_compress_ptr compress)
{
    auto* sink = reinterpret_cast<JpegSink*>(compress->dest);
    sink->manager.next_output_byte = sink->block;
    sink->manager.free_in_buffer = kJpegBlock;
}

boolean JpegEmpty(j_compress_ptr compress)
{
    auto* sink = reinterpret_cast<JpegSink*>(compress->dest);
    ByteArraySink::Append(*sink->output, sink->block, kJpegBlock);
    sink->manager.next_output_byte = sink->block;
    sink->manager.free_in_buffer = kJpegBlock;
    return TRUE;
}

void JpegTerm(j_compress_ptr compress)
{
    auto* sink = reinterpret_cast<JpegSink*>(compress->dest);
    ByteArraySink::Append(*sink->output, sink->block, kJpegBlock - sink->manager.free_in_buffer);
}

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr common)
{
    (*common->err->output_message)(common);
    std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
}

int ExrCompression(std::uint32_t flags)
{
    if (flags & kExrCompressZip)
        return TINYEXR_COMPRESSIONTYPE_ZIP;
    if (flags & kExrCompressRle)
        return TINYEXR_COMPRESSIONTYPE_RLE;
    if (flags & kExrCompressPiz)
        return TINYEXR_COMPRESSIONTYPE_PIZ;
    return TINYEXR_COMPRESSIONTYPE_NONE;
}
} // namespace

void ByteArraySink::Append(dynamic_array<std::uint8_t>& array, const void* bytes, std::size_t count)
{
    const std::size_t needed = array.size() + count;
    if (needed > array.capacity())
        array.Reserve(std::max(needed, array.capacity() + array.capacity() / 2));
    const std::size_t at = array.size();
    array.Resize(needed);
    if (count > 0)
        std::memcpy(array.data() + at, bytes, count);
}

bool EncodeImageToPng(const ImageView& source, dynamic_array<std::uint8_t>& output)
{
    if (source.data == nullptr)
        return false;
    const TextureFormat format = TextureFormatHasAlpha(source.format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    OwnedImage converted;
    const ImageView& image = InFormat(source, format, converted);
    if (image.data == nullptr)
        return false;
    output.Reserve(std::max<std::size_t>(output.capacity(), 4096));
    png_structp png = png_create_write_struct(kPngVersion, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return !output.empty();
    }
    png_set_write_fn(png, &output, &PngWrite, &PngFlush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 format == kTexFormatRGBA32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = image.height - 1; y >= 0; --y)
        png_write_row(png, image.Row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !output.empty();
}

bool EncodeImageToJpeg(const ImageView& source, dynamic_array<std::uint8_t>& output, int quality)
{
    if (source.data == nullptr)
        return false;
    OwnedImage converted;
    const ImageView& image = InFormat(source, kTexFormatRGB24, converted);
    if (image.data == nullptr)
        return false;
    auto* block = static_cast<JOCTET*>(std::malloc(kJpegBlock));
    if (block == nullptr)
        return false;
    jpeg_compress_struct compress;
    std::memset(&compress, 0, sizeof(compress));
    JpegError error;
    compress.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegErrorExit;
    JpegSink sink;
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&compress);
        std::free(block);
        return false;
    }
    jpeg_create_compress(&compress);
    sink.manager.init_destination = &JpegInit;
    sink.manager.empty_output_buffer = &JpegEmpty;
    sink.manager.term_destination = &JpegTerm;
    sink.output = &output;
    sink.block = block;
    compress.dest = &sink.manager;
    compress.image_width = JDIMENSION(image.width);
    compress.image_height = JDIMENSION(image.height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, FALSE);
    jpeg_start_compress(&compress, TRUE);
    for (int y = image.height - 1; y >= 0; --y)
    {
        JSAMPROW row = image.Row(y);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::free(block);
    return !output.empty();
}

bool EncodeImageToExr(const ImageView& source, dynamic_array<std::uint8_t>& output,
                      std::uint32_t flags)
{
    if (source.data == nullptr)
        return false;
    const bool alpha = TextureFormatHasAlpha(source.format);
    const TextureFormat format =
        (source.format == kTexFormatRGBAFloat || source.format == kTexFormatRGBFloat)
            ? source.format
            : (alpha ? kTexFormatRGBAFloat : kTexFormatRGBFloat);
    OwnedImage converted;
    const ImageView& image = InFormat(source, format, converted);
    if (image.data == nullptr)
        return false;
    const int channels = format == kTexFormatRGBAFloat ? 4 : 3;
    // Planes in the channel order A, B, G, R (or B, G, R), top row first.
    static const char* const kNames4[4] = {"A", "B", "G", "R"};
    static const char* const kNames3[3] = {"B", "G", "R"};
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    const std::size_t planeCount = static_cast<std::size_t>(channels);
    std::vector<std::vector<float>> planes(planeCount, std::vector<float>(count));
    for (int y = 0; y < image.height; ++y)
    {
        const float* row = reinterpret_cast<const float*>(image.Row(image.height - 1 - y));
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                // Stored channel order R, G, B (, A); plane c is channel (channels - 1 - c).
                const int component = channels - 1 - c;
                planes[std::size_t(c)][std::size_t(y) * std::size_t(image.width) + std::size_t(x)] =
                    row[x * channels + component];
            }
    }
    std::vector<unsigned char*> pointers(planeCount);
    for (int c = 0; c < channels; ++c)
        pointers[std::size_t(c)] = reinterpret_cast<unsigned char*>(planes[std::size_t(c)].data());
    std::vector<EXRChannelInfo> infos(planeCount);
    std::vector<int> inputTypes(planeCount, TINYEXR_PIXELTYPE_FLOAT);
    std::vector<int> storedTypes(planeCount,
                                 (flags & kExrFloat) ? TINYEXR_PIXELTYPE_FLOAT : TINYEXR_PIXELTYPE_HALF);
    for (int c = 0; c < channels; ++c)
    {
        std::memset(&infos[std::size_t(c)], 0, sizeof(EXRChannelInfo));
        std::strncpy(infos[std::size_t(c)].name, channels == 4 ? kNames4[c] : kNames3[c], 255);
    }
    EXRHeader header;
    InitEXRHeader(&header);
    header.num_channels = channels;
    header.channels = infos.data();
    header.pixel_types = inputTypes.data();
    header.requested_pixel_types = storedTypes.data();
    header.compression_type = ExrCompression(flags);
    EXRImage exr;
    InitEXRImage(&exr);
    exr.num_channels = channels;
    exr.images = pointers.data();
    exr.width = image.width;
    exr.height = image.height;
    unsigned char* memory = nullptr;
    const char* error = nullptr;
    const std::size_t size = SaveEXRImageToMemory(&exr, &header, &memory, &error);
    if (error != nullptr)
        FreeEXRErrorMessage(error);
    if (size > 0 && memory != nullptr)
        ByteArraySink::Append(output, memory, size);
    std::free(memory);
    return !output.empty();
}

bool WriteImageAsPngFile(const ImageView& source, const char* path)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    if (!EncodeImageToPng(source, bytes) || path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
