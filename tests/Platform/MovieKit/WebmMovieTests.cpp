#include "Platform/MovieKit/WebmMovie.h"

#include "tests/FuzzCorpus.h"
#include "tests/Support/WebmSampleAudio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace WebmSample;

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

// Writes the seed corpus of the WebM fuzz target; run by hand when the movie format changes.
namespace
{
// Upward zero crossings a second of the first channel.
double CrossingsPerSecond(const std::vector<float>& samples, int channels, int rate)
{
    int crossings = 0;
    for (std::size_t i = std::size_t(channels); i < samples.size(); i += std::size_t(channels))
        if (samples[i - std::size_t(channels)] < 0 && samples[i] >= 0)
            ++crossings;
    return crossings * double(rate) * channels / double(samples.size());
}
} // namespace

// The sound track decodes into the tone it holds, a little ahead of the pictures, and reaches
// the caller in order; the whole track has been handed over by the end.
TEST_F(WebmMovieTest, TheVorbisTrackDecodesIntoItsToneAheadOfThePictures)
{
    const std::string path = Write("tone.webm", MovieWithTone(10, 2, 44100, 440));
    std::vector<float> heard;
    std::vector<double> times;
    double now = 0;
    MoviePlayback::Events events = Recorder();
    events.audioReady = [&](const float* samples, std::size_t frames) {
        heard.insert(heard.end(), samples, samples + 2 * frames);
        times.push_back(now);
    };
    MoviePlayback playback(events);
    ASSERT_TRUE(playback.Prepare(path));
    ASSERT_TRUE(playback.Movie().HasAudio());
    EXPECT_EQ(playback.Movie().AudioChannels(), 2);
    EXPECT_EQ(playback.Movie().AudioSampleRate(), 44100);
    playback.Play(0);
    playback.Update(0);
    // Before the first picture's time has passed, the first quarter second is there.
    EXPECT_GE(heard.size() / 2, std::size_t(44100 / 5));
    EXPECT_LT(heard.size() / 2, std::size_t(44100 / 2));
    for (now = 0.05; playback.IsPlaying(); now += 0.05)
        playback.Update(now);
    EXPECT_EQ(m_Log.back(), "end");
    EXPECT_NEAR(double(heard.size() / 2), 44100.0, 2048);
    EXPECT_NEAR(CrossingsPerSecond(heard, 2, 44100), 440, 5);
    double sum = 0;
    for (std::size_t i = 4410; i < heard.size() - 4410; ++i)
        sum += double(heard[i]) * heard[i];
    EXPECT_NEAR(std::sqrt(sum / double(heard.size() - 8820)), 0.5 / std::sqrt(2.0), 0.01);
}

// A sound track that cannot be decoded leaves the movie silent, with the reason; its pictures
// still play.
TEST_F(WebmMovieTest, ASoundTrackThatCannotBeDecodedLeavesTheMovieSilent)
{
    const VorbisTone tone = EncodeVorbisTone(1, 8000, 440, 0.2, 0.5);
    Bytes damaged = tone.codecPrivate;
    damaged[5] ^= 0xFF; // inside the first header's "vorbis" mark
    const struct
    {
        const char* name;
        Bytes track;
        const char* reason;
    } cases[] = {
        {"opus", AudioTrackEntry(1, 48000, Bytes{'O', 'p', 'u', 's'}, "A_OPUS"), "audio codec 'A_OPUS' cannot be decoded"},
        {"two headers", AudioTrackEntry(1, 8000, Bytes{1, 2, 'a', 'b', 'c'}), "not three laced packets"},
        {"lacing beyond the data", AudioTrackEntry(1, 8000, Bytes{2, 255, 255, 9, 1}), "not three laced packets"},
        {"damaged headers", AudioTrackEntry(1, 8000, damaged), "Vorbis header 1 of the audio track does not parse"},
    };
    for (const auto& c : cases)
    {
        WebmMovie movie;
        std::string error;
        ASSERT_TRUE(movie.OpenBytes(Movie(EncodeFrames(2), "V_VP8", c.track, AudioBlocks(tone)), c.name, &error))
            << c.name << ": " << error;
        EXPECT_FALSE(movie.HasAudio()) << c.name;
        EXPECT_NE(movie.AudioProblem().find(c.reason), std::string::npos) << c.name << ": " << movie.AudioProblem();
        EXPECT_TRUE(movie.AudioPackets().empty()) << c.name;
        EXPECT_TRUE(movie.DecodeFrame(0, &error)) << c.name;
    }
}

