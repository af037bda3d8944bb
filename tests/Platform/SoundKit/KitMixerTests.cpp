#include "tests/Platform/SoundKit/KitTestAudio.h"

#include <atomic>

namespace Velta::SoundKit::Test
{
namespace
{
using KitMixing = KitSystem;

// A constant 1.0 mono or stereo sample at the output rate, so gains read off the mix directly.
std::vector<uint8_t> Constant(int channels, float seconds, int rate = 48000)
{
    std::vector<float> samples(size_t(seconds * float(rate)) * size_t(channels), 1.0f);
    if (channels == 2)
        for (size_t i = 1; i < samples.size(); i += 2)
            samples[i] = 0.5f; // the right side is told apart from the left
    return MakeWav(samples, channels, rate, 32, 3);
}

std::vector<int> g_Ended;

Result RecordEnd(Channel* channel, ChannelCallbackType type, void*, void*)
{
    void* data = nullptr;
    channel->getUserData(&data);
    if (type == kChannelCallbackEnd)
        g_Ended.push_back(int(reinterpret_cast<intptr_t>(data)));
    return kOk;
}

TEST_F(KitMixing, PanLawSharesAMonoChannelBetweenTheSides)
{
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    struct Case
    {
        float pan, left, right;
    } cases[] = {{0.0f, 0.70710678f, 0.70710678f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.5f, 0.38268343f, 0.92387953f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pan);
        Channel* channel = nullptr;
        ASSERT_EQ(m_System->playSound(kChannelFree, sound, true, &channel), kOk);
        EXPECT_EQ(channel->setPan(c.pan), kOk);
        EXPECT_EQ(channel->setPaused(false), kOk);
        std::vector<float> mixed = Mix(1);
        ASSERT_EQ(mixed.size(), 2 * kBlock);
        EXPECT_NEAR(mixed[100], c.left, 1e-5);
        EXPECT_NEAR(mixed[101], c.right, 1e-5);
        EXPECT_EQ(channel->stop(), kOk);
    }
}

TEST_F(KitMixing, StereoSourcesKeepTheirSides)
{
    Sound* sound = CreateFromMemory(Constant(2, 1.0f), kModeCreateSample | kMode2D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    std::vector<float> mixed = Mix(1);
    EXPECT_NEAR(mixed[200], 1.0f, 1e-6);
    EXPECT_NEAR(mixed[201], 0.5f, 1e-6);
    // Volume changes ramp over one block and then hold.
    EXPECT_EQ(channel->setVolume(0.25f), kOk);
    mixed = Mix(2);
    EXPECT_NEAR(mixed[0], 1.0f, 1e-3);
    EXPECT_NEAR(mixed[2 * (kBlock / 2)], 0.625f, 1e-3);
    EXPECT_NEAR(mixed[2 * kBlock + 10], 0.25f, 1e-6);
}

TEST_F(KitMixing, ResamplingFollowsTheFrequency)
{
    // A 441 Hz tone recorded at 44.1 kHz keeps its pitch at 48 kHz: 100 output frames hold
    // 100 * 44100 / 48000 source frames.
    std::vector<float> tone = Tone(441.0f, 44100, 1.0f, 1, 1.0f);
    Sound* sound = CreateFromMemory(MakeWav(tone, 1, 44100, 32, 3), kModeCreateSample | kMode2D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    EXPECT_EQ(channel->setPan(-1.0f), kOk);
    std::vector<float> mixed = Mix(4);
    for (int frame : {10, 517, 2000, 4000})
    {
        double source = double(frame) * 44100.0 / 48000.0;
        double expected = std::sin(2 * 3.14159265358979 * 441.0 * source / 44100.0);
        EXPECT_NEAR(mixed[size_t(frame) * 2], expected, 2e-3) << frame;
    }
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOk);
    EXPECT_EQ(position, unsigned(4 * kBlock * 44100 / 48000));
}

TEST_F(KitMixing, ScheduledStartLandsOnItsDSPClockSample)
{
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    Mix(3);
    unsigned int hi = 0, lo = 0;
    EXPECT_EQ(m_System->getDSPClock(&hi, &lo), kOk);
    EXPECT_EQ(lo, 3 * kBlock);
    uint64_t start = uint64_t(lo) + kBlock + 333;
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, true, &channel), kOk);
    EXPECT_EQ(channel->setDelay(kDelayDSPClockStart, uint32_t(start >> 32), uint32_t(start)), kOk);
    EXPECT_EQ(channel->setDelay(kDelayDSPClockEnd, 0, uint32_t(start + 1000)), kOk);
    EXPECT_EQ(channel->setPaused(false), kOk);
    std::vector<float> mixed = Mix(3);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < mixed.size() / 2; ++i)
        if (mixed[2 * i] != 0.0f)
        {
            if (!first)
                first = i;
            last = i;
        }
    EXPECT_EQ(3 * kBlock + first, start);
    EXPECT_EQ(last - first + 1, 1000u);
    unsigned int delayHi = 1, delayLo = 0;
    EXPECT_EQ(channel->getDelay(kDelayDSPClockStart, &delayHi, &delayLo), kOk);
    EXPECT_EQ(delayLo, uint32_t(start));
}

