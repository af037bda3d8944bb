// Software decoding of a 1024 x 1024 ASTC 6x6 image (format 50) through the texture layer's
// decompressor against astcenc's own image decompression of the same blocks, with a context
// made beforehand (target: at most 1.2 times astcenc's time). The blocks are made by astcenc's
// compressor from a gradient image. Both decodes must give the same pixels (else exit 1).

#include "Runtime/Textures/TextureDecompression.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <astcenc.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSide = 1024;
constexpr int kBlock = 6;
constexpr std::size_t kBlocksAcross = (kSide + kBlock - 1) / kBlock;

bool s_AnyCheckFailed = false;

astcenc_context* MakeContext(unsigned flags)
{
    astcenc_config config;
    astcenc_context* context = nullptr;
    if (astcenc_config_init(ASTCENC_PRF_LDR, kBlock, kBlock, 1, ASTCENC_PRE_FASTEST, flags, &config) !=
            ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return nullptr;
    return context;
}

const std::vector<std::uint8_t>& Blocks()
{
    static const std::vector<std::uint8_t> blocks = [] {
        std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                std::uint8_t* p = &pixels[(std::size_t(y) * kSide + std::size_t(x)) * 4];
                p[0] = std::uint8_t(x / 4), p[1] = std::uint8_t(y / 4), p[2] = std::uint8_t((x ^ y) & 255);
                p[3] = std::uint8_t(255 - x / 8);
            }
        std::vector<std::uint8_t> out(kBlocksAcross * kBlocksAcross * 16);
        astcenc_context* context = MakeContext(0);
        void* slice = pixels.data();
        astcenc_image image{kSide, kSide, 1, ASTCENC_TYPE_U8, &slice};
        const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        if (context == nullptr ||
            astcenc_compress_image(context, &image, &identity, out.data(), out.size(), 0) != ASTCENC_SUCCESS)
            out.clear();
        astcenc_context_free(context);
        return out;
    }();
    return blocks;
}

std::vector<std::uint8_t> s_Engine, s_Library;

void BM_EngineAstcDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        if (!DecompressTextureImage(50, kTexFormatRGBA32, kSide, kSide, Blocks().data(), kSide, kSide,
                                    pixels.data()))
        {
            s_AnyCheckFailed = true;
            state.SkipWithError("the decoder refused the blocks");
            return;
        }
        benchmark::ClobberMemory();
    }
    s_Engine = pixels;
}

void BM_AstcencDecompress(benchmark::State& state)
{
    astcenc_context* context = MakeContext(ASTCENC_FLG_DECOMPRESS_ONLY);
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
    void* slice = pixels.data();
    astcenc_image image{kSide, kSide, 1, ASTCENC_TYPE_U8, &slice};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        astcenc_decompress_image(context, Blocks().data(), Blocks().size(), &image, &identity, 0);
        astcenc_decompress_reset(context);
        benchmark::ClobberMemory();
    }
    astcenc_context_free(context);
    s_Library = pixels;
}

BENCHMARK(BM_EngineAstcDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AstcencDecompress)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (Blocks().empty())
    {
        std::fprintf(stderr, "astcenc could not make the test blocks\n");
        return 1;
    }
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    if (!s_Engine.empty() && !s_Library.empty())
        reporter.CheckResult("the two decodes give the same pixels", s_Engine == s_Library);
    if (s_AnyCheckFailed)
        return 1;
    reporter.CheckAtMost("ASTC 6x6 1024x1024 decode: ratio_vs_astcenc (time / astcenc's)",
                         reporter.Ratio("BM_EngineAstcDecode", "BM_AstcencDecompress"), 1.2);
    return reporter.ExitCode();
}