// A packet the decoder refuses stops the sound, not the pictures.
TEST_F(WebmMovieTest, AnUndecodableSoundPacketStopsOnlyTheSound)
{
    VorbisTone tone = EncodeVorbisTone(1, 8000, 440, 0.3, 0.5);
    ASSERT_GT(tone.packets.size(), 2u);
    tone.packets[1].second.assign(tone.packets[1].second.size(), 0x01);
    const std::string path = Write("damaged.webm", Movie(EncodeFrames(3), "V_VP8",
                                                         AudioTrackEntry(1, 8000, tone.codecPrivate), AudioBlocks(tone)));
    std::size_t deliveries = 0;
    MoviePlayback::Events events = Recorder();
    events.audioReady = [&](const float*, std::size_t) { ++deliveries; };
    MoviePlayback playback(events);
    ASSERT_TRUE(playback.Prepare(path));
    playback.Play(0);
    for (double now = 0; playback.IsPlaying(); now += 0.05)
        playback.Update(now);
    EXPECT_EQ(m_Log.back(), "end");
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "error"), 0);
    EXPECT_LE(deliveries, 1u);
}

TEST(WebmMovieFuzzReplay, DISABLED_WriteSeedCorpus)
{
    const std::vector<Bytes> frames = EncodeFrames(2);
    const Bytes movie = Movie(frames);
    std::vector<Bytes> broken = frames;
    broken[0][3] = broken[0][4] = broken[0][5] = 0;
    WriteFuzzSeed("webm_movie", "valid_two_frames", movie);
    WriteFuzzSeed("webm_movie", "invalid_text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
    WriteFuzzSeed("webm_movie", "invalid_truncated", Bytes(movie.begin(), movie.begin() + movie.size() / 2));
    WriteFuzzSeed("webm_movie", "invalid_theora", Movie(frames, "V_THEORA"));
    WriteFuzzSeed("webm_movie", "undecodable_key_frame", Movie(broken));
    WriteFuzzSeed("webm_movie", "valid_with_tone", MovieWithTone(2, 1, 8000, 440));
}

// Replays the corpus under the test build's sanitizers: "valid_*" seeds read and decode whole,
// "invalid_*" ones are refused when read, "undecodable_*" ones read and fail in decoding.
TEST(WebmMovieFuzzReplay, CorpusFilesReadAsTheirNamesSay)
{
    ForEachFuzzSeed("webm_movie", [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WebmMovie movie;
        std::string error;
        const bool opened = movie.OpenBytes(bytes, name, &error);
        bool decoded = opened;
        for (std::size_t i = 0; decoded && i < movie.Frames().size(); ++i)
            decoded = movie.DecodeFrame(i, &error);
        std::vector<float> sound;
        for (std::size_t i = 0; decoded && i < movie.AudioPackets().size(); ++i)
            decoded = movie.DecodeAudioPacket(i, sound, &error);
        if (HasFuzzSeedPrefix(name, "valid_"))
            EXPECT_TRUE(decoded) << error;
        else if (HasFuzzSeedPrefix(name, "invalid_"))
            EXPECT_FALSE(opened);
        else if (HasFuzzSeedPrefix(name, "undecodable_"))
            EXPECT_TRUE(opened && !decoded) << error;
    });
}
