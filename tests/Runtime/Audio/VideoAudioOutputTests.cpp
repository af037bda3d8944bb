#include "Runtime/Video/VideoAudioOutput.h"

#include "Platform/MovieKit/WebmMovie.h"
#include "Runtime/Audio/VideoAudioStream.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"
#include "tests/Support/WebmSampleAudio.h"

#include <gtest/gtest.h>

namespace
{
// Upward zero crossings a second.
double CrossingsPerSecond(const std::vector<float>& samples, std::size_t first, std::size_t end)
{
    int crossings = 0;
    for (std::size_t i = first + 1; i < end; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    return crossings * double(kRate) / double(end - first);
}

// A movie with a 440 Hz tone of amplitude 0.5 as its sound, played against the mixer's clock
// into a source a metre ahead of the listener (gain 1, centred: sqrt(0.5) a side), so each
// side of the mix has an RMS of 0.25.
class VideoAudioOutputTest : public AudioMixToWavTest
{
protected:
    std::string WriteMovie(int channels, int rate)
    {
        const std::string path = (m_Folder / "tone.webm").string();
        const WebmSample::Bytes bytes = WebmSample::MovieWithTone(15, channels, rate, 440);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    AudioSource& MakeMovieSource(AudioClip& clip)
    {
        Place(Vector3f(0, 0, 0), "AudioListener");
        return MakeSource(Vector3f(0, 0, 1), clip);
    }
    // One movie update a mixed block until the movie ends, then a second of silence.
    void PlayToTheEnd(MoviePlayback& playback, int extraBlocks = 48)
    {
        playback.Play(0);
        for (int block = 0; playback.IsPlaying() && block < 1000; ++block)
        {
            playback.Update(block * 1024.0 / kRate);
            m_Manager->Update();
        }
        EXPECT_FALSE(playback.IsPlaying());
        m_Output.Stop();
        for (int i = 0; i < extraBlocks; ++i)
            m_Manager->Update();
    }
    void ExpectTheTone(const StereoMix& mix, std::size_t first, std::size_t end)
    {
        EXPECT_NEAR(Decibels(Rms(mix.left, first, end) / 0.25), 0, 0.5);
        EXPECT_NEAR(Decibels(Rms(mix.right, first, end) / 0.25), 0, 0.5);
        EXPECT_NEAR(CrossingsPerSecond(mix.left, first, end), 440, 3);
    }

    VideoAudioOutput m_Output;
};
} // namespace

// The sound of a movie reaches the source's video audio stream as it plays, resampled by the
// kit from the movie's rate, and stops with the movie: the stream goes and the source with it
// leaves the playing list.
TEST_F(VideoAudioOutputTest, AMoviesSoundPlaysThroughASourceIntoTheMix)
{
    AudioSource& source = MakeMovieSource(MakeToneClip(1000));
    MoviePlayback::Events events;
    events.audioReady = [this](const float* samples, std::size_t frames) { m_Output.Write(samples, frames); };
    MoviePlayback playback(events);
    ASSERT_TRUE(playback.Prepare(WriteMovie(1, 44100)));
    ASSERT_TRUE(m_Output.ToSource(source, playback.Movie().AudioChannels(), playback.Movie().AudioSampleRate()));
    EXPECT_EQ(source.GetVideoAudioCount(), 1u);
    PlayToTheEnd(playback);
    EXPECT_EQ(source.GetVideoAudioCount(), 0u);
    EXPECT_FALSE(source.m_PlayingNode.IsInList());
    const StereoMix mix = MixAndRead(0);
    ExpectTheTone(mix, kRate / 10, kRate * 14 / 10);
    EXPECT_LT(Rms(mix.left, kRate * 16 / 10, kRate * 2), 1e-4);
}

// Through a movie clip the sound is mixed down to mono 16-bit at 22050 Hz and queued for the
// kit's stream, which plays it on the source.
TEST_F(VideoAudioOutputTest, AMoviesSoundPlaysThroughAMovieClip)
{
    AudioClip& clip = MakeToneClip(1000);
    AudioSource& source = MakeMovieSource(clip);
    MoviePlayback::Events events;
    events.audioReady = [this](const float* samples, std::size_t frames) { m_Output.Write(samples, frames); };
    MoviePlayback playback(events);
    ASSERT_TRUE(playback.Prepare(WriteMovie(2, 48000)));
    ASSERT_TRUE(m_Output.ToClip(clip, &playback, 2, 48000));
    EXPECT_EQ(clip.m_Frequency, 22050);
    source.Play();
    PlayToTheEnd(playback);
    const StereoMix mix = MixAndRead(0);
    ExpectTheTone(mix, kRate / 5, kRate * 13 / 10);
    EXPECT_FALSE(m_Output.IsRouted());
}

// A source that goes before the movie detaches its stream; the output then frees it without
// the source. A format of no channels, or a clip without its movie, routes nothing.
TEST_F(VideoAudioOutputTest, TheOutputOutlivesItsSourceAndRefusesNoFormat)
{
    AudioSource& source = MakeMovieSource(MakeToneClip(1000));
    ASSERT_TRUE(m_Output.ToSource(source, 2, kRate));
    const float frame[2] = {0.25f, 0.25f};
    m_Output.Write(frame, 1);
    DestroyGameObjectHierarchy(*source.GetGameObject());
    m_GameObjects.pop_back();
    m_Output.Write(frame, 1);
    m_Output.Stop();
    EXPECT_FALSE(m_Output.IsRouted());
    AudioClip& clip = MakeToneClip(500);
    MoviePlayback movie(MoviePlayback::Events{});
    EXPECT_FALSE(m_Output.ToClip(clip, &movie, 0, 44100));
    EXPECT_FALSE(m_Output.ToClip(clip, nullptr, 1, 44100));
    EXPECT_FALSE(m_Output.ToSource(MakeMovieSource(clip), 0, 44100));
}
