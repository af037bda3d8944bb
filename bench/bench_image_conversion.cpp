// The CPU image layer against plain code and against stb_image_resize, on a 1024 x 1024 RGBA32
// image in the same run.
//
// Conversion: ImageView::BlitFrom from RGBA32 into RGB565, ARGB4444, RHalf and RGBAFloat
// against a plain per-pixel loop that reads each pixel into 8-bit channels and writes it with a
// switch on the target format (target: at least 2 times faster).
// Scaling to 731 x 411: the bilinear mode against stb's triangle filter, the filtered mode
// against stb's Mitchell filter (target: at most 1.5 times stb's time each); the mip chain of
// GenerateMipmaps against stb resizing each level from the one above with its box filter
// (target: at most 1.2 times).
//
// Every subject's result is checked against the baseline (conversions: equal bytes) or against
// an independent reference of the scaler's arithmetic; a wrong result exits 1, a missed target 2.

#include "Runtime/Core/Utilities/HalfConverter.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/Image/Mipmaps.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSide = 1024;
constexpr int kScaledWidth = 731;
constexpr int kScaledHeight = 411;

bool s_AnyCheckFailed = false;

void Fail(benchmark::State& state, const char* what)
{
    s_AnyCheckFailed = true;
    state.SkipWithError(what);
}

const OwnedImage& Source()
{
    static OwnedImage* image = [] {
        auto* made = new OwnedImage(kSide, kSide, kTexFormatRGBA32);
        std::uint32_t seed = 12345;
        for (int i = 0; i < kSide * kSide * 4; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const int x = (i / 4) % kSide, y = (i / 4) / kSide;
            // Smooth gradients with some noise, so that filters have work to do.
            made->data[i] = std::uint8_t((x + y * (i % 4 + 1) + int(seed >> 28)) & 255);
        }
        return made;
    }();
    return *image;
}

// ---- Plain per-pixel conversion ----------------------------------------------------------

__attribute__((noinline)) void ConvertPixel(const std::uint8_t* in, std::uint8_t* out, int format)
{
    const std::uint32_t r = in[0], g = in[1], b = in[2], a = in[3];
    switch (format)
    {
    case kTexFormatRGB565:
    {
        const std::uint16_t w = std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        std::memcpy(out, &w, 2);
        break;
    }
    case kTexFormatARGB4444:
    {
        const std::uint16_t w = std::uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        std::memcpy(out, &w, 2);
        break;
    }
    case kTexFormatRHalf:
    {
        const std::uint16_t h = HalfConverter::Instance().FloatToHalfFast(float(r) * 0.003921569f);
        std::memcpy(out, &h, 2);
        break;
    }
    default:
    {
        const float f[4] = {float(r) * 0.003921569f, float(g) * 0.003921569f, float(b) * 0.003921569f,
                            float(a) * 0.003921569f};
        std::memcpy(out, f, 16);
        break;
    }
    }
}

void PlainConvert(const ImageView& source, const ImageView& destination)
{
    const int bytes = TextureFormatBytesPerPixel(destination.format);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            ConvertPixel(source.Row(y) + x * 4, destination.Row(y) + x * bytes, destination.format);
}

void BM_Convert(benchmark::State& state)
{
    const TextureFormat format = TextureFormat(state.range(0));
    OwnedImage destination(kSide, kSide, format), expected(kSide, kSide, format);
    for (auto _ : state)
    {
        destination.BlitFrom(Source());
        benchmark::ClobberMemory();
    }
    PlainConvert(Source(), expected);
    if (std::memcmp(destination.data, expected.data, std::size_t(expected.rowBytes) * kSide) != 0)
        Fail(state, "the conversion differs from the per-pixel loop");
}

void BM_PlainConvert(benchmark::State& state)
{
    OwnedImage destination(kSide, kSide, TextureFormat(state.range(0)));
    for (auto _ : state)
    {
        PlainConvert(Source(), destination);
        benchmark::ClobberMemory();
    }
}

// ---- Scaling -----------------------------------------------------------------------------

