#include "Runtime/Storage/SerializedFile/SerializedFileFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

using SerializedFileFuzzReplayTest = SerializedFileTest;

// Replays the fuzz corpus under the test build's sanitizers. "valid_*" files load, "newer_*"
// report a newer format, "invalid_*" are refused; the others (inputs that once crashed) only
// have to be read without a fault.
TEST_F(SerializedFileFuzzReplayTest, CorpusFilesLoadOrFailAsTheirNamesSay)
{
    const std::filesystem::path corpus =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / "serialized_file";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(entry.path());
        ScopedLogCapture capture;
        const int result = ReadSerializedFileFuzzInput(bytes.data(), bytes.size());
        if (StartsWith(name, "valid_"))
        {
            EXPECT_EQ(result, kSerializedFileLoaded);
        }
        else if (StartsWith(name, "newer_"))
        {
            EXPECT_EQ(result, kSerializedFileNewerFormat);
        }
        else if (StartsWith(name, "invalid_"))
        {
            EXPECT_EQ(result, kSerializedFileInvalid);
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

// Every cut of a well-formed file is refused without a fault.
TEST_F(SerializedFileFuzzReplayTest, EveryCutOfAValidFileIsRefused)
{
    const std::filesystem::path corpus =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / "serialized_file";
    for (const char* name : {"valid_v17-little", "valid_v5-big", "valid_v11-little"})
    {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(corpus / name);
        ASSERT_FALSE(bytes.empty());
        ScopedLogCapture capture;
        for (std::size_t length = 0; length < bytes.size(); ++length)
            EXPECT_EQ(ReadSerializedFileFuzzInput(bytes.data(), length), kSerializedFileInvalid)
                << length;
    }
}
