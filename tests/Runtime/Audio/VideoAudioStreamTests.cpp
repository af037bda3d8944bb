#include "Runtime/Audio/VideoAudioStream.h"

#include "Platform/MovieKit/WebmMovie.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Frames of two channels: frame i holds (i, -i).
std::vector<float> StereoFrames(int first, int count)
{
    std::vector<float> samples;
    for (int i = first; i < first + count; ++i)
        samples.insert(samples.end(), {float(i), -float(i)});
    return samples;
}

struct StreamDeleter
{
    void operator()(VideoAudioStream* stream) const { VideoAudioStream::Destroy(stream); }
};
using StreamPointer = std::unique_ptr<VideoAudioStream, StreamDeleter>;

// Two channels at 4 Hz: 64 bytes a second, so a ring of 32 bytes, four frames.
StreamPointer MakeSmallStream()
{
    return StreamPointer(VideoAudioStream::Create(2, 4));
}

class VideoAudioMixTest : public AudioMixToWavTest
{
protected:
    // A listener and, a metre ahead of it, a source with a clip it does not play.
    AudioSource& MakeVideoSource()
    {
        Place(Vector3f(0, 0, 0), "AudioListener");
        return MakeSource(Vector3f(0, 0, 1), MakeToneClip(440));
    }
};
} // namespace

TEST(VideoAudioStreamRing, HoldsOneToTwoSecondsAndRefusesNoAudio)
{
    EXPECT_EQ(VideoAudioStream::RingCapacity(2, 48000), 524288u);
    EXPECT_EQ(VideoAudioStream::RingCapacity(1, 8), 32u);
    EXPECT_EQ(VideoAudioStream::Create(0, 48000), nullptr);
    EXPECT_EQ(VideoAudioStream::Create(2, 0), nullptr);
    EXPECT_EQ(VideoAudioStream::Create(-1, 48000), nullptr);
    StreamPointer stream = MakeSmallStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetCapacity(), 32u);
}

TEST(VideoAudioStreamRing, ReadsWholeFramesInOrderAcrossTheEnd)
{
    StreamPointer stream = MakeSmallStream();
    float out[10] = {};
    // Empty: nothing copied, nothing moved.
    EXPECT_EQ(stream->Read(out, 10, 2), 0);
    EXPECT_EQ(stream->GetUnreadBytes(), 0u);
    // Three frames unread, five asked: three copied.
    EXPECT_EQ(stream->Write(StereoFrames(0, 3).data(), 3), 3u);
    EXPECT_EQ(stream->Read(out, 10, 2), 6);
    EXPECT_EQ(out[4], 2);
    EXPECT_EQ(out[5], -2);
    EXPECT_EQ(stream->GetUnreadBytes(), 0u);
    // The next three frames wrap: one before the end, two from the start.
    EXPECT_EQ(stream->Write(StereoFrames(3, 3).data(), 3), 3u);
    EXPECT_EQ(stream->Read(out, 6, 2), 6);
    const std::vector<float> expected = StereoFrames(3, 3);
    EXPECT_EQ(std::vector<float>(out, out + 6), expected);
}

TEST(VideoAudioStreamRing, TheWriterDropsWhatDoesNotFitAndWritesNothingDetached)
{
    StreamPointer stream = MakeSmallStream();
    {
        ScopedLogCapture capture;
        EXPECT_EQ(stream->Write(StereoFrames(0, 6).data(), 6), 4u);
        EXPECT_TRUE(capture.Contains("2 of 6 frames were dropped"));
    }
    float out[8] = {};
    EXPECT_EQ(stream->Read(out, 8, 2), 8);
    EXPECT_EQ(out[6], 3);
    stream->Detach();
    EXPECT_EQ(stream->Write(StereoFrames(0, 1).data(), 1), 0u);
    EXPECT_EQ(stream->GetUnreadBytes(), 0u);
}