TEST_F(KitMixing, EndCallbacksArriveInUpdateAndInsideStop)
{
    g_Ended.clear();
    Sound* shortSound = CreateFromMemory(Constant(1, 0.01f), kModeCreateSample | kMode2D | kModeLoopOff);
    Sound* longSound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    Channel* played = nullptr;
    Channel* stopped = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, shortSound, false, &played), kOk);
    ASSERT_EQ(m_System->playSound(kChannelFree, longSound, false, &stopped), kOk);
    for (auto [channel, id] : {std::pair{played, 1}, std::pair{stopped, 2}})
    {
        EXPECT_EQ(channel->setUserData(reinterpret_cast<void*>(intptr_t(id))), kOk);
        EXPECT_EQ(channel->setCallback(RecordEnd), kOk);
    }
    Mix(1);
    bool playing = true;
    EXPECT_EQ(played->isPlaying(&playing), kOk);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(g_Ended.empty()); // the mixer only notes the end
    EXPECT_EQ(m_System->update(), kOk);
    EXPECT_EQ(g_Ended, std::vector<int>{1});
    EXPECT_EQ(played->isPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(stopped->stop(), kOk);
    EXPECT_EQ(g_Ended, (std::vector<int>{1, 2}));
    EXPECT_EQ(stopped->setVolume(1.0f), kErrInvalidHandle);
    EXPECT_EQ(stopped->stop(), kErrInvalidHandle);
}

TEST_F(KitMixing, LoopPointsRepeatTheRegion)
{
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 100.0f;
    Sound* sound = CreateFromMemory(MakeWav(ramp, 1, 48000, 32, 3), kModeCreateSample | kMode2D | kModeLoopNormal);
    EXPECT_EQ(sound->setLoopPoints(20, kTimeUnitPCM, 59, kTimeUnitPCM), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    EXPECT_EQ(channel->setPan(-1.0f), kOk);
    std::vector<float> mixed = Mix(1);
    EXPECT_NEAR(mixed[2 * 59], 0.59f, 1e-6);
    EXPECT_NEAR(mixed[2 * 60], 0.20f, 1e-6);
    EXPECT_NEAR(mixed[2 * 100], 0.20f, 1e-6);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
}

TEST_F(KitMixing, NonFiniteParametersAreRefusedAndTheLastValueStays)
{
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, true, &channel), kOk);
    ASSERT_EQ(channel->setVolume(0.5f), kOk);
    ASSERT_EQ(channel->setFrequency(22050.0f), kOk);
    Vector3 at{1, 2, 3};
    ASSERT_EQ(channel->set3DAttributes(&at, nullptr), kOk);
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (float value : bad)
    {
        Vector3 badVector{0, value, 0};
        EXPECT_EQ(channel->setVolume(value), kErrInvalidParam);
        EXPECT_EQ(channel->setFrequency(value), kErrInvalidParam);
        EXPECT_EQ(channel->setPan(value), kErrInvalidParam);
        EXPECT_EQ(channel->set3DAttributes(&badVector, nullptr), kErrInvalidParam);
        EXPECT_EQ(channel->set3DAttributes(&at, &badVector), kErrInvalidParam);
        EXPECT_EQ(channel->set3DMinMaxDistance(value, 10.0f), kErrInvalidParam);
        EXPECT_EQ(m_System->set3DListenerAttributes(0, &badVector, nullptr, nullptr, nullptr), kErrInvalidParam);
    }
    float volume = 0, frequency = 0;
    Vector3 position{};
    EXPECT_EQ(channel->getVolume(&volume), kOk);
    EXPECT_EQ(channel->getFrequency(&frequency), kOk);
    EXPECT_EQ(channel->get3DAttributes(&position, nullptr), kOk);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(frequency, 22050.0f);
    EXPECT_EQ(position.y, 2.0f);
}

