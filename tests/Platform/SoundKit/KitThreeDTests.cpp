#include "tests/Platform/SoundKit/KitTestAudio.h"

namespace Velta::SoundKit::Test
{
namespace
{
using KitThreeD = KitSystem;

std::vector<uint8_t> Ones(float seconds)
{
    return MakeWav(std::vector<float>(size_t(seconds * 48000.0f), 1.0f), 1, 48000, 32, 3);
}

// The kit's own doppler: a source coming towards the listener at a tenth of the speed of sound
// plays 1/0.9 faster, so it runs through more of its frames.
TEST_F(KitThreeD, DopplerShiftsTheRateOfApproachingSources)
{
    Sound* sound = CreateFromMemory(Ones(2.0f), kModeCreateSample | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, true, &channel), kOk);
    Vector3 at{0, 0, 10}, towards{0, 0, -34};
    ASSERT_EQ(channel->set3DAttributes(&at, &towards), kOk);
    ASSERT_EQ(channel->setPaused(false), kOk);
    Mix(10);
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOk);
    EXPECT_NEAR(double(position), 10 * 1024 / 0.9, 2.0);
    // The audio manager's setting: no kit doppler at all.
    ASSERT_EQ(m_System->set3DSettings(0.0f, 1.0f, 1.0f), kOk);
    ASSERT_EQ(channel->setPosition(0, kTimeUnitPCM), kOk);
    ASSERT_EQ(channel->set3DAttributes(&at, &towards), kOk);
    Mix(10);
    EXPECT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOk);
    EXPECT_EQ(position, 10u * 1024);
}

TEST_F(KitThreeD, ConeTurnsDownWhatPointsAway)
{
    Sound* sound = CreateFromMemory(Ones(1.0f), kModeCreateSample | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    Vector3 at{0, 0, 1};
    ASSERT_EQ(channel->set3DAttributes(&at, nullptr), kOk);
    ASSERT_EQ(channel->set3DConeSettings(90.0f, 180.0f, 0.25f), kOk);
    struct Case
    {
        Vector3 orientation;
        float gain;
    } cases[] = {{{0, 0, -1}, 1.0f}, {{0, 0, 1}, 0.25f}};
    for (const Case& c : cases)
    {
        Vector3 orientation = c.orientation;
        ASSERT_EQ(channel->set3DConeOrientation(&orientation), kOk);
        Mix(1);
        EXPECT_NEAR(Mix(1)[10], c.gain * 0.70710678f, 1e-5);
    }
    EXPECT_EQ(channel->set3DConeSettings(200.0f, 100.0f, 0.5f), kErrInvalidParam);
}

TEST_F(KitThreeD, HeadRelativeChannelsIgnoreTheListener)
{
    Sound* sound = CreateFromMemory(Ones(1.0f), kModeCreateSample | kMode3D | kMode3DHeadRelative);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    Vector3 right{2, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&right, nullptr), kOk);
    Vector3 far{100, 0, 100}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_EQ(m_System->set3DListenerAttributes(0, &far, nullptr, &forward, &up), kOk);
    ASSERT_EQ(m_System->update(), kOk);
    std::vector<float> mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * 1024 + 1], 0.5f, 1e-5);
    EXPECT_NEAR(mixed[2 * 1024], 0.0f, 1e-5);
}

TEST_F(KitThreeD, SpreadNarrowsThePan)
{
    Sound* sound = CreateFromMemory(Ones(1.0f), kModeCreateSample | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    Vector3 right{1, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&right, nullptr), kOk);
    ASSERT_EQ(channel->set3DSpread(360.0f), kOk);
    std::vector<float> mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * 1024], mixed[2 * 1024 + 1], 1e-6); // fully spread: centred
    EXPECT_EQ(channel->set3DSpread(400.0f), kErrInvalidParam);
    float spread = 0;
    EXPECT_EQ(channel->get3DSpread(&spread), kOk);
    EXPECT_EQ(spread, 360.0f);
}
} // namespace
} // namespace Velta::SoundKit::Test
