#include "tests/Platform/SoundKit/KitTestAudio.h"

#include "Platform/SoundKit/SoundBank.h"

namespace Velta::SoundKit::Test
{
namespace
{
using KitDecoding = KitSystem;

TEST(KitResultText, NamesEveryCodeAndCallsTheRestUnknown)
{
    EXPECT_STREQ(ResultText(kOk), "No errors.");
    EXPECT_STREQ(ResultText(96), "Unknown error.");
    EXPECT_STREQ(ResultText(-1), "Unknown error.");
    const int listed[] = {10, 19, 20, 22, 23, 33, 36, 37, 43, 54, 60, 80};
    for (int code : listed)
    {
        SCOPED_TRACE(code);
        EXPECT_STRNE(ResultText(code), ResultText(1));
        EXPECT_STRNE(ResultText(code), "Unknown error.");
    }
    EXPECT_STREQ(ResultText(60), "The output device could not be initialised.");
    EXPECT_STRNE(ResultText(95), "Unknown error.");
}

// Every PCM layout of WAV decodes to the same tone within its quantisation.
TEST_F(KitDecoding, WavLayoutsDecodeToTheirSamples)
{
    struct Case
    {
        int bits, tag, channels;
        float tolerance;
    } cases[] = {{8, 1, 1, 0.01f}, {16, 1, 2, 1e-4f}, {24, 1, 1, 1e-6f}, {32, 1, 2, 1e-6f}, {32, 3, 1, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits * 10 + c.tag);
        std::vector<float> tone = Tone(441.0f, 22050, 0.1f, c.channels);
        Sound* sound = CreateFromMemory(MakeWav(tone, c.channels, 22050, c.bits, c.tag), kModeCreateSample | kModeOpenOnly);
        ASSERT_NE(sound, nullptr);
        unsigned int length = 0;
        EXPECT_EQ(sound->getLength(&length, kTimeUnitPCM), kOk);
        EXPECT_EQ(length, 2205u);
        SoundType type;
        int channels = 0;
        float frequency = 0;
        EXPECT_EQ(sound->getFormat(&type, nullptr, &channels, nullptr), kOk);
        EXPECT_EQ(sound->getDefaults(&frequency, nullptr, nullptr, nullptr), kOk);
        EXPECT_EQ(type, kSoundTypeWAV);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(frequency, 22050.0f);
        std::vector<float> decoded(tone.size() + 8);
        unsigned int read = 0;
        EXPECT_EQ(sound->readData(decoded.data(), unsigned(decoded.size() * 4), &read), kOk);
        ASSERT_EQ(read, tone.size() * 4);
        float worst = 0;
        for (size_t i = 0; i < tone.size(); ++i)
            worst = std::max(worst, std::fabs(decoded[i] - tone[i]));
        EXPECT_LE(worst, c.tolerance);
        EXPECT_EQ(sound->readData(decoded.data(), 64, &read), kErrFileEOF);
        EXPECT_EQ(sound->release(), kOk);
    }
}

std::vector<uint8_t> ValidWav()
{
    return MakeWav(Tone(440.0f, 8000, 0.05f, 1), 1, 8000, 16);
}

void SetLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Damaged files answer the kit's codes and create nothing.
TEST_F(KitDecoding, DamagedWavFilesAreRefusedWithTheirCode)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        Result expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, kErrFileEOF});
    std::vector<uint8_t> shortHeader = ValidWav();
    shortHeader.resize(10);
    cases.push_back({"header cut short", shortHeader, kErrFileEOF});
    std::vector<uint8_t> hugeFormat = ValidWav();
    SetLe32(hugeFormat, 16, 0x7FFFFFF0);
    cases.push_back({"format chunk larger than the file", hugeFormat, kErrFileBad});
    std::vector<uint8_t> smallFormat = ValidWav();
    SetLe32(smallFormat, 16, 8);
    cases.push_back({"format chunk too small", smallFormat, kErrFileBad});
    std::vector<uint8_t> adpcm = ValidWav();
    adpcm[20] = 2;
    cases.push_back({"compressed format tag", adpcm, kErrUnsupported});
    std::vector<uint8_t> oddBits = ValidWav();
    oddBits[34] = 12;
    cases.push_back({"12-bit samples", oddBits, kErrUnsupported});
    std::vector<uint8_t> noChannels = ValidWav();
    noChannels[22] = 0;
    cases.push_back({"zero channels", noChannels, kErrFileBad});
    std::vector<uint8_t> truncated = ValidWav();
    truncated.resize(truncated.size() - 100);
    cases.push_back({"data chunk cut short", truncated, kErrFileEOF});
    std::vector<uint8_t> noData = ValidWav();
    noData.resize(44 - 8);
    cases.push_back({"no data chunk", noData, kErrFileBad});
    cases.push_back({"not audio", std::vector<uint8_t>(64, 'x'), kErrFormat});
    std::vector<uint8_t> flac = {'f', 'L', 'a', 'C', 0, 0, 0, 34, 1, 2, 3, 4};
    cases.push_back({"a kind nothing here decodes", flac, kErrUnsupported});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (Mode kind : {kModeCreateSample, kModeCreateStream})
        {
            std::vector<uint8_t> bytes = c.bytes.empty() ? std::vector<uint8_t>{0} : c.bytes;
            CreateSoundInfo info{};
            info.cbsize = sizeof(info);
            info.length = unsigned(c.bytes.size());
            Sound* sound = reinterpret_cast<Sound*>(1);
            Result result = c.bytes.empty()
                                ? m_System->createSound(WriteTempFile("empty.wav", {}).c_str(), kind, nullptr, &sound)
                                : m_System->createSound(reinterpret_cast<const char*>(bytes.data()), kind | kModeOpenMemory,
                                                        &info, &sound);
            EXPECT_EQ(result, c.expected);
            EXPECT_EQ(sound, nullptr);
        }
    }
}