float RolloffTwoFifths(Channel*, float)
{
    return 0.4f;
}

TEST_F(KitMixing, DistanceRolloffAndThreeDPanning)
{
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    EXPECT_EQ(channel->set3DMinMaxDistance(1.0f, 500.0f), kOk);
    // In front at distance 10: logarithmic rolloff gives 1/10, centred.
    Vector3 front{0, 0, 10};
    EXPECT_EQ(channel->set3DAttributes(&front, nullptr), kOk);
    std::vector<float> mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * kBlock + 10], 0.1f * 0.70710678f, 1e-5);
    EXPECT_NEAR(mixed[2 * kBlock + 11], 0.1f * 0.70710678f, 1e-5);
    // To the right: everything goes right.
    Vector3 right{10, 0, 0};
    EXPECT_EQ(channel->set3DAttributes(&right, nullptr), kOk);
    mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * kBlock + 10], 0.0f, 1e-5);
    EXPECT_NEAR(mixed[2 * kBlock + 11], 0.1f, 1e-5);
    // The rolloff scale stretches the distance beyond the minimum.
    EXPECT_EQ(m_System->set3DSettings(0.0f, 1.0f, 2.0f), kOk);
    Vector3 three{0, 0, 3};
    EXPECT_EQ(channel->set3DAttributes(&three, nullptr), kOk);
    mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * kBlock + 10], 0.2f * 0.70710678f, 1e-5);
    // A rolloff callback replaces the kit's rolloff; pan level 0 makes the channel 2D.
    EXPECT_EQ(m_System->set3DRolloffCallback(RolloffTwoFifths), kOk);
    EXPECT_EQ(channel->set3DAttributes(&right, nullptr), kOk);
    mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * kBlock + 11], 0.4f, 1e-5);
    EXPECT_EQ(channel->set3DPanLevel(0.0f), kOk);
    mixed = Mix(2);
    EXPECT_NEAR(mixed[2 * kBlock + 10], 0.70710678f, 1e-5);
}

TEST_F(KitMixing, VirtualVoicesFollowPriorityThenAudibility)
{
    System* system = nullptr;
    ASSERT_EQ(SystemCreate(&system), kOk);
    ASSERT_EQ(system->setOutput(kOutputNoSoundNRT), kOk);
    ASSERT_EQ(system->setSoftwareChannels(2), kOk);
    ASSERT_EQ(system->init(3, 0, nullptr), kOk);
    std::vector<uint8_t> bytes = Constant(1, 1.0f);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bytes.size());
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), kModeOpenMemory | kMode2D, &info, &sound), kOk);
    Channel* quiet = nullptr;
    Channel* loud = nullptr;
    Channel* important = nullptr;
    ASSERT_EQ(system->playSound(kChannelFree, sound, false, &quiet), kOk);
    ASSERT_EQ(system->playSound(kChannelFree, sound, false, &loud), kOk);
    ASSERT_EQ(system->playSound(kChannelFree, sound, false, &important), kOk);
    quiet->setVolume(0.1f);
    important->setVolume(0.01f);
    important->setPriority(0);
    ASSERT_EQ(system->update(), kOk);
    bool isVirtual = false;
    EXPECT_EQ(quiet->isVirtual(&isVirtual), kOk);
    EXPECT_TRUE(isVirtual);
    EXPECT_EQ(loud->isVirtual(&isVirtual), kOk);
    EXPECT_FALSE(isVirtual);
    EXPECT_EQ(important->isVirtual(&isVirtual), kOk);
    EXPECT_FALSE(isVirtual);
    // A group's audibility factor changes the choice, not the sound.
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("faint", &group), kOk);
    loud->setChannelGroup(group);
    EXPECT_EQ(group->setAudibilityFactor(0.001f), kOk);
    ASSERT_EQ(system->update(), kOk);
    EXPECT_EQ(loud->isVirtual(&isVirtual), kOk);
    EXPECT_TRUE(isVirtual);
    EXPECT_EQ(quiet->isVirtual(&isVirtual), kOk);
    EXPECT_FALSE(isVirtual);
    // All channels in use: a fourth of default priority takes the least important one's place;
    // one of lower importance than every playing channel finds none.
    Channel* fourth = nullptr;
    EXPECT_EQ(system->playSound(kChannelFree, sound, false, &fourth), kOk);
    bool playing = true;
    EXPECT_EQ(loud->isPlaying(&playing), kOk);
    EXPECT_FALSE(playing);
    ASSERT_EQ(system->update(), kOk);
    ASSERT_EQ(sound->setDefaults(48000.0f, 1.0f, 0.0f, 256), kOk);
    fourth->setPriority(0);
    quiet->setPriority(0);
    Channel* fifth = nullptr;
    EXPECT_EQ(system->playSound(kChannelFree, sound, false, &fifth), kErrChannelAlloc);
    EXPECT_EQ(system->release(), kOk);
}