// The bilinear scaler's arithmetic for one channel, written out independently.
int ReferenceBilinear(const ImageView& s, int dx, int dy, int c, int dw, int dh)
{
    auto axis = [](int src, int dst, int i) {
        const std::uint32_t step = std::uint32_t((std::int64_t(src) << 16) / dst);
        return ((step >> 1) - 32768u) + std::uint32_t(i) * step;
    };
    const std::uint32_t x = axis(s.width, dw, dx), y = axis(s.height, dh, dy);
    const int x0 = int(x >> 16), y0 = int(y >> 16);
    const int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
    const int wx = int((x >> 8) & 255), wy = int((y & 0xFFFF) >> 8);
    auto at = [&](int px, int py) { return int(s.Row(py)[px * 4 + c]); };
    const int top = (at(x0, y0) * (256 - wx) + at(x1, y0) * wx) >> 8;
    const int bottom = (at(x0, y1) * (256 - wx) + at(x1, y1) * wx) >> 8;
    return (top * (256 - wy) + bottom * wy) >> 8;
}

void BM_BilinearScale(benchmark::State& state)
{
    OwnedImage destination(kScaledWidth, kScaledHeight, kTexFormatRGBA32);
    for (auto _ : state)
    {
        destination.BlitFrom(Source(), false, kImageBlitBilinear);
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < 200; ++i)
    {
        const int x = (i * 97) % kScaledWidth, y = (i * 61) % kScaledHeight, c = i % 4;
        if (destination.Row(y)[x * 4 + c] != ReferenceBilinear(Source(), x, y, c, kScaledWidth, kScaledHeight))
        {
            Fail(state, "a bilinear pixel differs from the reference arithmetic");
            return;
        }
    }
}

void StbResize(const ImageView& source, std::uint8_t* out, int width, int height, stbir_filter filter,
               int flags)
{
    stbir_resize_uint8_generic(source.data, source.width, source.height, source.rowBytes, out, width,
                               height, width * 4, 4, 3, flags, STBIR_EDGE_CLAMP, filter,
                               STBIR_COLORSPACE_LINEAR, nullptr);
}

void BM_StbTriangleScale(benchmark::State& state)
{
    std::vector<std::uint8_t> out(std::size_t(kScaledWidth) * kScaledHeight * 4);
    for (auto _ : state)
    {
        StbResize(Source(), out.data(), kScaledWidth, kScaledHeight, STBIR_FILTER_TRIANGLE, 0);
        benchmark::ClobberMemory();
    }
}

void BM_FilteredScale(benchmark::State& state)
{
    OwnedImage destination(kScaledWidth, kScaledHeight, kTexFormatRGBA32);
    for (auto _ : state)
    {
        destination.BlitFrom(Source(), false, kImageBlitFiltered);
        benchmark::ClobberMemory();
    }
    // Same filter family as stb's Mitchell resize: the two agree closely everywhere.
    std::vector<std::uint8_t> stb(std::size_t(kScaledWidth) * kScaledHeight * 4);
    StbResize(Source(), stb.data(), kScaledWidth, kScaledHeight, STBIR_FILTER_MITCHELL,
              STBIR_FLAG_ALPHA_PREMULTIPLIED);
    double total = 0.0;
    for (std::size_t i = 0; i < stb.size(); ++i)
        total += std::abs(int(stb[i]) - int(destination.data[i]));
    if (total / double(stb.size()) > 1.0)
        Fail(state, "the filtered resize strays from the Mitchell-filtered reference");
}

void BM_StbMitchellScale(benchmark::State& state)
{
    std::vector<std::uint8_t> out(std::size_t(kScaledWidth) * kScaledHeight * 4);
    for (auto _ : state)
    {
        StbResize(Source(), out.data(), kScaledWidth, kScaledHeight, STBIR_FILTER_MITCHELL,
                  STBIR_FLAG_ALPHA_PREMULTIPLIED);
        benchmark::ClobberMemory();
    }
}

// ---- Mip chains --------------------------------------------------------------------------

