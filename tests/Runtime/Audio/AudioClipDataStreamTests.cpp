// Clips fed from a download's data stream: the type from the URL, the refusals, and the
// sound the kit reads through the stream's file callbacks.
#include "tests/Runtime/Audio/AudioMixToWavFixture.h"

#include "Runtime/Audio/AudioDataStream.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/IAudio.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/DownloadHandlerAudioClip.h"

#include <mutex>

namespace
{
// A download held in memory, with as many of its bytes received as the test says.
class MemoryDataStream : public AudioDataStream
{
public:
    MemoryDataStream(std::vector<std::uint8_t> bytes, std::size_t received)
        : m_Bytes(std::move(bytes)), m_Received(static_cast<std::uint32_t>(received))
    {
    }
    void Lock() override { m_Mutex.lock(); }
    void Unlock() override { m_Mutex.unlock(); }
    std::uint32_t GetTotalLength() const override { return static_cast<std::uint32_t>(m_Bytes.size()); }
    const std::uint8_t* GetData() const override { return m_Bytes.data(); }
    std::uint32_t GetReceivedLength() const override { return m_Received; }
    bool IsFinished() const override { return m_Received == m_Bytes.size(); }
    void Arrive(std::size_t received)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Received = static_cast<std::uint32_t>(received);
    }

private:
    std::mutex m_Mutex;
    std::vector<std::uint8_t> m_Bytes;
    std::uint32_t m_Received;
};
} // namespace

TEST(AudioTypeFromURL, TheExtensionOfThePathNamesTheType)
{
    const struct
    {
        const char* url;
        std::int32_t type;
        bool streamable;
    } cases[] = {
        {"http://127.0.0.1/tone.wav", 20, true},
        {"http://127.0.0.1/music/Theme.OGG?version=2#start", 14, true},
        {"file:///data/shot.mp3", 13, false},
        {"clip.mp2", 13, false},
        {"song.xm", 21, true},
        {"song.it", 10, true},
        {"song.s3m", 17, true},
        {"song.mod", 12, true},
        {"http://127.0.0.1/download", 0, false},
        {"http://127.0.0.1/v1.2/download", 0, false},
        {"noise.flac", 0, false},
        {"", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AudioTypeFromURL(c.url), c.type);
        EXPECT_EQ(IsStreamableAudioURL(c.url), c.streamable);
    }
}

// A whole WAV download, as a stream and read into memory, is heard as the same file would be.
TEST_F(AudioMixToWavTest, AClipFedFromADownloadedWavPlaysIt)
{
    for (const bool streamed : {true, false})
    {
        SCOPED_TRACE(streamed ? "streamed" : "sample");
        Place(Vector3f(0, 0, 0), "AudioListener");
        std::vector<std::uint8_t> wav = ToneWav(440, 1.0);
        const std::size_t size = wav.size();
        AudioClip& clip = Make<AudioClip>();
        ASSERT_TRUE(clip.InitStream(std::make_unique<MemoryDataStream>(std::move(wav), size),
                                    "http://127.0.0.1/tone.wav", 0, streamed, false));
        ASSERT_NE(clip.GetKitSound(), nullptr);
        MakeSource(Vector3f(0, 0, 1), clip).Play();
        const StereoMix mix = MixAndRead();
        const double expected = 0.5 / std::sqrt(2.0) * std::sqrt(0.5);
        EXPECT_NEAR(Decibels(Rms(mix.left, 4800, 38400) / expected), 0, 0.5);
        if (streamed)
        {
            ASSERT_TRUE(m_Manager->StartKitSystem(Velta::SoundKit::kOutputWavWriterNRT, m_MixPath.c_str()));
        }
    }
}