TEST_F(KitMixing, GroupsScaleMuteAndPauseTheirChannels)
{
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("outer", &outer), kOk);
    ASSERT_EQ(m_System->createChannelGroup("inner", &inner), kOk);
    ASSERT_EQ(outer->addGroup(inner), kOk);
    EXPECT_EQ(inner->addGroup(outer), kErrInvalidParam); // no cycles
    ChannelGroup* parent = nullptr;
    EXPECT_EQ(inner->getParentGroup(&parent), kOk);
    EXPECT_EQ(parent, outer);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    ASSERT_EQ(channel->setPan(-1.0f), kOk);
    ASSERT_EQ(channel->setChannelGroup(inner), kOk);
    int count = 0;
    EXPECT_EQ(inner->getNumChannels(&count), kOk);
    EXPECT_EQ(count, 1);
    outer->setVolume(0.5f);
    inner->setVolume(0.5f);
    Mix(1);
    std::vector<float> mixed = Mix(1);
    EXPECT_NEAR(mixed[20], 0.25f, 1e-6);
    outer->setMute(true);
    Mix(1);
    mixed = Mix(1);
    EXPECT_EQ(mixed[20], 0.0f);
    outer->setMute(false);
    outer->setPaused(true);
    unsigned int before = 0, after = 0;
    channel->getPosition(&before, kTimeUnitPCM);
    Mix(2);
    channel->getPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(before, after);
    // Releasing a group hands its channels to the master group.
    outer->setPaused(false);
    EXPECT_EQ(outer->release(), kOk);
    ChannelGroup* now = nullptr;
    EXPECT_EQ(channel->getChannelGroup(&now), kOk);
    EXPECT_EQ(inner->getParentGroup(&parent), kOk);
    EXPECT_EQ(parent, m_Master);
    EXPECT_EQ(m_Master->release(), kErrInvalidParam);
}

// The walk the audio manager makes to route the kit's reverb through the master chain.
TEST_F(KitMixing, ReverbUnitCanBeReroutedThroughTheMasterChain)
{
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("FX", &child), kOk);
    DSP* head = nullptr;
    DSP* parent = nullptr;
    DSP* target = nullptr;
    ASSERT_EQ(m_Master->getDSPHead(&head), kOk);
    EXPECT_EQ(head, m_Capture);
    ASSERT_EQ(head->getOutput(0, &parent, nullptr), kOk);
    ASSERT_EQ(head->getInput(0, &target, nullptr), kOk);
    ASSERT_EQ(target->getInput(0, &target, nullptr), kOk);
    int inputs = 0;
    ASSERT_EQ(parent->getNumInputs(&inputs), kOk);
    DSP* reverb = nullptr;
    for (int n = 0; n < inputs; ++n)
    {
        DSP* input = nullptr;
        char name[32];
        ASSERT_EQ(parent->getInput(n, &input, nullptr), kOk);
        ASSERT_EQ(input->getInfo(name, nullptr, nullptr, nullptr, nullptr), kOk);
        if (std::string(name) == "SFX Reverb")
            reverb = input;
    }
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->disconnectAll(false, true), kOk);
    EXPECT_EQ(target->addInput(reverb, nullptr), kOk);
    // A channel's reverb send now reaches the capture at the master's head.
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    Reverb3D* zone = nullptr;
    ASSERT_EQ(m_System->createReverb(&zone), kOk);
    ReverbProperties hall{};
    ASSERT_EQ(zone->getProperties(&hall), kOk);
    hall.Room = 0;
    hall.Reverb = 0;
    hall.DecayTime = 2.0f;
    ASSERT_EQ(zone->setProperties(&hall), kOk);
    Vector3 origin{0, 0, 0};
    ASSERT_EQ(zone->set3DAttributes(&origin, 10.0f, 20.0f), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    ReverbChannelProperties send{-10000, 0, 0, nullptr};
    ASSERT_EQ(channel->setReverbProperties(&send), kOk); // direct path off, send at full level
    ASSERT_EQ(m_System->update(), kOk);
    std::vector<float> mixed = Mix(8);
    float energy = Rms(mixed.data(), mixed.size() / 2, 2, 0);
    EXPECT_GT(energy, 0.001f);
}

