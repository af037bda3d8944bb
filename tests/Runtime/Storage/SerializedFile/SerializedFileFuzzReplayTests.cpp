#include "Runtime/Storage/SerializedFile/SerializedFileFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SerializedFileFuzzReplayTest = SerializedFileTest;

// Replays the fuzz corpus under the test build's sanitizers. "valid_*" files load, "newer_*"
// report a newer format, "invalid_*" are refused; the others (inputs that once crashed) only
// have to be read without a fault.
TEST_F(SerializedFileFuzzReplayTest, CorpusFilesLoadOrFailAsTheirNamesSay)
{
    ForEachFuzzSeed(
        "serialized_file",
        [](const std::string& name, const std::vector<std::uint8_t>& bytes)
        {
            ScopedLogCapture capture;
            const int result = ReadSerializedFileFuzzInput(bytes.data(), bytes.size());
            if (HasFuzzSeedPrefix(name, "valid_"))
            {
                EXPECT_EQ(result, kSerializedFileLoaded);
            }
            else if (HasFuzzSeedPrefix(name, "newer_"))
            {
                EXPECT_EQ(result, kSerializedFileNewerFormat);
            }
            else if (HasFuzzSeedPrefix(name, "invalid_"))
            {
                EXPECT_EQ(result, kSerializedFileInvalid);
            }
        });
}

// Every cut of a well-formed file is refused without a fault.
TEST_F(SerializedFileFuzzReplayTest, EveryCutOfAValidFileIsRefused)
{
    for (const char* name : {"valid_v17-little", "valid_v5-big", "valid_v11-little"})
    {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadFuzzSeed("serialized_file", name);
        ASSERT_FALSE(bytes.empty());
        ScopedLogCapture capture;
        for (std::size_t length = 0; length < bytes.size(); ++length)
            EXPECT_EQ(ReadSerializedFileFuzzInput(bytes.data(), length), kSerializedFileInvalid)
                << length;
    }
}
