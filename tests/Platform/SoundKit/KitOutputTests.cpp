#include "tests/Platform/SoundKit/KitTestAudio.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Velta::SoundKit::Test
{
namespace
{
struct SystemOwner
{
    System* system = nullptr;
    ~SystemOwner()
    {
        if (system)
            system->release();
    }
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The WAV output's file is a WAV the kit itself reads back, holding exactly the mixed blocks.
TEST(KitOutput, WavWriterRecordsTheMix)
{
    std::string path = ::testing::TempDir() + "/soundkit-mix-" + std::to_string(::getpid()) + ".wav";
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    System* system = owner.system;
    ASSERT_EQ(system->setOutput(kOutputWavWriterNRT), kOk);
    ASSERT_EQ(system->setOutputFile(path.c_str()), kOk);
    ASSERT_EQ(system->setDSPBufferSize(512, 2), kOk);
    ASSERT_EQ(system->init(8, 0, nullptr), kOk);
    std::vector<float> tone = Tone(1000.0f, 48000, 1.0f, 1, 0.5f);
    std::vector<uint8_t> wav = MakeWav(tone, 1, 48000, 32, 3);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kMode2D, &info, &sound), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(kChannelFree, sound, false, &channel), kOk);
    ASSERT_EQ(system->mixBlocks(9), kOk);
    ASSERT_EQ(system->update(), kOk); // one more block
    ASSERT_EQ(system->close(), kOk);

    std::vector<uint8_t> written = ReadFile(path);
    ASSERT_EQ(written.size(), 44u + 10 * 512 * 2 * 4);
    ASSERT_EQ(system->setOutput(kOutputNoSoundNRT), kOk);
    ASSERT_EQ(system->init(8, 0, nullptr), kOk);
    Sound* back = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), kModeOpenOnly, nullptr, &back), kOk);
    int channels = 0;
    unsigned int length = 0;
    EXPECT_EQ(back->getFormat(nullptr, nullptr, &channels, nullptr), kOk);
    EXPECT_EQ(back->getLength(&length, kTimeUnitPCM), kOk);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(length, 5120u);
    std::vector<float> frames(5120 * 2);
    unsigned int read = 0;
    EXPECT_EQ(back->readData(frames.data(), unsigned(frames.size() * 4), &read), kOk);
    EXPECT_NEAR(Rms(frames.data(), 5120, 2, 0), 0.5f / std::sqrt(2.0f) * 0.70710678f, 1e-3);
    EXPECT_NEAR(frames[2 * 1234], tone[1234] * 0.70710678f, 1e-6);
}

// A WAV output that continues its file (the output's restart) goes on after the mix the file
// holds, with the header's sizes covering both; a file of another format is moved aside whole
// to the first free numbered name and the new mix starts a file of its own. A header that claims
// more than the file holds counts only the frames that are there.
TEST(KitOutput, AContinuedWavOutputKeepsWhatWasWritten)
{
    const std::string folder = ::testing::TempDir() + "/soundkit-continue-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/mix.wav";
    auto writeBlocks = [&](int rate, bool continueFile, unsigned int blocks) {
        SystemOwner owner;
        ASSERT_EQ(SystemCreate(&owner.system), kOk);
        ASSERT_EQ(owner.system->setOutput(kOutputWavWriterNRT), kOk);
        ASSERT_EQ(owner.system->setOutputFile(path.c_str(), continueFile), kOk);
        ASSERT_EQ(owner.system->setSoftwareFormat(rate, kFormatPCMFloat, 0, 0, kResampleLinear), kOk);
        ASSERT_EQ(owner.system->setDSPBufferSize(256, 2), kOk);
        ASSERT_EQ(owner.system->init(8, 0, nullptr), kOk);
        ASSERT_EQ(owner.system->mixBlocks(blocks), kOk);
    };
    auto dataBytes = [](const std::vector<uint8_t>& wav) {
        return wav.size() < 44 ? 0u : uint32_t(wav[40] | wav[41] << 8 | wav[42] << 16 | uint32_t(wav[43]) << 24);
    };
    const uint32_t blockBytes = 256 * 2 * 4;

    writeBlocks(48000, true, 4); // nothing to continue: a new file
    writeBlocks(48000, true, 3);
    std::vector<uint8_t> continued = ReadFile(path);
    EXPECT_EQ(continued.size(), 44u + 7 * blockBytes);
    EXPECT_EQ(dataBytes(continued), 7 * blockBytes);
    // An output cut short (its header still claims 7 blocks) goes on after its whole frames.
    std::filesystem::resize_file(path, 44u + 5 * blockBytes + 100);
    writeBlocks(48000, true, 2);
    continued = ReadFile(path);
    EXPECT_EQ(continued.size(), 44u + 7 * blockBytes + 96);
    EXPECT_EQ(dataBytes(continued), 7 * blockBytes + 96);

    writeBlocks(44100, true, 2);
    const std::vector<uint8_t> aside = ReadFile(folder + "/mix.1.wav");
    EXPECT_EQ(aside, continued);
    const std::vector<uint8_t> fresh = ReadFile(path);
    EXPECT_EQ(fresh.size(), 44u + 2 * blockBytes);
    EXPECT_EQ(dataBytes(fresh), 2 * blockBytes);

    writeBlocks(44100, false, 1); // a first start writes the file anew
    EXPECT_EQ(ReadFile(path).size(), 44u + blockBytes);
    std::filesystem::remove_all(folder);
}