TEST_F(KitMixing, DSPsInsertAtTheHeadAndComeOutAgain)
{
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("chain", &group), kOk);
    DSP* unit = nullptr;
    DSP* gain = nullptr;
    ASSERT_EQ(group->getDSPHead(&unit), kOk);
    ASSERT_EQ(m_System->createDSPByType(kDSPTypeParamEQ, &gain), kOk);
    DSPConnection* connection = nullptr;
    ASSERT_EQ(group->addDSP(gain, &connection), kOk);
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), kOk);
    EXPECT_EQ(head, gain);
    DSP* below = nullptr;
    ASSERT_EQ(gain->getInput(0, &below, nullptr), kOk);
    EXPECT_EQ(below, unit);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    channel->setChannelGroup(group);
    channel->setPan(-1.0f);
    ASSERT_EQ(connection->setMix(0.5f), kOk);
    EXPECT_EQ(connection->setMix(NAN), kErrInvalidParam);
    Mix(1);
    EXPECT_NEAR(Mix(1)[20], 0.5f, 1e-3);
    // Bypass passes the signal untouched; an inactive unit is silent.
    ASSERT_EQ(gain->setBypass(true), kOk);
    EXPECT_NEAR(Mix(1)[20], 0.5f, 1e-6);
    ASSERT_EQ(gain->setActive(false), kOk);
    EXPECT_EQ(Mix(1)[20], 0.0f);
    ASSERT_EQ(gain->setActive(true), kOk);
    ASSERT_EQ(gain->remove(), kOk);
    ASSERT_EQ(group->getDSPHead(&head), kOk);
    EXPECT_EQ(head, unit);
    EXPECT_NEAR(Mix(1)[20], 1.0f, 1e-6);
    EXPECT_EQ(gain->setParameter(0, NAN), kErrInvalidFloat);
    EXPECT_EQ(gain->setParameter(9, 1.0f), kErrInvalidParam);
    EXPECT_EQ(gain->release(), kOk);
    DSP* unknown = nullptr;
    EXPECT_EQ(m_System->createDSPByType(DSPType(999), &unknown), kErrUnsupported);
}

