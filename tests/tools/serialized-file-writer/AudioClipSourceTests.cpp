#include "Runtime/Audio/AudioClip.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV of frames samples at rate.
std::string MonoWav(std::uint32_t rate, std::uint32_t frames)
{
    std::string out = "RIFF";
    Put(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, rate, 4);
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        Put(out, (i * 977) & 0x7FFF, 2);
    return out;
}

std::string ClipSource(const std::string& audioFile)
{
    return "{\"objects\": [{\"pathID\": 1, \"class\": \"AudioClip\", \"audioFile\": " + audioFile +
           "}]}";
}

std::uint32_t Le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}
} // namespace

// Each clip's audio file goes whole into its own container in the resource file beside the
// output, in path id order; the clip points at it and takes its format from the file.
TEST_F(SerializedFileSourceTest, AudioClipsKeepTheirEncodedDataInTheResourceFile)
{
    const std::string wav = MonoWav(22050, 2205);
    std::filesystem::create_directories(PathOf("sounds"));
    WriteText("sounds/hit.wav", wav);
    const std::filesystem::path tone =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data/sources/audio/tone-440.ogg";
    const std::string source =
        "{\"objects\": [{\"pathID\": 1, \"class\": \"AudioClip\", \"audioFile\": "
        "\"sounds/hit.wav\", \"fields\": {\"m_Name\": \"Hit\", \"m_LoadType\": 1}},"
        "{\"pathID\": 2, \"class\": \"AudioClip\", \"audioFile\": \"" +
        std::filesystem::absolute(tone).string() + "\"}]}";
    ASSERT_EQ(Run(source), "");
    const std::string resource = ReadText("out.resS");

    const auto& hit = ReadBack<AudioClip>("out", 1);
    EXPECT_STREQ(hit.GetName(), "Hit");
    EXPECT_EQ(hit.m_LoadType, 1);
    EXPECT_EQ(hit.m_Channels, 1);
    EXPECT_EQ(hit.m_Frequency, 22050);
    EXPECT_EQ(hit.m_BitsPerSample, 16);
    EXPECT_FLOAT_EQ(hit.m_Length, 0.1f);
    EXPECT_EQ(hit.m_CompressionFormat, 0);
    EXPECT_STREQ(hit.m_Resource.m_Source.c_str(), "out.resS");
    EXPECT_EQ(hit.m_Resource.m_Offset, 0u);
    // "VSBK", version 1, one entry {WAV, after the 24-byte head, the file's size}, the file.
    ASSERT_EQ(hit.m_Resource.m_Size, 24 + wav.size());
    EXPECT_EQ(resource.substr(0, 4), "VSBK");
    EXPECT_EQ(Le32(resource, 4), 1u);
    EXPECT_EQ(Le32(resource, 8), 1u);
    EXPECT_EQ(Le32(resource, 12), 20u);
    EXPECT_EQ(Le32(resource, 16), 24u);
    EXPECT_EQ(Le32(resource, 20), wav.size());
    EXPECT_TRUE(resource.substr(24, wav.size()) == wav);

    const auto& toneClip = ReadBack<AudioClip>("out", 2);
    EXPECT_EQ(toneClip.m_Channels, 1);
    EXPECT_EQ(toneClip.m_Frequency, 48000);
    EXPECT_NEAR(toneClip.m_Length, 1.0f, 1e-4f);
    EXPECT_EQ(toneClip.m_CompressionFormat, 1);
    EXPECT_EQ(toneClip.m_Resource.m_Offset, hit.m_Resource.m_Size);
    EXPECT_EQ(toneClip.m_Resource.m_Offset + toneClip.m_Resource.m_Size, resource.size());
    EXPECT_EQ(Le32(resource, std::size_t(toneClip.m_Resource.m_Offset) + 12), 14u);
}

TEST_F(SerializedFileSourceTest, ASourceWithoutAudioFilesWritesNoResourceFile)
{
    ASSERT_EQ(Run("{\"objects\": [{\"pathID\": 1, \"class\": \"AudioClip\"}]}"), "");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"out", "source.json"}));
}

TEST_F(SerializedFileSourceTest, BadAudioFilesAreRefusedWithNoOutput)
{
    WriteText("notes.wav", "RIFF? not really");
    WriteText("cut.wav", MonoWav(22050, 100).substr(0, 30));
    const std::string kMisplaced = "objects[0] (pathID 1): \"audioFile\" is the path of a WAV or "
                                   "Ogg Vorbis file, given only to an AudioClip";
    struct BadAudio
    {
        const char* what;
        std::string source;
        std::string message; // its start, after "<source path>: "
    };
    const std::vector<BadAudio> cases = {
        {"on another class",
         "{\"objects\": [{\"pathID\": 1, \"class\": \"GameObject\", \"audioFile\": \"a.wav\"}]}",
         kMisplaced},
        {"not a text", ClipSource("5"), kMisplaced},
        {"an empty path", ClipSource("\"\""), kMisplaced},
        {"a missing file", ClipSource("\"none.ogg\""),
         "object pathID 1 (AudioClip), \"audioFile\": cannot read the audio file '" +
             PathOf("none.ogg") + "'"},
        {"not audio", ClipSource("\"notes.wav\""),
         "object pathID 1 (AudioClip), \"audioFile\": the audio file '" + PathOf("notes.wav") +
             "' is neither a WAV nor an Ogg Vorbis file"},
        {"a truncated WAV", ClipSource("\"cut.wav\""),
         "object pathID 1 (AudioClip), \"audioFile\": the audio file '" + PathOf("cut.wav") +
             "' cannot be read: "},
    };
    for (const BadAudio& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        const std::string error = Run(bad.source);
        const std::string expected = PathOf("source.json") + ": " + bad.message;
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        EXPECT_GT(error.size(), PathOf("source.json").size() + 2);
        EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
        EXPECT_FALSE(std::filesystem::exists(PathOf("out.resS")));
    }
}
