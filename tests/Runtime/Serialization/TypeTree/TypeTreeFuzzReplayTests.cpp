#include "Runtime/Serialization/TypeTree/TypeTreeFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Replays the fuzz corpus under the test build's sanitizers. Files named "valid_*" must read
// and round-trip; every other file must be rejected.
TEST(TypeTreeFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    ForEachFuzzSeed("type_tree",
                    [](const std::string& name, const std::vector<std::uint8_t>& bytes)
                    {
                        ScopedLogCapture capture;
                        const TypeTreeFuzzResult result =
                            ReadTypeTreeFuzzInput(bytes.data(), bytes.size());
                        EXPECT_EQ(result, HasFuzzSeedPrefix(name, "valid_")
                                              ? TypeTreeFuzzResult::kRead
                                              : TypeTreeFuzzResult::kRejected);
                    });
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