// A video's tone plays through the source while its frames last and is silent after them;
// removing the stream takes the idle source out of the playing list, and a destroyed source
// leaves its streams detached for the video side to free.
TEST_F(VideoAudioMixTest, AVideosAudioPlaysThroughTheSourceUntilItsFramesRunOut)
{
    AudioSource& source = MakeVideoSource();
    VideoAudioStream* stream = source.AddVideoAudio(2, kRate);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(source.m_PlayingNode.IsInList());
    std::vector<float> tone;
    for (int i = 0; i < kRate / 2; ++i)
    {
        const float value = float(0.5 * std::sin(2 * kPi * 440 * i / kRate));
        tone.insert(tone.end(), {value, value});
    }
    EXPECT_EQ(stream->Write(tone.data(), kRate / 2), std::size_t(kRate / 2));

    VideoAudioStream* second = source.AddVideoAudio(1, kRate);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(source.GetVideoAudioCount(), 2u);
    source.RemoveVideoAudio(second);
    EXPECT_EQ(source.GetVideoAudioCount(), 1u);
    EXPECT_TRUE(source.m_PlayingNode.IsInList());

    for (int i = 0; i < 48; ++i)
        m_Manager->Update();
    EXPECT_FALSE(stream->IsDetached());
    DestroyGameObjectHierarchy(*source.GetGameObject());
    m_GameObjects.erase(m_GameObjects.end() - 1);
    EXPECT_TRUE(stream->IsDetached());
    EXPECT_EQ(stream->Write(tone.data(), 1), 0u);
    VideoAudioStream::Destroy(stream);
    const StereoMix mix = MixAndRead(0);
    EXPECT_GT(Rms(mix.left, 2400, 19200), 0.1);
    EXPECT_GT(Rms(mix.right, 2400, 19200), 0.1);
    EXPECT_LT(Rms(mix.left, 31200, 40800), 1e-4);
}

TEST_F(VideoAudioMixTest, AnIdleSourceLeavesThePlayingListWithItsLastVideoAudio)
{
    AudioSource& source = MakeVideoSource();
    VideoAudioStream* stream = source.AddVideoAudio(2, kRate);
    ASSERT_NE(stream, nullptr);
    source.RemoveVideoAudio(stream);
    EXPECT_FALSE(source.m_PlayingNode.IsInList());
    m_Manager->m_DisableAudio = true;
    EXPECT_EQ(source.AddVideoAudio(2, kRate), nullptr);
    m_Manager->m_DisableAudio = false;
}

// A movie's audio reaches the kit through the clip's queue: whole requests only, in order.
TEST_F(VideoAudioMixTest, AMovieClipPlaysTheQueuedAudioAndSilenceAfterIt)
{
    AudioSource& source = MakeVideoSource();
    AudioClip& clip = *source.m_AudioClip;
    {
        ScopedLogCapture capture;
        std::uint8_t byte = 0;
        EXPECT_FALSE(clip.GetQueuedAudioData(&byte, 1));
        EXPECT_TRUE(capture.Contains("on non-legacy AudioClip!"));
    }
    MoviePlayback movie(MoviePlayback::Events{});
    clip.SetMovie(&movie);
    ASSERT_NE(clip.GetLegacyData(), nullptr);
    EXPECT_EQ(clip.GetLegacyData()->loadState, 0);
    EXPECT_EQ(clip.m_Frequency, 22050);
    EXPECT_EQ(clip.m_Channels, 1);
    const std::int16_t two[2] = {1, 2};
    clip.QueueMovieAudio(two, sizeof(two));
    std::int16_t taken[3] = {};
    EXPECT_FALSE(clip.GetQueuedAudioData(taken, sizeof(taken)));
    EXPECT_TRUE(clip.GetQueuedAudioData(taken, sizeof(two)));
    EXPECT_EQ(taken[1], 2);

    std::vector<std::int16_t> tone(22050 / 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * kPi * 440 * double(i) / 22050)));
    clip.QueueMovieAudio(tone.data(), tone.size() * sizeof(std::int16_t));
    source.Play();
    const StereoMix mix = MixAndRead();
    EXPECT_GT(Rms(mix.left, 2400, 19200), 0.05);
    EXPECT_LT(Rms(mix.left, 33600, 43200), 1e-4);
}