TEST_F(KitDecoding, MissingFileIsNotFound)
{
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound("/nonexistent/tone.wav", kModeCreateSample, nullptr, &sound), kErrFileNotFound);
}

TEST_F(KitDecoding, VorbisSampleAndStreamGiveTheSameFrames)
{
    std::vector<float> tone = Tone(440.0f, 44100, 0.5f, 2);
    std::vector<uint8_t> ogg = MakeOgg(tone, 2, 44100);
    Sound* sample = CreateFromMemory(ogg, kModeCreateSample);
    Sound* stream = CreateFromMemory(ogg, kModeCreateStream);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(stream, nullptr);
    unsigned int length = 0;
    EXPECT_EQ(sample->getLength(&length, kTimeUnitPCM), kOk);
    EXPECT_EQ(length, 22050u);
    SoundType type;
    EXPECT_EQ(stream->getFormat(&type, nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(type, kSoundTypeOggVorbis);
    std::vector<float> a(22050 * 2), b(22050 * 2);
    unsigned int readA = 0, readB = 0;
    EXPECT_EQ(sample->readData(a.data(), unsigned(a.size() * 4), &readA), kOk);
    EXPECT_EQ(stream->readData(b.data(), unsigned(b.size() * 4), &readB), kOk);
    EXPECT_EQ(readA, readB);
    EXPECT_EQ(a, b);
    // The decoded tone has the source's level (lossy coding keeps the RMS within 0.2 dB).
    EXPECT_NEAR(20 * std::log10(Rms(a.data(), 22050, 2, 0) / Rms(tone.data(), 22050, 2, 0)), 0.0, 0.2);
}

TEST_F(KitDecoding, DamagedVorbisIsRefusedOrPlaysWhatSurvives)
{
    std::vector<uint8_t> ogg = MakeOgg(Tone(440.0f, 22050, 0.3f, 1), 1, 22050);
    std::vector<uint8_t> headerOnly(ogg.begin(), ogg.begin() + 40);
    Sound* sound = reinterpret_cast<Sound*>(1);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(headerOnly.size());
    Result result = m_System->createSound(reinterpret_cast<const char*>(headerOnly.data()),
                                          kModeCreateSample | kModeOpenMemory, &info, &sound);
    EXPECT_TRUE(result == kErrFileBad || result == kErrFileEOF || result == kErrUnsupported) << result;
    EXPECT_EQ(sound, nullptr);

    // A damaged audio page in the middle: the sound still opens and decodes without a crash.
    std::vector<uint8_t> corrupt = ogg;
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 200; ++i)
        corrupt[i] ^= 0x5A;
    sound = nullptr;
    info.length = unsigned(corrupt.size());
    result = m_System->createSound(reinterpret_cast<const char*>(corrupt.data()), kModeCreateSample | kModeOpenMemory,
                                   &info, &sound);
    EXPECT_TRUE(result == kOk || result == kErrFileBad) << result;
    if (sound)
        EXPECT_EQ(sound->release(), kOk);
}

TEST_F(KitDecoding, RawPcmNeedsItsDescription)
{
    std::vector<uint8_t> pcm(400, 0);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(pcm.size());
    Sound* sound = nullptr;
    const char* data = reinterpret_cast<const char*>(pcm.data());
    EXPECT_EQ(m_System->createSound(data, kModeOpenMemory | kModeOpenRaw, &info, &sound), kErrInvalidParam);
    info.format = kFormatPCM16;
    info.numchannels = 2;
    info.defaultfrequency = 8000;
    ASSERT_EQ(m_System->createSound(data, kModeOpenMemory | kModeOpenRaw, &info, &sound), kOk);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, kTimeUnitPCM), kOk);
    EXPECT_EQ(length, 100u);
}

