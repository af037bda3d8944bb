#include "Platform/MovieKit/WebmMovie.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A WebM writer just big enough for the tests: elements with 8-byte sizes.
void Id(Bytes& out, std::uint32_t id)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0 || shift == 0)
            out.push_back(static_cast<std::uint8_t>(id >> shift));
}

Bytes Element(std::uint32_t id, const Bytes& body)
{
    Bytes out;
    Id(out, id);
    out.push_back(0x01);
    for (int shift = 48; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(body.size()) >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Unsigned(std::uint32_t id, std::uint64_t value)
{
    Bytes body;
    for (int shift = 56; shift >= 0; shift -= 8)
        body.push_back(static_cast<std::uint8_t>(value >> shift));
    return Element(id, body);
}

Bytes Text(std::uint32_t id, const std::string& text)
{
    return Element(id, Bytes(text.begin(), text.end()));
}

Bytes Float(std::uint32_t id, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return Unsigned(id, bits);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes SimpleBlock(std::int16_t timecode, const Bytes& frame)
{
    Bytes body = {0x81, static_cast<std::uint8_t>(timecode >> 8), static_cast<std::uint8_t>(timecode), 0x80};
    body.insert(body.end(), frame.begin(), frame.end());
    return Element(0xA3, body);
}

// `count` VP8 frames of 32 x 32 at 10 frames a second, each a different grey.
std::vector<Bytes> EncodeFrames(int count)
{
    vpx_codec_enc_cfg_t config;
    EXPECT_EQ(vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0), VPX_CODEC_OK);
    config.g_w = 32;
    config.g_h = 32;
    config.g_timebase = {1, 10};
    config.g_lag_in_frames = 0;
    vpx_codec_ctx_t encoder;
    EXPECT_EQ(vpx_codec_enc_init(&encoder, vpx_codec_vp8_cx(), &config, 0), VPX_CODEC_OK);
    vpx_image_t image;
    vpx_img_alloc(&image, VPX_IMG_FMT_I420, 32, 32, 1);
    std::vector<Bytes> frames;
    for (int i = 0; i <= count; ++i)
    {
        const bool flush = i == count;
        if (!flush)
        {
            std::memset(image.planes[0], 40 + 60 * i, image.stride[0] * 32);
            std::memset(image.planes[1], 128, image.stride[1] * 16);
            std::memset(image.planes[2], 128, image.stride[2] * 16);
        }
        EXPECT_EQ(vpx_codec_encode(&encoder, flush ? nullptr : &image, i, 1, 0, VPX_DL_GOOD_QUALITY), VPX_CODEC_OK);
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder, &iterator))
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT)
            {
                const auto* data = static_cast<const std::uint8_t*>(packet->data.frame.buf);
                frames.emplace_back(data, data + packet->data.frame.sz);
            }
    }
    vpx_img_free(&image);
    vpx_codec_destroy(&encoder);
    return frames;
}

Bytes Movie(const std::vector<Bytes>& frames, const std::string& codec = "V_VP8")
{
    const Bytes header = Element(0x1A45DFA3, Join({Unsigned(0x4286, 1), Unsigned(0x42F7, 1), Unsigned(0x42F2, 4),
                                                   Unsigned(0x42F3, 8), Text(0x4282, "webm"), Unsigned(0x4287, 2),
                                                   Unsigned(0x4285, 2)}));
    const Bytes info = Element(0x1549A966, Join({Unsigned(0x2AD7B1, 1000000), Float(0x4489, 100.0 * frames.size())}));
    const Bytes video = Element(0xE0, Join({Unsigned(0xB0, 32), Unsigned(0xBA, 32)}));
    const Bytes tracks = Element(0x1654AE6B, Element(0xAE, Join({Unsigned(0xD7, 1), Unsigned(0x73C5, 1),
                                                                  Unsigned(0x83, 1), Text(0x86, codec), video})));
    Bytes cluster = Unsigned(0xE7, 0);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const Bytes block = SimpleBlock(static_cast<std::int16_t>(100 * i), frames[i]);
        cluster.insert(cluster.end(), block.begin(), block.end());
    }
    return Join({header, Element(0x18538067, Join({info, tracks, Element(0x1F43B675, cluster)}))});
}

class WebmMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-movie-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (m_Folder / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    MoviePlayback::Events Recorder()
    {
        MoviePlayback::Events events;
        events.prepareCompleted = [this] { m_Log.push_back("prepared"); };
        events.started = [this] { m_Log.push_back("started"); };
        events.frameReady = [this](std::int64_t frame) { m_Log.push_back("frame " + std::to_string(frame)); };
        events.loopPointReached = [this] { m_Log.push_back("end"); };
        events.errorReceived = [this](const std::string&) { m_Log.push_back("error"); };
        return events;
    }

    std::filesystem::path m_Folder;
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(WebmMovieTest, AMoviePlaysItsFramesByTheClockToItsEnd)
{
    const std::string path = Write("sample.webm", Movie(EncodeFrames(3)));
    MoviePlayback playback(Recorder());
    ASSERT_TRUE(playback.Prepare(path));
    EXPECT_EQ(playback.Movie().Width(), 32u);
    EXPECT_DOUBLE_EQ(playback.Movie().DurationSeconds(), 0.3);
    ASSERT_EQ(playback.Movie().Frames().size(), 3u);

    playback.Play(10.0);
    playback.Update(10.0);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"prepared", "started", "frame 0"}));
    EXPECT_EQ(playback.Movie().DecodedWidth(), 32u);
    playback.Update(10.15);
    playback.Update(10.25);
    EXPECT_EQ(m_Log.back(), "frame 2");
    EXPECT_TRUE(playback.IsPlaying());
    playback.Update(10.3);
    EXPECT_EQ(m_Log.back(), "end");
    EXPECT_FALSE(playback.IsPlaying());
    playback.Update(11.0);
    EXPECT_EQ(m_Log.size(), 6u);
}

TEST_F(WebmMovieTest, ALoopingMovieStartsOverAtItsEnd)
{
    const std::string path = Write("loop.webm", Movie(EncodeFrames(2)));
    MoviePlayback playback(Recorder());
    playback.SetLooping(true);
    ASSERT_TRUE(playback.Prepare(path));
    playback.Play(0.0);
    playback.Update(0.2);
    playback.Update(0.2);
    playback.Update(0.35);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"prepared", "started", "frame 0", "frame 1", "end", "frame 0",
                                               "frame 1"}));
    EXPECT_TRUE(playback.IsPlaying());
}

// What cannot be played ends in the error event, never in a crash.
TEST_F(WebmMovieTest, MoviesThatCannotBePlayedReportAnError)
{
    const std::vector<Bytes> frames = EncodeFrames(2);
    Bytes truncated = Movie(frames);
    truncated.resize(truncated.size() / 2);
    // A key frame without its start code: the file reads, the decoder refuses the frame.
    std::vector<Bytes> broken = frames;
    broken[0][3] = broken[0][4] = broken[0][5] = 0;
    const Bytes garbled = Movie(broken);
    const struct
    {
        const char* name;
        Bytes bytes;
        bool prepares;
    } cases[] = {
        {"text.webm", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'}, false},
        {"empty.webm", Bytes{}, false},
        {"truncated.webm", truncated, false},
        {"no-frames.webm", Movie({}), false},
        {"theora.webm", Movie(frames, "V_THEORA"), false},
        {"garbled.webm", garbled, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.clear();
        MoviePlayback playback(Recorder());
        EXPECT_EQ(playback.Prepare(Write(c.name, c.bytes)), c.prepares);
        playback.Play(0.0);
        for (double t = 0.0; t < 1.0; t += 0.1)
            playback.Update(t);
        ASSERT_FALSE(m_Log.empty());
        EXPECT_EQ(m_Log.back(), "error");
        EXPECT_FALSE(playback.IsPlaying());
    }
    m_Log.clear();
    MoviePlayback missing(Recorder());
    EXPECT_FALSE(missing.Prepare((m_Folder / "absent.webm").string()));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"error"}));
}