std::vector<std::uint8_t> ChainWithLevel0()
{
    std::vector<std::uint8_t> chain(std::size_t(TextureFormatImageSizeAllMips(kSide, kSide, kTexFormatRGBA32)));
    std::memcpy(chain.data(), Source().data, std::size_t(kSide) * kSide * 4);
    return chain;
}

void BM_MipChain(benchmark::State& state)
{
    std::vector<std::uint8_t> chain = ChainWithLevel0();
    for (auto _ : state)
    {
        GenerateMipmaps(chain.data(), kSide, kSide, 1, kTexFormatRGBA32);
        benchmark::ClobberMemory();
    }
    // Level 1 pixel (x, y): the truncated average of two truncated pair averages.
    const std::uint8_t* level1 = chain.data() + std::size_t(kSide) * kSide * 4;
    for (int i = 0; i < 200; ++i)
    {
        const int x = (i * 37) % (kSide / 2), y = (i * 53) % (kSide / 2), c = i % 4;
        auto at = [](int px, int py, int ch) { return int(Source().Row(py)[px * 4 + ch]); };
        const int top = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c)) >> 1;
        const int bottom = (at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c)) >> 1;
        if (level1[(std::size_t(y) * (kSide / 2) + std::size_t(x)) * 4 + std::size_t(c)] != ((top + bottom) >> 1))
        {
            Fail(state, "a level-1 pixel is not the average of its four");
            return;
        }
    }
}

void BM_StbMipChain(benchmark::State& state)
{
    std::vector<std::uint8_t> chain = ChainWithLevel0();
    for (auto _ : state)
    {
        std::uint8_t* level = chain.data();
        int w = kSide, h = kSide;
        while (w > 1 || h > 1)
        {
            const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
            std::uint8_t* next = level + std::size_t(w) * std::size_t(h) * 4;
            stbir_resize_uint8_generic(level, w, h, w * 4, next, nw, nh, nw * 4, 4, 3,
                                       STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                       STBIR_COLORSPACE_LINEAR, nullptr);
            level = next, w = nw, h = nh;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Convert)->Arg(kTexFormatRGB565)->Arg(kTexFormatARGB4444)->Arg(kTexFormatRHalf)->Arg(kTexFormatRGBAFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainConvert)->Arg(kTexFormatRGB565)->Arg(kTexFormatARGB4444)->Arg(kTexFormatRHalf)->Arg(kTexFormatRGBAFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbTriangleScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbMitchellScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbMipChain)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    if (s_AnyCheckFailed)
    {
        std::fprintf(stderr, "an image operation gave a wrong result: the figures are void\n");
        return 1;
    }
    const struct
    {
        int format;
        const char* figure;
    } conversions[] = {{kTexFormatRGB565, "RGBA32 to RGB565: ratio_vs_per_pixel_loop"},
                       {kTexFormatARGB4444, "RGBA32 to ARGB4444: ratio_vs_per_pixel_loop"},
                       {kTexFormatRHalf, "RGBA32 to RHalf: ratio_vs_per_pixel_loop"},
                       {kTexFormatRGBAFloat, "RGBA32 to RGBAFloat: ratio_vs_per_pixel_loop"}};
    for (const auto& c : conversions)
    {
        const std::string arg = "/" + std::to_string(c.format);
        reporter.CheckAtLeast(c.figure, reporter.Ratio("BM_PlainConvert" + arg, "BM_Convert" + arg), 2.0);
    }
    reporter.CheckAtMost("bilinear 1024x1024 to 731x411: ratio_vs_stb (time / stb's)",
                         reporter.Ratio("BM_BilinearScale", "BM_StbTriangleScale"), 1.5);
    reporter.CheckAtMost("filtered 1024x1024 to 731x411: ratio_vs_stb (time / stb's)",
                         reporter.Ratio("BM_FilteredScale", "BM_StbMitchellScale"), 1.5);
    reporter.CheckAtMost("mip chain of 1024x1024: ratio_vs_stb (time / stb's)",
                         reporter.Ratio("BM_MipChain", "BM_StbMipChain"), 1.2);
    return reporter.ExitCode();
}