// The 2-pole low-pass at 1 kHz against its analytic response at 5 kHz.
TEST_F(KitMixing, LowPassAttenuatesAboveItsCutoff)
{
    std::vector<float> tone = Tone(5000.0f, 48000, 1.0f, 1, 0.5f);
    Sound* sound = CreateFromMemory(MakeWav(tone, 1, 48000, 32, 3), kModeCreateSample | kMode2D);
    DSP* lowpass = nullptr;
    ASSERT_EQ(m_System->createDSPByType(kDSPTypeLowPass, &lowpass), kOk);
    ASSERT_EQ(lowpass->setParameter(0, 1000.0f), kOk);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("filtered", &group), kOk);
    ASSERT_EQ(group->addDSP(lowpass, nullptr), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    channel->setChannelGroup(group);
    Mix(4); // the filter settles
    std::vector<float> mixed = Mix(16);
    double w = 2 * 3.14159265358979 * 1000.0 / 48000.0, q = 0.70710678;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double b0 = (1 - c) / 2, b1 = 1 - c, b2 = b0, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    double z = 2 * 3.14159265358979 * 5000.0 / 48000.0;
    double nr = b0 + b1 * std::cos(z) + b2 * std::cos(2 * z), ni = -b1 * std::sin(z) - b2 * std::sin(2 * z);
    double dr = a0 + a1 * std::cos(z) + a2 * std::cos(2 * z), di = -a1 * std::sin(z) - a2 * std::sin(2 * z);
    double expectedDb = 20 * std::log10(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
    double inputRms = 0.5 / std::sqrt(2.0) * 0.70710678;
    double measuredDb = 20 * std::log10(Rms(mixed.data(), mixed.size() / 2, 2, 0) / inputRms);
    EXPECT_NEAR(measuredDb, expectedDb, 0.5);
    EXPECT_LT(measuredDb, -20.0);
}

struct Seen
{
    int blocks = 0;
    bool threw = false;
};

Result ThrowingRead(DSPState* state, float*, float* out, unsigned int, int, int)
{
    void* data = nullptr;
    state->instance->getUserData(&data);
    Seen* seen = static_cast<Seen*>(data);
    if (++seen->blocks == 2)
        throw std::runtime_error("filter failed");
    out[0] = 0.125f;
    return kOk;
}

TEST_F(KitMixing, ACallbackThatThrowsPassesItsInput)
{
    Seen seen;
    DSPDescription description{};
    description.read = ThrowingRead;
    description.userdata = &seen;
    DSP* filter = nullptr;
    ASSERT_EQ(m_System->createDSP(&description, &filter), kOk);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("script", &group), kOk);
    ASSERT_EQ(group->addDSP(filter, nullptr), kOk);
    Sound* sound = CreateFromMemory(Constant(1, 1.0f), kModeCreateSample | kMode2D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    channel->setChannelGroup(group);
    channel->setPan(-1.0f);
    EXPECT_EQ(Mix(1)[0], 0.125f);
    EXPECT_EQ(Mix(1)[0], 1.0f);
    EXPECT_EQ(Mix(1)[0], 0.125f);
}

TEST_F(KitMixing, StreamsPlayTheirFileAndLoop)
{
    std::vector<float> ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 1000) / 1000.0f;
    std::string path = WriteTempFile("stream.wav", MakeWav(ramp, 1, 48000, 32, 3));
    Sound* stream = nullptr;
    ASSERT_EQ(m_System->createStream(path.c_str(), kMode2D | kModeLoopNormal, nullptr, &stream), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, stream, false, &channel), kOk);
    channel->setPan(-1.0f);
    std::vector<float> mixed = Mix(4);
    for (size_t frame : {size_t(5), size_t(1500), size_t(2999), size_t(3001), size_t(4000)})
        EXPECT_NEAR(mixed[2 * frame], float(frame % 3000 % 1000) / 1000.0f, 1e-6) << frame;
    // A second play of a stream takes it over from the start.
    Channel* again = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, stream, false, &again), kOk);
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), kErrInvalidHandle);
    again->setPan(-1.0f);
    mixed = Mix(1);
    EXPECT_NEAR(mixed[2 * 10], 0.01f, 1e-6);
}

std::atomic<int> g_UserReads{0};  // the stream thread calls the reader too
Result LateReader(Sound*, void* data, unsigned int length)
{
    // Every other read has nothing yet: the kit plays silence for what is missing.
    if (++g_UserReads % 2 == 0)
        return kErrNotReady;
    float* samples = static_cast<float*>(data);
    for (unsigned int i = 0; i < length / 4; ++i)
        samples[i] = 0.5f;
    return kOk;
}

TEST_F(KitMixing, UserStreamWithLateDataPlaysSilenceWithoutStopping)
{
    g_UserReads = 0;
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = kFormatPCMFloat;
    info.length = 48000 * 4 * 10;
    info.pcmreadcallback = LateReader;
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(nullptr, kModeOpenUser | kModeCreateStream | kMode2D, &info, &sound), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    std::vector<float> mixed = Mix(40);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
    EXPECT_GT(g_UserReads, 4);
    size_t heard = 0;
    for (size_t i = 0; i < mixed.size(); i += 2)
        heard += mixed[i] != 0.0f;
    EXPECT_GT(heard, 0u);
}
} // namespace
} // namespace Velta::SoundKit::Test

namespace Velta::SoundKit::Test
{
namespace
{
Result NeverReady(Sound*, void*, unsigned int)
{
    return kErrNotReady;
}

// A sample whose data never comes is given up instead of waited for without end.
TEST_F(KitMixing, SampleWhoseDataNeverComesIsRefused)
{
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = 8000;
    info.format = kFormatPCM16;
    info.length = 8000 * 2;
    info.pcmreadcallback = NeverReady;
    Sound* sound = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(m_System->createSound(nullptr, kModeOpenUser | kModeCreateSample, &info, &sound), kErrNotReady);
    EXPECT_EQ(sound, nullptr);
}
} // namespace
} // namespace Velta::SoundKit::Test