TEST(KitOutput, NullOutputKeepsRealTime)
{
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    ASSERT_EQ(owner.system->setOutput(kOutputNoSound), kOk);
    ASSERT_EQ(owner.system->init(8, 0, nullptr), kOk);
    EXPECT_EQ(owner.system->mixBlocks(1), kErrUnsupported); // the clock mixes, not the caller
    unsigned int lo = 0;
    for (int i = 0; i < 500 && lo < 3 * 1024; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        owner.system->getDSPClock(nullptr, &lo);
    }
    EXPECT_GE(lo, 3u * 1024);
    EXPECT_EQ(lo % 1024, 0u);
}

TEST(KitOutput, SdlAudioPlaysThroughTheDummyDriver)
{
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    int drivers = 0;
    ASSERT_EQ(owner.system->getNumDrivers(&drivers), kOk);
    ASSERT_GE(drivers, 1);
    char name[64];
    Guid guid{}, again{};
    ASSERT_EQ(owner.system->getDriverInfo(0, name, sizeof(name), &guid), kOk);
    ASSERT_EQ(owner.system->getDriverInfo(0, nullptr, 0, &again), kOk);
    EXPECT_EQ(std::memcmp(&guid, &again, sizeof(Guid)), 0);
    EXPECT_EQ(owner.system->getDriverInfo(drivers, name, sizeof(name), &guid), kErrInvalidParam);
    ASSERT_EQ(owner.system->init(8, 0, nullptr), kOk);
    unsigned int lo = 0;
    for (int i = 0; i < 500 && lo < 4 * 1024; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        owner.system->getDSPClock(nullptr, &lo);
    }
    EXPECT_GE(lo, 4u * 1024);
    EXPECT_EQ(owner.system->update(), kOk);
}

int g_DeviceListChanges = 0;

Result CountDeviceListChanges(System*, SystemCallbackType type, void*, void*)
{
    g_DeviceListChanges += type == kSystemCallbackDeviceListChanged;
    return kOk;
}

void PushDeviceEvent(Uint32 type, bool capture)
{
    SDL_Event event{};
    event.type = type;
    event.adevice.iscapture = capture ? 1 : 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// SDL2's output device events reach the host through the system callback at the next update,
// once per update that follows them; recording devices are not the kit's concern.
TEST(KitOutput, OutputDeviceEventsReachTheSystemCallback)
{
    // The test's own hold on the event queue, so that it can post after the system closed.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    ASSERT_EQ(owner.system->setCallback(&CountDeviceListChanges), kOk);
    ASSERT_EQ(owner.system->init(8, 0, nullptr), kOk);
    g_DeviceListChanges = 0;
    ASSERT_EQ(owner.system->update(), kOk);
    EXPECT_EQ(g_DeviceListChanges, 0);
    PushDeviceEvent(SDL_AUDIODEVICEADDED, true);
    ASSERT_EQ(owner.system->update(), kOk);
    EXPECT_EQ(g_DeviceListChanges, 0) << "a recording device";
    PushDeviceEvent(SDL_AUDIODEVICEADDED, false);
    PushDeviceEvent(SDL_AUDIODEVICEREMOVED, false);
    ASSERT_EQ(owner.system->update(), kOk);
    EXPECT_EQ(g_DeviceListChanges, 1);
    ASSERT_EQ(owner.system->update(), kOk);
    EXPECT_EQ(g_DeviceListChanges, 1);
    // Closed, the system no longer listens.
    ASSERT_EQ(owner.system->close(), kOk);
    PushDeviceEvent(SDL_AUDIODEVICEREMOVED, false);
    EXPECT_EQ(g_DeviceListChanges, 1);
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(KitOutput, MissingDeviceCannotBeInitialised)
{
    std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    int drivers = -1;
    EXPECT_EQ(owner.system->getNumDrivers(&drivers), kOk);
    EXPECT_EQ(drivers, 0);
    EXPECT_EQ(owner.system->init(8, 0, nullptr), kErrOutputInit);
    Sound* sound = nullptr;
    EXPECT_EQ(owner.system->createSound("x.wav", kModeDefault, nullptr, &sound), kErrUninitialized);
    // The same system then starts on the null output.
    EXPECT_EQ(owner.system->setOutput(kOutputNoSound), kOk);
    EXPECT_EQ(owner.system->init(8, 0, nullptr), kOk);
    ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);

    SystemOwner unwritable;
    ASSERT_EQ(SystemCreate(&unwritable.system), kOk);
    ASSERT_EQ(unwritable.system->setOutput(kOutputWavWriterNRT), kOk);
    ASSERT_EQ(unwritable.system->setOutputFile("/nonexistent-folder/mix.wav"), kOk);
    EXPECT_EQ(unwritable.system->init(8, 0, nullptr), kErrOutputInit);
}

TEST(KitOutput, SettingsAreCheckedBeforeInit)
{
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    System* system = owner.system;
    EXPECT_EQ(system->setSoftwareFormat(1000, kFormatPCMFloat, 0, 8, kResampleLinear), kErrInvalidParam);
    EXPECT_EQ(system->setSoftwareFormat(44100, kFormatPCMFloat, 0, 8, kResampleLinear), kOk);
    EXPECT_EQ(system->setSpeakerMode(SpeakerMode(8)), kErrInvalidParam);
    EXPECT_EQ(system->setSpeakerMode(kSpeakerMode5Point1), kOk);
    EXPECT_EQ(system->setDSPBufferSize(0, 4), kErrInvalidParam);
    EXPECT_EQ(system->setOutput(kOutputNoSoundNRT), kOk);
    EXPECT_EQ(system->init(0, 0, nullptr), kErrInvalidParam);
    EXPECT_EQ(system->init(32, 0, nullptr), kOk);
    int rate = 0, outputs = 0;
    EXPECT_EQ(system->getSoftwareFormat(&rate, nullptr, &outputs, nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(outputs, 6);
    EXPECT_EQ(system->setSoftwareFormat(48000, kFormatPCMFloat, 0, 8, kResampleLinear), kErrInvalidParam);
    EXPECT_EQ(system->init(32, 0, nullptr), kErrInvalidParam);
    EXPECT_EQ(system->mixBlocks(2), kOk); // six-channel mixing works without a device
}

int g_Allocations = 0;
void* CountingAlloc(unsigned int size, MemoryType, const char*)
{
    ++g_Allocations;
    return std::aligned_alloc(16, (size + 15) & ~15u);
}
void CountingFree(void* pointer, MemoryType, const char*)
{
    std::free(pointer);
}

TEST(KitOutput, MemoryCallbacksReceiveTheKitsAllocations)
{
    g_Allocations = 0;
    ASSERT_EQ(MemoryInitialize(nullptr, 0, CountingAlloc, nullptr, CountingFree, kMemoryAll), kOk);
    {
        SystemOwner owner;
        ASSERT_EQ(SystemCreate(&owner.system), kOk);
        ASSERT_EQ(owner.system->setOutput(kOutputNoSoundNRT), kOk);
        ASSERT_EQ(owner.system->init(8, 0, nullptr), kOk);
    }
    EXPECT_GT(g_Allocations, 0);
    EXPECT_EQ(MemoryInitialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll), kOk);
    EXPECT_EQ(MemoryInitialize(reinterpret_cast<void*>(16), 64, CountingAlloc, nullptr, CountingFree, kMemoryAll),
              kErrInvalidParam);
}
} // namespace
} // namespace Velta::SoundKit::Test

