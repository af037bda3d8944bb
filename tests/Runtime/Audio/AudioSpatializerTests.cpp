// A source that asks for a spatializer plug-in: finding it, the record of matrices and 3D values
// it reads, the distance gain it can take over, and letting it go.

#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/AudioSpatializerData.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/NativePlugins.h"
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

#include <atomic>
#include <cstring>

namespace
{
// What the plug-in saw, written on the kit's mixer thread.
struct SpatializerLog
{
    std::atomic<int> created{0};
    std::atomic<int> released{0};
    std::atomic<int> blocks{0};
    std::atomic<float> spatialBlend{-1};
    std::atomic<float> sourceX{0};
    std::atomic<float> listenerX{0};
    float distanceGain = -1; // the gain its distance callback answers; below 0, no callback
};

SpatializerLog& Log()
{
    static SpatializerLog log;
    return log;
}

std::int32_t FixedDistanceGain(AudioEffectState*, float, float, float* gain)
{
    *gain = Log().distanceGain;
    return 0;
}

std::int32_t CreateSpatializer(AudioEffectState* state)
{
    ++Log().created;
    if (Log().distanceGain >= 0)
        static_cast<AudioSpatializerData*>(state->spatializerData)->distanceAttenuation =
            &FixedDistanceGain;
    return 0;
}

std::int32_t ReleaseSpatializer(AudioEffectState*)
{
    ++Log().released;
    return 0;
}

// Passes the signal and notes the record's values.
std::int32_t ProcessSpatializer(AudioEffectState* state, float* in, float* out,
                                std::uint32_t frames, std::int32_t inChannels, std::int32_t)
{
    std::memcpy(out, in, sizeof(float) * frames * static_cast<std::uint32_t>(inChannels));
    const auto* data = static_cast<const AudioSpatializerData*>(state->spatializerData);
    if (data)
    {
        Log().spatialBlend = data->spatialBlend;
        Log().sourceX = data->sourceMatrix[12];
        Log().listenerX = data->listenerMatrix[12];
    }
    ++Log().blocks;
    return 0;
}

AudioEffectDefinition& SpatializerDefinition()
{
    static AudioEffectDefinition definition = [] {
        AudioEffectDefinition made{};
        made.recordSize = sizeof(AudioEffectDefinition);
        made.parameterRecordSize = sizeof(AudioEffectParameterDefinition);
        made.flags = AudioEffectDefinition::kSpatializer;
        std::strncpy(made.name, "Test Spatializer", sizeof(made.name) - 1);
        made.create = &CreateSpatializer;
        made.release = &ReleaseSpatializer;
        made.process = &ProcessSpatializer;
        return made;
    }();
    return definition;
}

std::int32_t ListSpatializer(void*** definitions)
{
    static void* listed[1] = {&SpatializerDefinition()};
    *definitions = listed;
    return 1;
}

constexpr const char* kNotFoundWarning =
    "An audio spatializer is specified in the audio project settings, but the associated plugin "
    "was not found";

class AudioSpatializerTest : public AudioMixToWavTest
{
protected:
    void SetUp() override
    {
        AudioMixToWavTest::SetUp();
        Log().created = Log().released = Log().blocks = 0;
        Log().spatialBlend = -1;
        Log().distanceGain = -1;
        NativePluginRecord record;
        record.getAudioEffectDefinitions = &ListSpatializer;
        NativePlugins::Register(record);
        m_Manager->m_SpatializerPlugin = "Test Spatializer";
    }
    void TearDown() override
    {
        AudioMixToWavTest::TearDown();
        NativePlugins::Clear();
    }
    AudioSource& MakeSpatializedSource(const Vector3f& position)
    {
        AudioSource& source = MakeSource(position, MakeToneClip(440));
        source.m_Spatialize = true;
        return source;
    }
    // The level of the middle of the mixed second.
    static double MixLevel(const StereoMix& mix) { return Rms(mix.left, 9600, 38400); }
};
} // namespace

TEST_F(AudioSpatializerTest, ThePlugInRunsInTheSourcesChainAndReadsItsPlace)
{
    Place(Vector3f(-2, 0, 0), "AudioListener");
    AudioSource& source = MakeSpatializedSource(Vector3f(3, 0, 0));
    source.Play();
    ASSERT_TRUE(source.HasSpatializer());
    EXPECT_EQ(Log().created, 1);
    const StereoMix mix = MixAndRead();
    EXPECT_GT(Log().blocks, 10);
    EXPECT_EQ(Log().spatialBlend, 1);
    EXPECT_EQ(Log().sourceX, 3);
    // The listener's matrix takes world places to the listener's.
    EXPECT_EQ(Log().listenerX, 2);
    // The plug-in places the sound, so the kit does not pan it; the source's own rolloff
    // still applies.
    EXPECT_GT(MixLevel(mix), 0.01);
    EXPECT_NEAR(MixLevel(mix), Rms(mix.right, 9600, 38400), 1e-3);
    EXPECT_EQ(Log().released, 1);
}

TEST_F(AudioSpatializerTest, ThePlugInsDistanceGainScalesTheSource)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    MakeSpatializedSource(Vector3f(0, 0, 1)).Play();
    const double full = MixLevel(MixAndRead());

    ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, m_MixPath.c_str()));
    Log().distanceGain = 0.25f;
    Place(Vector3f(0, 0, 0), "AudioListener");
    MakeSpatializedSource(Vector3f(0, 0, 1)).Play();
    const double quarter = MixLevel(MixAndRead());
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(Decibels(quarter / full), Decibels(0.25), 0.5);
}

TEST_F(AudioSpatializerTest, WithoutAPlugInOfThatNameTheSourceWarnsAndPlaysPlain)
{
    m_Manager->m_SpatializerPlugin = "Missing Spatializer";
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioSource& source = MakeSpatializedSource(Vector3f(0, 0, 1));
    ScopedLogCapture capture;
    source.Play();
    EXPECT_TRUE(capture.Contains(kNotFoundWarning));
    EXPECT_FALSE(source.HasSpatializer());
    EXPECT_GT(MixLevel(MixAndRead()), 0.05);
    EXPECT_EQ(Log().created, 0);
}

TEST_F(AudioSpatializerTest, NoPlugInIsAskedForWhenTheSourceOrTheSettingsDoNotSpatialize)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioSource& plain = MakeSource(Vector3f(0, 0, 1), MakeToneClip(440));
    plain.Play();
    EXPECT_FALSE(plain.HasSpatializer());

    m_Manager->m_SpatializerPlugin = "";
    AudioSource& unset = MakeSpatializedSource(Vector3f(0, 0, 1));
    ScopedLogCapture capture;
    unset.Play();
    EXPECT_FALSE(unset.HasSpatializer());
    EXPECT_FALSE(capture.Contains(kNotFoundWarning));
    EXPECT_EQ(Log().created, 0);
}

TEST_F(AudioSpatializerTest, TurningSpatializeOffReleasesThePlugIn)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    AudioSource& source = MakeSpatializedSource(Vector3f(0, 0, 1));
    source.Play();
    ASSERT_TRUE(source.HasSpatializer());
    source.m_Spatialize = false;
    source.Stop(true);
    source.Play();
    EXPECT_FALSE(source.HasSpatializer());
    EXPECT_EQ(Log().released, 1);
}
