// The source's one-shots, pause and setters, heard in the mix.
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

#include "Runtime/Audio/AudioSourceScriptCalls.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <cmath>

namespace
{
// The tone of MakeToneClip at distance 10 ahead (see the rolloff test).
const double kAttenuated = 0.5 / std::sqrt(2.0) * 0.1 * std::sqrt(0.5);
} // namespace

// A one-shot plays beside the main channel at its volume scale, without being scheduled.
TEST_F(AudioMixToWavTest, AOneShotPlaysAtItsVolumeScale)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
    source.m_AudioClip = PPtr<AudioClip>();
    source.PlayOneShot(&clip, 0.5f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    source.PlayOneShot(nullptr, 1);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    const StereoMix mix = MixAndRead();
    EXPECT_NEAR(Decibels(Rms(mix.left, 4800, 38400) / (0.5 * kAttenuated)), 0, 0.5);
}

// Pause silences the source and UnPause resumes it where it was; Play on a paused source
// resumes it too.
TEST_F(AudioMixToWavTest, PauseSilencesTheSourceUntilItIsResumed)
{
    AudioSource& source = PlayLoopingToneAhead(10);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    for (int i = 0; i < 10; ++i)
        m_Manager->Update();
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    for (int i = 0; i < 10; ++i)
        m_Manager->Update();
    source.Pause();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    const StereoMix mix = MixAndRead(10);
    // Blocks of 1024 samples, one per update; the edges are left out.
    EXPECT_NEAR(Decibels(Rms(mix.left, 2048, 9 * 1024) / kAttenuated), 0, 0.5);
    EXPECT_LT(Rms(mix.left, 12 * 1024, 19 * 1024), kAttenuated / 100);
    EXPECT_NEAR(Decibels(Rms(mix.left, 22 * 1024, 29 * 1024) / kAttenuated), 0, 0.5);
    EXPECT_NEAR(Decibels(Rms(mix.left, 32 * 1024, 39 * 1024) / kAttenuated), 0, 0.5);
}

TEST_F(AudioMixToWavTest, SettersClampTheirValuesAndRefuseNonFinitePitches)
{
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
    source.Play();
    m_Manager->Update();
    source.SetVolume(2);
    EXPECT_EQ(source.m_Volume, 1);
    source.SetPriority(-4);
    EXPECT_EQ(source.m_Priority, 0);
    source.SetDopplerLevel(9);
    EXPECT_EQ(source.m_DopplerLevel, 5);
    source.SetMinDistance(-1);
    EXPECT_EQ(source.m_MinDistance, 0);
    source.SetMaxDistance(-3);
    EXPECT_EQ(source.m_MaxDistance, 0);
    ScopedLogCapture capture;
    source.SetPitch(std::nanf(""));
    source.SetPitch(INFINITY);
    EXPECT_EQ(source.m_Pitch, 1);
    EXPECT_TRUE(capture.Contains("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(capture.Contains("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    // The same clip again keeps it playing; another one stops it.
    source.SetClip(&clip);
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(&MakeToneClip(880));
    EXPECT_FALSE(source.IsPlaying());
}

// The script API's conversions: a sample delay of 44.1 kHz (with its deprecation warning), a
// delay in seconds that is never negative, and pitches that are not finite refused.
TEST_F(AudioMixToWavTest, ScriptCallsConvertTheirDelaysAndRefuseNonFinitePitches)
{
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
    ScopedLogCapture capture;
    AudioSourceScriptPlay(source, 4410);
    EXPECT_DOUBLE_EQ(source.GetScheduledTime(), -0.1);
    EXPECT_TRUE(capture.Contains("Delayed playback via the optional argument of Play is "
                                 "deprecated. Use PlayDelayed instead!"));
    AudioSourceScriptPlayDelayed(source, -3);
    EXPECT_DOUBLE_EQ(source.GetScheduledTime(), 0);
    AudioSourceScriptPlayDelayed(source, 0.5f);
    EXPECT_DOUBLE_EQ(source.GetScheduledTime(), -0.5);
    AudioSourceScriptSetPitch(source, std::nanf(""));
    AudioSourceScriptSetPitch(source, -INFINITY);
    EXPECT_EQ(source.m_Pitch, 1);
    EXPECT_TRUE(capture.Contains("Attempt to set pitch to NaN value from script ignored!"));
    EXPECT_TRUE(capture.Contains("Attempt to set pitch to infinite value from script ignored!"));
    AudioSourceScriptSetPitch(source, 0.5f);
    EXPECT_EQ(source.m_Pitch, 0.5f);
}

// Unloading a clip's audio data gives its sound back; the next play loads it again.
TEST_F(AudioMixToWavTest, UnloadingAudioDataReleasesTheSoundUntilTheNextPlay)
{
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
    source.Play();
    m_Manager->Update();
    ASSERT_NE(clip.GetKitSound(), nullptr);
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_EQ(clip.GetKitSound(), nullptr);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    m_Manager->Update();
    EXPECT_NE(clip.GetKitSound(), nullptr);
    EXPECT_TRUE(source.IsPlaying());
}

// The awake of an active source pushes settings that changed in memory (as a read of stored
// data changes them) to its channels: here the mute, and a stereo pan clamped into -1..1.
TEST_F(AudioMixToWavTest, TheAwakeOfAPlayingSourceAppliesItsStoredSettings)
{
    AudioSource& source = PlayLoopingToneAhead(10);
    source.m_Mute = true;
    source.m_Pan2D = 3;
    source.ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(source.m_Pan2D, 1);
    const StereoMix mix = MixAndRead(10);
    EXPECT_NEAR(Decibels(Rms(mix.left, 2048, 9 * 1024) / kAttenuated), 0, 0.5);
    EXPECT_LT(Rms(mix.left, 12 * 1024, 19 * 1024), kAttenuated / 100);
}

// A loaded, added or activated source starts its velocity from where its awake found it; the
// awake of a kit restart keeps the place of its last 3D step.
TEST_F(AudioMixToWavTest, TheAwakeRecordsTheSourcesPlaceForItsVelocity)
{
    struct Case
    {
        std::int32_t awakeMode;
        bool still;
    };
    for (const Case& c : {Case{kAwakeLoadedFromFile, true}, Case{kAwakeAddedOrCloned, true},
                          Case{kAwakeActivated, true}, Case{kAwakeCreatedOrReset, false}})
    {
        SCOPED_TRACE(c.awakeMode);
        AudioClip& clip = MakeToneClip(440);
        AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
        source.Update3DValues();
        static_cast<Transform*>(source.GetGameObject()->QueryTransform())
            ->SetWorldPosition(Vector3f(0, 0, 20));
        source.ActivateAfterLoad(c.awakeMode);
        Vector3f position, velocity;
        source.Update3DValues(&position, &velocity);
        EXPECT_EQ(Magnitude(velocity) == 0, c.still);
    }
}
