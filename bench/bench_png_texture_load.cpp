// A 1024 x 1024 RGBA PNG decoded into a 2D texture's CPU image (the texture's image loading
// without the device upload) against libpng's own decode of the same bytes into a plain RGBA
// buffer (target: at most 1.3 times libpng's time). The texture's pixels must equal libpng's,
// row for row (the texture stores the bottom row first), else exit 1.

#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kSide = 1024;

const std::vector<std::uint8_t>& PngBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                std::uint8_t* p = &pixels[(std::size_t(y) * kSide + std::size_t(x)) * 4];
                p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = std::uint8_t((x * y) >> 6);
                p[3] = std::uint8_t(255 - (x ^ y) % 64);
            }
        // Written without a gamma chunk, so that decoding applies no gamma correction and both
        // sides must give the stored bytes.
        std::vector<std::uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
        if (info == nullptr || setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            return std::vector<std::uint8_t>();
        }
        png_set_write_fn(
            png, &out,
            [](png_structp writer, png_bytep data, png_size_t length) {
                auto* target = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(writer));
                target->insert(target->end(), data, data + length);
            },
            nullptr);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kSide; ++y)
            png_write_row(png, &pixels[std::size_t(y) * kSide * 4]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return bytes;
}

bool s_Failed = false;
std::vector<std::uint8_t> s_Engine, s_Library;

void BM_PngIntoTexture2D(benchmark::State& state)
{
    Object* object = ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    Texture2D& texture = *static_cast<Texture2D*>(object);
    for (auto _ : state)
    {
        if (!DecodeImageIntoTexture(texture, PngBytes().data(), PngBytes().size(), false, false))
        {
            s_Failed = true;
            state.SkipWithError("the texture refused the image");
            break;
        }
        benchmark::ClobberMemory();
    }
    // The texture holds ARGB32 texels, bottom row first; back to RGBA top row first, as libpng
    // hands them out.
    const SharedTextureData* image = texture.GetImageData();
    if (texture.DataWidth() == kSide && image != nullptr && image->Format() == kTexFormatARGB32 &&
        image->DataSize() >= std::size_t(kSide) * kSide * 4)
    {
        s_Engine.resize(std::size_t(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const std::uint8_t* t =
                    image->Data() + (std::size_t(kSide - 1 - y) * kSide + std::size_t(x)) * 4;
                std::uint8_t* p = &s_Engine[(std::size_t(y) * kSide + std::size_t(x)) * 4];
                p[0] = t[1], p[1] = t[2], p[2] = t[3], p[3] = t[0];
            }
    }
    DeleteObjectAndFree(object);
}

void BM_LibpngDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, PngBytes().data(), PngBytes().size()))
        {
            s_Failed = true;
            state.SkipWithError("libpng refused the image");
            break;
        }
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::ClobberMemory();
    }
    s_Library = pixels;
}

BENCHMARK(BM_PngIntoTexture2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (PngBytes().empty())
    {
        std::fprintf(stderr, "libpng could not make the test image\n");
        return 1;
    }
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterTextureClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    Texture::CleanupClass();
    CleanupObjectModel();
    if (!ran || s_Failed)
        return 1;
    const bool same = !s_Engine.empty() && s_Engine == s_Library;
    if (!same && s_Engine.size() == s_Library.size())
        for (std::size_t i = 0; i < s_Engine.size(); ++i)
            if (s_Engine[i] != s_Library[i])
            {
                std::fprintf(stderr, "first difference at byte %zu: %d, libpng %d\n", i,
                             s_Engine[i], s_Library[i]);
                for (std::size_t j = i - (i % 4); j < i - (i % 4) + 16 && j < s_Engine.size(); ++j)
                    std::fprintf(stderr, " %d/%d", s_Engine[j], s_Library[j]);
                std::fprintf(stderr, "\n");
                break;
            }
    reporter.CheckResult("the texture holds libpng's pixels", same);
    reporter.CheckAtMost("PNG 1024x1024 into a Texture2D: ratio_vs_libpng (time / libpng's)",
                         reporter.Ratio("BM_PngIntoTexture2D", "BM_LibpngDecode"), 1.3);
    return reporter.ExitCode();
}
