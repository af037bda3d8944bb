#include "Runtime/Serialization/TypeTree/TypeTreeFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Replays the fuzz corpus under the test build's sanitizers. Files named "valid_*" must read
// and round-trip; every other file must be rejected.
TEST(TypeTreeFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    const std::filesystem::path corpus =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / "type_tree";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        ScopedLogCapture capture;
        const TypeTreeFuzzResult result = ReadTypeTreeFuzzInput(bytes.data(), bytes.size());
        const bool valid = name.rfind("valid_", 0) == 0;
        EXPECT_EQ(result, valid ? TypeTreeFuzzResult::kRead : TypeTreeFuzzResult::kRejected);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

// A well-formed input reads whole, and every shorter cut of it is either refused or read
// without a round-trip or read-plan mismatch (cuts inside the object data read part of it).
TEST(TypeTreeFuzzReplay, EveryCutOfAWellFormedInputIsReadOrRefused)
{
    for (const int version : {9, 17})
        for (const bool swap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " swap " << swap);
            const dynamic_array<std::uint8_t> seed = MakeTypeTreeFuzzSeed(version, swap);
            ScopedLogCapture capture;
            EXPECT_EQ(ReadTypeTreeFuzzInput(seed.data(), seed.size()), TypeTreeFuzzResult::kRead);
            // The data is in the machine's order, so a swapped tree reads corrupt counts.
            if (!swap)
            {
                EXPECT_EQ(capture.Count(), 0u);
            }
            for (std::size_t size = 0; size < seed.size(); ++size)
            {
                const TypeTreeFuzzResult result = ReadTypeTreeFuzzInput(seed.data(), size);
                EXPECT_TRUE(result == TypeTreeFuzzResult::kRead ||
                            result == TypeTreeFuzzResult::kRejected)
                    << "cut at " << size << ": " << static_cast<int>(result);
            }
        }
}
} // namespace
