#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Audio/sound/SoundHandleInstance.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "tests/Runtime/Audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Velta::SoundKit;

namespace
{
// A mono 16-bit silent WAV of a second at 48 kHz.
std::vector<std::uint8_t> SilentWav()
{
    const std::uint32_t frames = 48000;
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    for (std::uint32_t value : {16u, 1u | (1u << 16), 48000u, 96000u, 2u | (16u << 16)})
        put(value, 4);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    bytes.resize(bytes.size() + frames * 2);
    return bytes;
}

class SoundChannelTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        m_Path = (std::filesystem::temp_directory_path() /
                  ("velta-sound-channel-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav"))
                     .string();
        const std::vector<std::uint8_t> wav = SilentWav();
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        m_Resource.m_Source = m_Path.c_str();
        m_Resource.m_Size = wav.size();
        ASSERT_TRUE(m_Manager->StartKitSystem(kOutputNoSoundNRT, nullptr));
        m_Sounds = m_Manager->GetSoundManager();
    }
    void TearDown() override
    {
        m_Manager->ShutdownKitSystem();
        AudioFixture::TearDown();
        std::filesystem::remove(m_Path);
    }

    SoundHandle Sound(std::uint32_t mode = kModeCreateSample | kMode3D)
    {
        return m_Sounds->GetHandle(m_Resource, -1, mode, 0, nullptr, false);
    }
    void SettlePending()
    {
        for (int i = 0; i < 10000 && m_Sounds->CountInstances().pending != 0; ++i)
        {
            m_Manager->GetKitSystem()->update();
            m_Sounds->Update();
            usleep(1000);
        }
        ASSERT_EQ(m_Sounds->CountInstances().pending, 0u);
    }

    std::string m_Path;
    StreamedResource m_Resource;
    SoundManager* m_Sounds = nullptr;
};
} // namespace

// A playback of a sound still opening waits: no kit channel, answers from its buffer, and its
// buffered values reach the kit channel once the sound is ready.
TEST_F(SoundChannelTest, ParametersSetWhileWaitingReachTheKitWhenBound)
{
    SoundHandle handle = Sound(kModeCreateSample | kMode3D | kModeNonBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    SoundChannelInstance& instance = *channel.Get();
    bool answer = false;
    EXPECT_EQ(instance.isVirtual(&answer), kOk);
    EXPECT_TRUE(answer);
    EXPECT_EQ(instance.isPlaying(&answer), kOk);
    EXPECT_FALSE(answer);
    instance.set3DMinMaxDistance(2, 50);
    instance.set3DPanLevel(0.25f);
    instance.setMute(true);
    instance.setPriority(7);
    instance.setDelay(kDelayDSPClockStart, 0, 4800);
    std::uint32_t high = 1, low = 0;
    EXPECT_EQ(instance.getDelay(kDelayDSPClockStart, &high, &low), kOk);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 4800u);
    EXPECT_NE(instance.GetParameters().dirty, 0u);

    SettlePending();
    Channel* kit = instance.GetKitChannel();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(instance.GetParameters().dirty, 0u);
    float minimum = 0, maximum = 0, panLevel = 0;
    bool mute = false;
    int priority = 0;
    unsigned int kitHigh = 1, kitLow = 0;
    ASSERT_EQ(kit->get3DMinMaxDistance(&minimum, &maximum), kOk);
    ASSERT_EQ(kit->get3DPanLevel(&panLevel), kOk);
    ASSERT_EQ(kit->getMute(&mute), kOk);
    ASSERT_EQ(kit->getPriority(&priority), kOk);
    ASSERT_EQ(kit->getDelay(kDelayDSPClockStart, &kitHigh, &kitLow), kOk);
    EXPECT_EQ(minimum, 2);
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(panLevel, 0.25f);
    EXPECT_TRUE(mute);
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(kitHigh, 0u);
    EXPECT_EQ(kitLow, 4800u);
}

// Values set while bound go to the kit at once, clamped where the kit has a range.
TEST_F(SoundChannelTest, ValuesSetWhileBoundAreClampedToTheKitsRanges)
{
    SoundHandle handle = Sound();
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    SoundChannelInstance& instance = *channel.Get();
    Channel* kit = instance.GetKitChannel();
    ASSERT_NE(kit, nullptr);
    struct Distances
    {
        float min, max, kitMin, kitMax;
    };
    for (const Distances& d : {Distances{-1, 5, 0, 5}, Distances{10, 5, 10, 10}})
    {
        instance.set3DMinMaxDistance(d.min, d.max);
        float minimum = -1, maximum = -1;
        ASSERT_EQ(kit->get3DMinMaxDistance(&minimum, &maximum), kOk);
        EXPECT_EQ(minimum, d.kitMin);
        EXPECT_EQ(maximum, d.kitMax);
    }
    instance.set3DPanLevel(1.5f);
    instance.set3DSpread(400);
    float panLevel = 0, spread = 0;
    ASSERT_EQ(kit->get3DPanLevel(&panLevel), kOk);
    ASSERT_EQ(kit->get3DSpread(&spread), kOk);
    EXPECT_EQ(panLevel, 1.0f);
    EXPECT_EQ(spread, 360.0f);
    // The buffer keeps the values as given, with nothing left to replay.
    EXPECT_EQ(instance.GetParameters().panLevel, 1.5f);
    EXPECT_EQ(instance.GetParameters().dirty, 0u);
}

// The kit volume is the source volume, scaled for a one-shot; the kit frequency the pitch
// times the doppler factor times the channel's own rate at binding.
TEST_F(SoundChannelTest, VolumeAndPitchAreComposedFromTheirFactors)
{
    SoundHandle handle = Sound();
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    SoundChannelInstance& instance = *channel.Get();
    Channel* kit = instance.GetKitChannel();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(instance.m_BaseFrequency, 48000);
    instance.m_SourceVolume = 0.5f;
    instance.m_OneShotVolumeScale = 0.5f;
    instance.UpdateVolume();
    float volume = 0, frequency = 0;
    ASSERT_EQ(kit->getVolume(&volume), kOk);
    EXPECT_EQ(volume, 0.5f);
    instance.m_IsOneShot = true;
    instance.UpdateVolume();
    ASSERT_EQ(kit->getVolume(&volume), kOk);
    EXPECT_EQ(volume, 0.25f);
    instance.m_Pitch = 2;
    instance.m_DopplerPitch = 1.5f;
    instance.UpdatePitch();
    ASSERT_EQ(kit->getFrequency(&frequency), kOk);
    EXPECT_EQ(frequency, 144000.0f);
}

// Stopping a bound playback ends it at once; every pointer to it reads empty.
TEST_F(SoundChannelTest, StoppingABoundPlaybackEndsIt)
{
    SoundHandle handle = Sound();
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    const SoundChannel copy = channel;
    channel->Stop();
    EXPECT_TRUE(channel.IsNull());
    EXPECT_TRUE(copy.IsNull());
}

// A sound whose only waiting playback was stopped before it opened is not wanted any more:
// it is queued for disposal when it becomes ready instead of joining the loaded sounds.
TEST_F(SoundChannelTest, ASoundWhoseWaitingPlaybacksWereStoppedIsDisposedWhenReady)
{
    SoundHandle handle = Sound(kModeCreateSample | kMode3D | kModeNonBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    channel->Stop();
    handle.Release();
    SettlePending();
    m_Sounds->Update();
    const SoundManager::InstanceCounts counts = m_Sounds->CountInstances();
    EXPECT_EQ(counts.loaded + counts.disposed, 0u);
    EXPECT_TRUE(channel.IsNull());
}
