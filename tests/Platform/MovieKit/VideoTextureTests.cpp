#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/MovieKit/VideoPixelBuffer.h"
#include "Platform/MovieKit/VideoTextureCache.h"
#include "Platform/MovieKit/WebmMovie.h"

#include "tests/Support/WebmSample.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using namespace WebmSample;

// The grey a limited-range luma value shows as.
int GreyOfLuma(int luma)
{
    return std::clamp(int((luma - 16) * 255.0 / 219.0 + 0.5), 0, 255);
}

std::string WriteMovie(const std::string& name, const Bytes& bytes)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("velta-video-texture-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The texels of a texture, read back through a framebuffer as RGBA.
std::vector<std::uint8_t> ReadTexture(unsigned name, int width, int height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<std::uint8_t> texels(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

class VideoTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Path = WriteMovie(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                            Movie(EncodeFrames(3)));
    }
    void TearDown() override
    {
        std::filesystem::remove(m_Path);
        m_Context.reset();
        GlContext::ClearCurrent();
    }
    void MakeGlCurrent()
    {
        GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
        ASSERT_NE(display, nullptr);
        m_Context = GlContext::Create(*display, 3, nullptr);
        m_Drawable = GlDrawable::Create(*display, nullptr, 8, 8);
        ASSERT_TRUE(m_Context && m_Drawable && m_Context->SetDrawable(m_Drawable.get()) &&
                    m_Context->MakeCurrent());
    }

    std::string m_Path;
    std::unique_ptr<GlDrawable> m_Drawable;
    std::shared_ptr<GlContext> m_Context;
};
} // namespace

TEST_F(VideoTextureTest, DecodedPicturesAreBgraTexelsOfTheFramesGrey)
{
    WebmMovie movie;
    std::string error;
    ASSERT_TRUE(movie.Open(m_Path, &error)) << error;
    for (std::size_t frame = 0; frame < 2; ++frame)
    {
        ASSERT_TRUE(movie.DecodeFrame(frame, &error)) << error;
        const VideoPixelBuffer& picture = movie.DecodedPicture();
        ASSERT_EQ(picture.width, 32u);
        ASSERT_EQ(picture.height, 32u);
        ASSERT_EQ(picture.bgra.size(), 32u * 32u * 4u);
        const std::uint8_t* centre = &picture.bgra[(16 * 32 + 16) * 4];
        const int grey = GreyOfLuma(40 + 60 * int(frame));
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(centre[channel], grey, 6) << "frame " << frame << " channel " << channel;
        EXPECT_EQ(centre[3], 255);
    }
}

TEST_F(VideoTextureTest, PlayingToATextureUploadsTheNewestFrameIntoARefilledName)
{
    MakeGlCurrent();
    MoviePlayback playback({});
    ASSERT_TRUE(playback.Prepare(m_Path));
    playback.PlayToTexture();
    EXPECT_EQ(playback.CurFrameTexture(), 0u);
    playback.Play(0.0);
    playback.Update(0.0);
    const std::uintptr_t first = playback.CurFrameTexture();
    ASSERT_NE(first, 0u);
    EXPECT_NEAR(ReadTexture(unsigned(first), 32, 32)[0], GreyOfLuma(40), 6);

    // Frames 1 and 2 are both due: one upload, of frame 2, into the same name.
    playback.Update(0.25);
    const std::uintptr_t newest = playback.CurFrameTexture();
    EXPECT_EQ(newest, first);
    const std::vector<std::uint8_t> texels = ReadTexture(unsigned(newest), 32, 32);
    EXPECT_NEAR(texels[0], GreyOfLuma(160), 6);
    EXPECT_NEAR(texels[2], GreyOfLuma(160), 6);
    EXPECT_EQ(texels[3], 255);
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, GLuint(newest));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VideoTextureTest, TheCacheRefusesWhatItCannotMake)
{
    // Headless: no context, no cache, and a movie played to a texture keeps its pictures in memory.
    testing::internal::CaptureStdout();
    EXPECT_EQ(NewCVTextureCache(), nullptr);
    MoviePlayback headless({});
    ASSERT_TRUE(headless.Prepare(m_Path));
    headless.PlayToTexture();
    headless.Play(0.0);
    headless.Update(0.0);
    EXPECT_EQ(headless.CurFrameTexture(), 0u);
    EXPECT_EQ(headless.Movie().DecodedPicture().width, 32u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error at CVOpenGLESTextureCacheCreate: -6660"),
              std::string::npos);

    MakeGlCurrent();
    std::unique_ptr<VideoTextureCache> cache = NewCVTextureCache();
    ASSERT_NE(cache, nullptr);
    const VideoPixelBuffer picture = NewReadablePixelBuffer(4, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(TextureFromPixelBuffer(*cache, picture, 4, 3), nullptr);
    EXPECT_EQ(TextureFromPixelBuffer(*cache, VideoPixelBuffer(), 0, 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"),
              std::string::npos);

    // A released texture's name is reused only after a flush, and only for its size.
    std::shared_ptr<VideoTexture> texture = TextureFromPixelBuffer(*cache, picture, 4, 2);
    ASSERT_NE(texture, nullptr);
    const unsigned name = GetGLTextureFromCVTextureCache(*texture);
    texture.reset();
    EXPECT_EQ(cache->SpareCount(), 0u);
    FlushVideoTextureCache(*cache);
    EXPECT_EQ(cache->SpareCount(), 1u);
    const VideoPixelBuffer other = NewReadablePixelBuffer(8, 8);
    std::shared_ptr<VideoTexture> wider = TextureFromPixelBuffer(*cache, other, 8, 8);
    ASSERT_NE(wider, nullptr);
    EXPECT_NE(wider->GLName(), name);
    std::shared_ptr<VideoTexture> again = TextureFromPixelBuffer(*cache, picture, 4, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GLName(), name);
}
