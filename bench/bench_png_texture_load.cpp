// Loading a 1024 x 1024 RGBA PNG into a Texture2D's CPU image (DecodeImageIntoTexture: the
// signature test, storage reuse, the decoder's transforms and the row flip) against libpng
// decoding the same file straight into a buffer with the same transforms (target: at most 1.3
// times libpng's time). Both must give the same pixels, row-flipped (else exit 1).

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace
{
constexpr int kSide = 1024;
bool s_AnyCheckFailed = false;
std::vector<std::uint8_t> s_Engine, s_Library;

const std::vector<std::uint8_t>& File()
{
    static const std::vector<std::uint8_t> file = [] {
        OwnedImage image(kSide, kSide, kTexFormatRGBA32);
        std::uint32_t seed = 7;
        for (int i = 0; i < kSide * kSide * 4; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            image.data[i] = std::uint8_t(((i / 4) % kSide + (i / 4) / kSide + int(seed >> 29)) & 255);
        }
        dynamic_array<std::uint8_t> bytes;
        EncodeImageToPng(image, bytes);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }();
    return file;
}

struct Reader
{
    const std::uint8_t* data;
    std::size_t left;
};

void Read(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > reader->left)
        png_error(png, "short");
    std::memcpy(out, reader->data, count);
    reader->data += count;
    reader->left -= count;
}

bool LibpngDecode(std::vector<std::uint8_t>& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{File().data(), File().size()};
    std::vector<png_bytep> rows(kSide);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, &Read);
    png_read_info(png, info);
    png_set_swap_alpha(png);
    png_read_update_info(png, info);
    for (int y = 0; y < kSide; ++y)
        rows[std::size_t(y)] = pixels.data() + std::size_t(y) * kSide * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngIntoTexture2D(benchmark::State& state)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterTextureClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    auto* texture = static_cast<Texture2D*>(
        ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetToDefaults();
    for (auto _ : state)
    {
        if (!DecodeImageIntoTexture(*texture, File().data(), File().size(), false, false))
        {
            s_AnyCheckFailed = true;
            state.SkipWithError("the texture load failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    const SharedTextureData* data = texture->GetImageData();
    if (data != nullptr && data->Width() == kSide)
        s_Engine.assign(data->Data(), data->Data() + std::size_t(kSide) * kSide * 4);
    DeleteObjectAndFree(texture);
    Texture::CleanupClass();
    CleanupObjectModel();
    SetGfxDevice(nullptr);
}

void BM_LibpngRawDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        if (!LibpngDecode(pixels))
        {
            s_AnyCheckFailed = true;
            state.SkipWithError("libpng could not decode the file");
            break;
        }
        benchmark::ClobberMemory();
    }
    s_Library = pixels;
}

BENCHMARK(BM_PngIntoTexture2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngRawDecode)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    if (!s_Engine.empty() && !s_Library.empty())
    {
        bool same = true;
        const std::size_t row = std::size_t(kSide) * 4;
        for (int y = 0; y < kSide && same; ++y)
            same = std::memcmp(&s_Engine[std::size_t(y) * row], &s_Library[std::size_t(kSide - 1 - y) * row], row) == 0;
        reporter.CheckResult("the texture holds libpng's pixels, bottom row first", same);
    }
    if (s_AnyCheckFailed)
        return 1;
    reporter.CheckAtMost("PNG 1024x1024 into a Texture2D: ratio_vs_libpng (time / libpng's)",
                         reporter.Ratio("BM_PngIntoTexture2D", "BM_LibpngRawDecode"), 1.3);
    return reporter.ExitCode();
}