TEST_F(AudioMixToWavTest, AStreamClipIsRefusedWithoutAKnownTypeOrAsAStreamedTracker)
{
    const struct
    {
        const char* url;
        std::int32_t type;
        bool streamed;
        const char* message; // null: accepted
    } cases[] = {
        {"http://127.0.0.1/download", 0, false, "Unable to determine the audio type from the URL (http://127.0.0.1/download) . Please specify the type."},
        {"http://127.0.0.1/download", 20, false, nullptr},
        {"http://127.0.0.1/song.xm", 0, true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
        {"http://127.0.0.1/download", 10, true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
        {"http://127.0.0.1/song.xm", 0, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        ScopedLogCapture capture;
        AudioClip& clip = Make<AudioClip>();
        const bool accepted = clip.InitStream(std::make_unique<MemoryDataStream>(ToneWav(440, 0.1), 0), c.url, c.type,
                                              c.streamed, false);
        EXPECT_EQ(accepted, c.message == nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(capture.Contains(c.message)) << capture.ConsoleText();
        }
    }
}

// Until its first bytes arrive the stream cannot be opened: the clip is made but has no sound.
TEST_F(AudioMixToWavTest, AStreamWithNothingReceivedYetGivesNoSound)
{
    ScopedLogCapture capture;
    AudioClip& clip = Make<AudioClip>();
    ASSERT_TRUE(clip.InitStream(std::make_unique<MemoryDataStream>(ToneWav(440, 0.1), 0), "tone.wav", 0, true, false));
    EXPECT_EQ(clip.GetKitSound(), nullptr);
    EXPECT_TRUE(capture.Contains("Cannot create a sound kit sound instance")) << capture.ConsoleText();
}

// A download still arriving: the stream plays what has come and is silent where the data is
// late; the bytes that arrive later are played when the kit reads them again.
TEST_F(AudioMixToWavTest, AStreamWhoseDataIsLatePlaysSilenceUntilItArrives)
{
    Place(Vector3f(0, 0, 0), "AudioListener");
    std::vector<std::uint8_t> wav = ToneWav(440, 1.0);
    const std::size_t size = wav.size();
    auto stream = std::make_unique<MemoryDataStream>(std::move(wav), size / 4);
    MemoryDataStream& download = *stream;
    AudioClip& clip = Make<AudioClip>();
    ASSERT_TRUE(clip.InitStream(std::move(stream), "http://127.0.0.1/tone.wav", 0, true, false));
    ASSERT_NE(clip.GetKitSound(), nullptr);
    MakeSource(Vector3f(0, 0, 1), clip).Play();
    for (int block = 0; block < 24; ++block)
        m_Manager->Update();
    download.Arrive(size);
    const StereoMix mix = MixAndRead();
    const double expected = 0.5 / std::sqrt(2.0) * std::sqrt(0.5);
    EXPECT_NEAR(Decibels(Rms(mix.left, 0, 9600) / expected), 0, 0.5) << "the first quarter second arrived";
    EXPECT_LT(Rms(mix.left, 14400, 24000), expected * 0.01) << "the rest had not";
    EXPECT_GT(Rms(mix.left, 28800, 43200), expected * 0.5) << "it is heard once it arrives";
}

// Through the module interface a refused stream leaves no clip behind.
TEST_F(AudioMixToWavTest, TheModuleMakesStreamedClipsAndDestroysTheRefusedOnes)
{
    InitializeAudioModuleInterface();
    IAudio* audio = GetIAudioInterface();
    ASSERT_NE(audio, nullptr);
    std::vector<std::uint8_t> wav = ToneWav(440, 0.1);
    const std::size_t size = wav.size();
    AudioClip* clip = audio->CreateStreamedClip(std::make_unique<MemoryDataStream>(std::move(wav), size),
                                                "http://127.0.0.1/tone.wav", 0, false, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->GetKitSound(), nullptr);
    DeleteObjectAndFree(clip);
    {
        ScopedLogCapture capture;
        EXPECT_EQ(audio->CreateStreamedClip(std::make_unique<MemoryDataStream>(ToneWav(440, 0.1), size),
                                            "http://127.0.0.1/download", 0, false, false),
                  nullptr);
    }
    EXPECT_TRUE(audio->IsStreamableAudioURL("music.ogg"));
    EXPECT_FALSE(audio->IsStreamableAudioURL("music.mp3"));
    CleanupAudioModuleInterface();
}

// The web's audio-clip handler hands out a clip of its file once the download is done: the
// same clip each time; a file whose type cannot be told gives none, with the module's reason.
TEST_F(AudioMixToWavTest, TheAudioClipDownloadHandlerMakesAClipOfTheFinishedDownload)
{
    InitializeAudioModuleInterface();
    const std::vector<std::uint8_t> wav = ToneWav(440, 0.5);
    auto* handler = DownloadHandler::Create<DownloadHandlerAudioClip>("http://127.0.0.1/tone.wav", 0);
    handler->ReceiveData(wav.data(), wav.size() / 2);
    EXPECT_EQ(handler->GetClip(), nullptr) << "not done yet";
    handler->ReceiveData(wav.data() + wav.size() / 2, wav.size() - wav.size() / 2);
    handler->CompleteContent();
    AudioClip* clip = handler->GetClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(handler->GetClip(), clip);
    handler->ReleaseReference();
    Place(Vector3f(0, 0, 0), "AudioListener");
    MakeSource(Vector3f(0, 0, 1), *clip).Play();
    const StereoMix mix = MixAndRead(12);
    EXPECT_NEAR(Decibels(Rms(mix.left, 2400, 9600) / 0.25), 0, 0.5) << "the downloaded tone plays";
    DeleteObjectAndFree(clip);

    auto* untyped = DownloadHandler::Create<DownloadHandlerAudioClip>("http://127.0.0.1/download", 0);
    untyped->ReceiveData(wav.data(), wav.size());
    untyped->CompleteContent();
    {
        ScopedLogCapture capture;
        EXPECT_EQ(untyped->GetClip(), nullptr);
        EXPECT_TRUE(capture.Contains("Unable to determine the audio type from the URL"));
    }
    untyped->ReleaseReference();
    CleanupAudioModuleInterface();
}