TEST_F(KitDecoding, BankSubSoundsAreItsEntries)
{
    std::vector<SoundBankEntry> entries;
    entries.push_back({kSoundTypeWAV, MakeWav(Tone(300.0f, 8000, 0.1f, 1), 1, 8000, 16)});
    entries.push_back({kSoundTypeOggVorbis, MakeOgg(Tone(500.0f, 22050, 0.2f, 2), 2, 22050)});
    std::vector<uint8_t> bank = WriteSoundBank(entries);
    std::string path = WriteTempFile("bank.vsb", bank);
    for (Mode kind : {kModeCreateSample, kModeCreateStream})
    {
        SCOPED_TRACE(kind);
        Sound* container = nullptr;
        ASSERT_EQ(m_System->createSound(path.c_str(), kind, nullptr, &container), kOk);
        int count = 0;
        EXPECT_EQ(container->getNumSubSounds(&count), kOk);
        ASSERT_EQ(count, 2);
        Sound* second = nullptr;
        ASSERT_EQ(container->getSubSound(1, &second), kOk);
        unsigned int length = 0;
        int channels = 0;
        EXPECT_EQ(second->getLength(&length, kTimeUnitPCM), kOk);
        EXPECT_EQ(second->getFormat(nullptr, nullptr, &channels, nullptr), kOk);
        EXPECT_EQ(length, 4410u);
        EXPECT_EQ(channels, 2);
        Sound* none = reinterpret_cast<Sound*>(1);
        EXPECT_EQ(container->getSubSound(2, &none), kErrInvalidParam);
        EXPECT_EQ(container->getSubSound(-1, &none), kErrInvalidParam);
        Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(kChannelFree, second, false, &channel), kOk);
        EXPECT_EQ(second->release(), kErrInvalidParam); // sub-sounds go with their container
        EXPECT_EQ(container->release(), kOk);
    }
    // A table entry pointing outside the container.
    std::vector<uint8_t> damaged = bank;
    SetLe32(damaged, 12 + 12 + 8, 0x10000000);
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound(WriteTempFile("damaged.vsb", damaged).c_str(), kModeCreateSample, nullptr, &sound),
              kErrFileBad);
}

