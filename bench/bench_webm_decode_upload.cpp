// A 640 x 360 VP8 WebM movie of 30 frames decoded and put into a texture per frame through the
// movie kit (the container read from memory, each picture decoded, turned into BGRA texels and
// handed to the video texture cache, which refills one texture in place), against libvpx
// decoding the same frames alone, libyuv turning them into BGRA and glTexSubImage2D uploading
// each into one texture. Both end with glFinish, on Mesa's software GL ES. Target: at most 1.3x.
//
// After the runs the texel at the centre of both textures (the last frame) must agree.

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/MovieKit/VideoFrameSampling.h"
#include "Platform/MovieKit/WebmMovie.h"
#include "bench/support/BenchGlContext.h"
#include "bench/support/RatioReporter.h"
#include "tests/Support/WebmSample.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr unsigned kWidth = 640, kHeight = 360;
constexpr int kFrames = 30;

std::vector<WebmSample::Bytes> g_Frames;
WebmSample::Bytes g_Movie;
std::vector<std::uint8_t> g_EngineCentre, g_PlainCentre;
std::string g_Failure;

std::vector<std::uint8_t> CentreTexel(GLuint texture)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> texel(4);
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texel;
}

void BM_MovieKitDecodeAndUpload(benchmark::State& state)
{
    VideoFrameSampling sampling;
    if (!sampling.HasCache())
    {
        state.SkipWithError("no video texture cache");
        return;
    }
    std::uintptr_t texture = 0;
    for (auto _ : state)
    {
        WebmMovie movie;
        std::string error;
        if (!movie.OpenBytes(g_Movie, "bench.webm", &error))
        {
            g_Failure = error;
            state.SkipWithError("the movie did not open");
            return;
        }
        for (std::size_t frame = 0; frame < movie.Frames().size(); ++frame)
        {
            if (!movie.DecodeFrame(frame, &error) || (texture = sampling.Sample(movie.DecodedPicture())) == 0)
            {
                g_Failure = error.empty() ? "no texture" : error;
                state.SkipWithError("a frame did not become a texture");
                return;
            }
        }
        glFinish();
    }
    g_EngineCentre = CentreTexel(GLuint(texture));
}
BENCHMARK(BM_MovieKitDecodeAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibvpxDecodeAndTexSubImage(benchmark::State& state)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, kWidth, kHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    std::vector<std::uint8_t> bgra(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        vpx_codec_ctx_t decoder;
        vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0);
        for (const WebmSample::Bytes& frame : g_Frames)
        {
            vpx_codec_decode(&decoder, frame.data(), unsigned(frame.size()), nullptr, 0);
            vpx_codec_iter_t iterator = nullptr;
            while (const vpx_image_t* image = vpx_codec_get_frame(&decoder, &iterator))
            {
                libyuv::I420ToARGB(image->planes[0], image->stride[0], image->planes[1], image->stride[1],
                                   image->planes[2], image->stride[2], bgra.data(), int(kWidth * 4),
                                   int(image->d_w), int(image->d_h));
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                                bgra.data());
            }
        }
        vpx_codec_destroy(&decoder);
        glFinish();
    }
    g_PlainCentre = CentreTexel(texture);
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_LibvpxDecodeAndTexSubImage)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    if (!MakeBenchGlContext(context, drawable))
    {
        std::printf("no GL ES context\n");
        return 1;
    }
    g_Frames = WebmSample::EncodeFrames(kFrames, kWidth, kHeight);
    g_Movie = WebmSample::Movie(g_Frames);
    if (g_Frames.size() != std::size_t(kFrames))
    {
        std::printf("the sample movie could not be encoded\n");
        return 1;
    }

    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        if (!g_Failure.empty())
            std::printf("movie kit failure: %s\n", g_Failure.c_str());
        reporter.CheckResult("the movie kit's texture shows the last frame as the plain upload does",
                             g_EngineCentre.size() == 4 && g_EngineCentre == g_PlainCentre);
        reporter.CheckAtMost("640x360 WebM decode + upload: ratio_vs_libvpx_texsubimage (movie kit / plain)",
                             reporter.Ratio("BM_MovieKitDecodeAndUpload", "BM_LibvpxDecodeAndTexSubImage"), 1.3);
    }
    return ran ? reporter.ExitCode() : 1;
}
