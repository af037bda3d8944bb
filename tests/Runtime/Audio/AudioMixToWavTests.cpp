// The audio of a scene mixed by the sound kit into a WAV file: listener, sources with their
// rolloff, pan and filters, and scheduled starts, measured on the written samples.

#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

// At distance 10 with a minimum distance of 1 the gain is 0.1: -20 dB, shared equally by both
// channels of a source straight ahead (0.7071 each by the constant-power pan law).
TEST_F(AudioMixToWavTest, ASourceAtDistanceTenIsAttenuatedByTheLogarithmicRolloff)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    MakeSource(Vector3f(0, 0, 10), clip).Play();
    const StereoMix mix = MixAndRead();
    ASSERT_GT(mix.left.size(), 40000u);
    const double expected = 0.5 / std::sqrt(2.0) * 0.1 * std::sqrt(0.5);
    EXPECT_NEAR(Decibels(Rms(mix.left, 4800, 38400) / expected), 0, 0.5);
    EXPECT_NEAR(Decibels(Rms(mix.right, 4800, 38400) / expected), 0, 0.5);
}

// A source ahead and to the right, at 45 degrees: pan 0.7071, so the right channel is louder
// than the left by sin / cos of (pan + 1) x 45 degrees.
TEST_F(AudioMixToWavTest, ASourceToTheRightIsLouderOnTheRightByThePanLaw)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    MakeSource(Vector3f(3, 0, 3), clip).Play();
    const StereoMix mix = MixAndRead();
    const double pan = std::sqrt(0.5);
    const double angle = (pan + 1) * kPi / 4;
    const double expectedRatio = std::sin(angle) / std::cos(angle);
    const double ratio = Rms(mix.right, 4800, 38400) / Rms(mix.left, 4800, 38400);
    EXPECT_NEAR(Decibels(ratio / expectedRatio), 0, 0.5);
}

// A streamed clip plays from two sources at once: the second source does not take the stream
// over from the first.
TEST_F(AudioMixToWavTest, TwoSourcesPlayOneStreamedClipTogether)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    clip.m_LoadType = SampleClip::kStreaming;
    clip.m_Channels = 1;
    clip.m_Length = 1;
    clip.m_Frequency = kRate;
    MakeSource(Vector3f(-2, 0, 0), clip).Play();
    for (int block = 0; block < 12; ++block)
        m_Manager->Update();
    MakeSource(Vector3f(2, 0, 0), clip).Play();
    const StereoMix mix = MixAndRead(36);
    const double left = Rms(mix.left, 24000, 43200), right = Rms(mix.right, 24000, 43200);
    EXPECT_GT(left, 0.05);
    EXPECT_GT(right, 0.05);
    EXPECT_NEAR(Decibels(left / right), 0, 1);
}

// A low-pass filter whose level curve gives a cutoff of 1 kHz attenuates a 5 kHz tone as its
// two-pole section (resonance 1, Q 0.7071) says at 48 kHz.
TEST_F(AudioMixToWavTest, ALowPassAtOneKilohertzAttenuatesAFiveKilohertzTone)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(5000);
    AudioSource& source = MakeSource(Vector3f(0, 0, 1), clip, "AudioLowPassFilter");
    auto& filter = *source.GetGameObject()->QueryComponent<AudioLowPassFilter>();
    const Keyframe level = MakeKeyframe(0, (1000.0f - 10) / 21990);
    filter.m_LowpassLevelCustomCurve.AssignKeys(&level, &level + 1);
    source.Play();
    const StereoMix mix = MixAndRead();

    const double w0 = 2 * kPi * 1000 / kRate, q = std::sqrt(0.5);
    const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0), a0 = 1 + alpha;
    const double b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, b2 = b0, a1 = -2 * c / a0,
                 a2 = (1 - alpha) / a0;
    const double w = 2 * kPi * 5000 / kRate;
    const double nr = b0 + b1 * std::cos(w) + b2 * std::cos(2 * w),
                 ni = -(b1 * std::sin(w) + b2 * std::sin(2 * w));
    const double dr = 1 + a1 * std::cos(w) + a2 * std::cos(2 * w),
                 di = -(a1 * std::sin(w) + a2 * std::sin(2 * w));
    const double response = std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    const double unfiltered = 0.5 / std::sqrt(2.0) * std::sqrt(0.5);
    EXPECT_NEAR(Decibels(Rms(mix.left, 4800, 38400) / unfiltered), Decibels(response), 1.0);
}

// A start scheduled at an audio time lands on that DSP-clock sample of the mix.
TEST_F(AudioMixToWavTest, AScheduledStartLandsOnTheRequestedSample)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    constexpr std::size_t kStart = 10000;
    MakeSource(Vector3f(0, 0, 1), clip).Play((kStart + 0.5) / kRate);
    const StereoMix mix = MixAndRead();
    std::size_t first = 0;
    while (first < mix.left.size() && mix.left[first] == 0)
        ++first;
    EXPECT_EQ(first, kStart);
}