TEST_F(KitDecoding, WindowOfAFileIsTheSound)
{
    std::vector<uint8_t> wav = ValidWav();
    std::vector<uint8_t> file(100, 0xEE);
    file.insert(file.end(), wav.begin(), wav.end());
    file.insert(file.end(), 50, 0xEE);
    std::string path = WriteTempFile("window.bin", file);
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.fileoffset = 100;
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(path.c_str(), kModeCreateSample, &info, &sound), kOk);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, kTimeUnitPCM), kOk);
    EXPECT_EQ(length, 400u);
    info.length = unsigned(wav.size()) + 1000;
    EXPECT_EQ(m_System->createSound(path.c_str(), kModeCreateSample, &info, &sound), kErrFileEOF);
}

TEST_F(KitDecoding, NonBlockingOpenIsPolledUntilReady)
{
    std::string path = WriteTempFile("nonblocking.ogg", MakeOgg(Tone(440.0f, 22050, 0.5f, 1), 1, 22050));
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(path.c_str(), kModeCreateSample | kModeNonBlocking, nullptr, &sound), kOk);
    OpenState state = kOpenStateLoading;
    for (int i = 0; i < 5000 && state == kOpenStateLoading; ++i)
    {
        EXPECT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), kOk);
        if (state == kOpenStateLoading)
        {
            unsigned int length = 0;
            EXPECT_EQ(sound->getLength(&length, kTimeUnitPCM), kErrNotReady);
            usleep(1000);
        }
    }
    ASSERT_EQ(state, kOpenStateReady);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, kTimeUnitPCM), kOk);
    EXPECT_EQ(length, 11025u);

    Sound* broken = nullptr;
    ASSERT_EQ(m_System->createSound("/nonexistent.ogg", kModeCreateSample | kModeNonBlocking, nullptr, &broken), kOk);
    state = kOpenStateLoading;
    for (int i = 0; i < 5000 && state == kOpenStateLoading; ++i, usleep(1000))
        broken->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, kOpenStateError);
    Channel* channel = nullptr;
    EXPECT_EQ(m_System->playSound(kChannelFree, broken, false, &channel), kErrFileNotFound);
}

// The file callbacks of the system read every sound, and their failures become the kit's codes.
struct FileLog
{
    int opens = 0, closes = 0;
};
FileLog g_FileLog;

Result OpenHook(const char* name, int, unsigned int* size, void** handle, void**)
{
    ++g_FileLog.opens;
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return kErrFileNotFound;
    std::fseek(file, 0, SEEK_END);
    *size = unsigned(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    *handle = file;
    return kOk;
}
Result CloseHook(void* handle, void*)
{
    ++g_FileLog.closes;
    std::fclose(static_cast<FILE*>(handle));
    return kOk;
}
Result ReadHook(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
{
    *read = unsigned(std::fread(buffer, 1, size, static_cast<FILE*>(handle)));
    return *read < size ? kErrFileEOF : kOk;
}
Result SeekHook(void* handle, unsigned int position, void*)
{
    return std::fseek(static_cast<FILE*>(handle), long(position), SEEK_SET) == 0 ? kOk : kErrFileCouldNotSeek;
}

TEST_F(KitDecoding, SystemFileCallbacksOpenEverySound)
{
    g_FileLog = {};
    ASSERT_EQ(m_System->setFileSystem(OpenHook, CloseHook, ReadHook, SeekHook, nullptr, nullptr, -1), kOk);
    std::string path = WriteTempFile("hooked.wav", ValidWav());
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(path.c_str(), kModeCreateSample, nullptr, &sound), kOk);
    EXPECT_EQ(g_FileLog.opens, 1);
    EXPECT_EQ(g_FileLog.closes, 1);
    EXPECT_EQ(m_System->createSound("/nonexistent.wav", kModeCreateSample, nullptr, &sound), kErrFileNotFound);
}
} // namespace
} // namespace Velta::SoundKit::Test
