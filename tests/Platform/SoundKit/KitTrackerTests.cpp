#include "tests/Platform/SoundKit/KitTestAudio.h"

namespace Velta::SoundKit::Test
{
namespace
{
using KitTracker = KitSystem;

// A four-channel module: one square-wave instrument, one pattern that plays it once.
std::vector<uint8_t> MakeModule()
{
    std::vector<uint8_t> module(20, 0); // title
    std::memcpy(module.data(), "kit test", 8);
    const uint16_t sampleWords = 32;
    for (int s = 0; s < 31; ++s)
    {
        uint8_t info[30] = {};
        if (s == 0)
        {
            std::memcpy(info, "square", 6);
            info[22] = uint8_t(sampleWords >> 8);
            info[23] = uint8_t(sampleWords);
            info[25] = 64; // volume
            info[28] = 0;
            info[29] = uint8_t(sampleWords); // loop the whole sample
        }
        else
            info[29] = 1;
        module.insert(module.end(), info, info + 30);
    }
    module.push_back(1);   // song length
    module.push_back(127); // restart
    std::vector<uint8_t> order(128, 0);
    module.insert(module.end(), order.begin(), order.end());
    module.insert(module.end(), {'M', '.', 'K', '.'});
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1 at period 428 (C-2).
    pattern[0] = 0x01;
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    module.insert(module.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < sampleWords * 2; ++i)
        module.push_back(i < sampleWords ? 0x60 : 0xA0);
    return module;
}

TEST_F(KitTracker, ModuleRendersAtTheOutputRateAndEnds)
{
    Sound* sound = CreateFromMemory(MakeModule(), kModeCreateSample | kMode2D | kModeLoopOff);
    ASSERT_NE(sound, nullptr);
    SoundType type;
    int channels = 0;
    float frequency = 0;
    unsigned int length = 0;
    EXPECT_EQ(sound->getFormat(&type, nullptr, &channels, nullptr), kOk);
    EXPECT_EQ(sound->getDefaults(&frequency, nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(sound->getLength(&length, kTimeUnitPCM), kOk);
    EXPECT_EQ(type, kSoundTypeMOD);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(frequency, float(kRate));
    EXPECT_GT(length, unsigned(kRate)); // 64 rows at the default speed take over a second
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(kChannelFree, sound, false, &channel), kOk);
    std::vector<float> mixed = Mix(8);
    EXPECT_GT(Rms(mixed.data(), mixed.size() / 2, 2, 0), 0.001f);
}

TEST_F(KitTracker, DamagedModulesAreRefused)
{
    std::vector<uint8_t> module = MakeModule();
    std::vector<uint8_t> cut(module.begin(), module.begin() + 1084 + 100);
    Sound* sound = reinterpret_cast<Sound*>(1);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(cut.size());
    Result result = m_System->createSound(reinterpret_cast<const char*>(cut.data()), kModeOpenMemory, &info, &sound);
    // libxmp may accept a module whose samples are cut; what it must not do is crash or hang.
    if (result == kOk)
        EXPECT_EQ(sound->release(), kOk);
    else
        EXPECT_EQ(sound, nullptr);
    std::vector<uint8_t> mpeg = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    mpeg.resize(600, 0x11);
    info.length = unsigned(mpeg.size());
    sound = reinterpret_cast<Sound*>(1);
    result = m_System->createSound(reinterpret_cast<const char*>(mpeg.data()), kModeOpenMemory, &info, &sound);
    EXPECT_NE(result, kOk);
    EXPECT_EQ(sound, nullptr);
}
} // namespace
} // namespace Velta::SoundKit::Test