namespace Velta::SoundKit::Test
{
namespace
{
int g_RealtimeEnds = 0;
Result CountEnd(Channel*, ChannelCallbackType type, void*, void*)
{
    if (type == kChannelCallbackEnd)
        ++g_RealtimeEnds;
    return kOk;
}

// On a real-time output the mixer, stream and loader threads run on their own: a stream and a
// sample opened without blocking play out, and their ends arrive through update.
TEST(KitOutput, RealTimePlaybackEndsThroughUpdate)
{
    g_RealtimeEnds = 0;
    SystemOwner owner;
    ASSERT_EQ(SystemCreate(&owner.system), kOk);
    System* system = owner.system;
    ASSERT_EQ(system->setOutput(kOutputNoSound), kOk);
    ASSERT_EQ(system->setDSPBufferSize(256, 4), kOk);
    ASSERT_EQ(system->init(16, 0, nullptr), kOk);
    std::string oggPath = WriteTempFile("realtime.ogg", MakeOgg(Tone(440.0f, 22050, 0.3f, 2), 2, 22050));
    std::string wavPath = WriteTempFile("realtime.wav", MakeWav(Tone(300.0f, 48000, 0.2f, 1), 1, 48000, 16));
    Sound* stream = nullptr;
    Sound* sample = nullptr;
    ASSERT_EQ(system->createStream(oggPath.c_str(), kMode2D | kModeLoopOff, nullptr, &stream), kOk);
    ASSERT_EQ(system->createSound(wavPath.c_str(), kModeNonBlocking | kMode2D, nullptr, &sample), kOk);
    OpenState state = kOpenStateLoading;
    for (int i = 0; i < 5000 && state == kOpenStateLoading; ++i)
    {
        sample->getOpenState(&state, nullptr, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(state, kOpenStateReady);
    for (Sound* sound : {stream, sample})
    {
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(kChannelFree, sound, false, &channel), kOk);
        ASSERT_EQ(channel->setCallback(CountEnd), kOk);
    }
    for (int i = 0; i < 1000 && g_RealtimeEnds < 2; ++i)
    {
        ASSERT_EQ(system->update(), kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(g_RealtimeEnds, 2);
    int playing = -1;
    EXPECT_EQ(system->getChannelsPlaying(&playing), kOk);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(stream->release(), kOk);
    EXPECT_EQ(sample->release(), kOk);
}
} // namespace
} // namespace Velta::SoundKit::Test