// A mixer group's volume follows a snapshot transition of 1 s: from 0 dB toward -20 dB,
// linearly in decibels, reaching -10 dB halfway and -20 dB at the end.
TEST_F(AudioMixToWavTest, ASnapshotTransitionMovesTheGroupVolumeOverOneSecond)
{
    auto constant = std::make_unique<AudioMixerConstantDescription>();
    constant->groups = {{-1, 0xFFFFFFFF, 0xFFFFFFFF, false, false, false},
                        {0, 0, 0xFFFFFFFF, false, false, false}};
    constant->groupGUIDs.resize(2);
    constant->groupGUIDs[1].data[0] = 42;
    const char names[] = "Master\0Music";
    constant->groupNameBuffer.assign(names, names + sizeof(names));
    constant->snapshots = {{MixerNameHash("Loud"), {0}, 0, {}, {}},
                           {MixerNameHash("Quiet"), {-20}, 0, {}, {}}};
    constant->snapshotGUIDs.resize(2);
    AudioMixer& mixer = Make<AudioMixer>();
    mixer.ResetToDefaults();
    mixer.SetConstant(*constant);
    AudioMixerSnapshot& loud = Make<AudioMixerSnapshot>();
    loud.SetName("Loud");
    AudioMixerSnapshot& quiet = Make<AudioMixerSnapshot>();
    quiet.SetName("Quiet");
    mixer.m_StartSnapshot = PPtr<AudioMixerSnapshot>(&loud);
    mixer.m_EnableSuspend = false;
    mixer.ActivateAfterLoad(0);
    AudioMixerGroup& music = Make<AudioMixerGroup>();
    music.m_AudioMixer = PPtr<AudioMixer>(&mixer);
    music.m_GroupID.data[0] = 42;

    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 1), clip);
    source.m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(&music);
    source.m_Loop = true;
    source.Play();
    m_Manager->Update();
    ASSERT_TRUE(mixer.GetRuntime() != nullptr);
    mixer.TransitionToSnapshot(&quiet, 1);
    // One block of 1024 frames per update; the mixer advances by the block's length.
    const float block = 1024.0f / kRate;
    const std::size_t startFrame = 1024;
    for (int i = 0; i < 70; ++i)
    {
        mixer.Update(block);
        m_Manager->Update();
    }
    const StereoMix mix = MixAndRead(0);
    const double full = 0.5 / std::sqrt(2.0) * std::sqrt(0.5);
    auto levelAt = [&](double seconds) {
        const std::size_t centre = startFrame + static_cast<std::size_t>(seconds * kRate);
        return Decibels(Rms(mix.left, centre - 480, centre + 480) / full);
    };
    EXPECT_NEAR(levelAt(0.25), -5, 0.5);
    EXPECT_NEAR(levelAt(0.5), -10, 0.5);
    EXPECT_NEAR(levelAt(0.75), -15, 0.5);
    EXPECT_NEAR(levelAt(1.2), -20, 0.5);
}

// A source set to play on awake starts when it becomes active (the player's world always
// plays), and is silenced when it becomes inactive.
TEST_F(AudioMixToWavTest, PlayOnAwakeStartsTheSourceWhenItBecomesActiveInPlayMode)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    ASSERT_TRUE(IsWorldPlaying());
    GameObject* gameObject = CreateGameObjectWithHideFlags("Speaker", false, 0, "Transform",
                                                           "AudioSource", nullptr);
    m_GameObjects.push_back(gameObject);
    AudioSource& source = *gameObject->QueryComponent<AudioSource>();
    source.m_AudioClip = PPtr<AudioClip>(&clip);
    EXPECT_TRUE(source.m_PlayOnAwake);
    gameObject->Activate();
    m_Manager->Update();
    EXPECT_TRUE(source.IsPlaying());
    gameObject->Deactivate(0);
    EXPECT_FALSE(source.IsPlaying());
}

// A clip whose file is not audio reports the kit's failure naming the clip; the source stays
// silent and nothing else is disturbed.
TEST_F(AudioMixToWavTest, AClipOfABadFileFailsToLoadAndPlaysNothing)
{
    const std::string path = (m_Folder / "bad.wav").string();
    std::ofstream(path, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
    AudioClip& clip = Make<AudioClip>();
    clip.SetName("BadTone");
    clip.m_Resource.m_Source = path.c_str();
    clip.m_Resource.m_Size = std::filesystem::file_size(path);
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioSource& source = MakeSource(Vector3f(0, 0, 1), clip);
    ScopedLogCapture capture;
    source.Play();
    m_Manager->Update();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(clip.GetKitSound(), nullptr);
    EXPECT_TRUE(capture.Contains("Error: Cannot create a sound kit sound instance for resource "));
}

// An output that cannot start switches audio off for the process: the game runs silent and
// every audio operation answers at once.
using AudioKitStartFailure = AudioFixture;

TEST_F(AudioKitStartFailure, AnOutputThatCannotStartSwitchesAudioOff)
{
    AudioManager& manager = *m_Manager;
    ScopedLogCapture capture;
    EXPECT_FALSE(manager.StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT,
                                        "/nonexistent-folder/for/velta/mix.wav"));
    EXPECT_TRUE(manager.IsAudioDisabled());
    EXPECT_TRUE(IsAudioDisabledForProcess());
    EXPECT_TRUE(capture.Contains("Error executing system->init"));
    EXPECT_EQ(manager.GetKitSystem(), nullptr);
    EXPECT_EQ(manager.GetDSPClock(), 0u);
}

// A source moved to a position that is not finite keeps playing from its last valid place; the
// refusal is reported once, not every frame.
TEST_F(AudioMixToWavTest, ANonFinitePositionIsReportedOnceAndTheLastValidOneKept)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioClip& clip = MakeToneClip(440);
    AudioSource& source = MakeSource(Vector3f(0, 0, 10), clip);
    source.Play();
    m_Manager->Update();
    ScopedLogCapture capture;
    static_cast<Transform*>(source.GetGameObject()->QueryTransform())
        ->SetWorldPosition(Vector3f(NAN, 0, 0));
    for (int i = 0; i < 5; ++i)
        m_Manager->Update();
    int reports = 0;
    for (const CapturedLogEntry& entry : capture.Entries())
        reports += entry.message.find("not finite") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(source.IsPlaying());
}
