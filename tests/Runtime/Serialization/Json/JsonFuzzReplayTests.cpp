#include "Runtime/Serialization/Json/JsonFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the fuzz corpus under the test build's sanitizers. "valid_*" files parse and
// round-trip, "invalid_*" files do not parse; the others (inputs the fuzzer found) only have to
// be read without a fault or an unstable round trip.
TEST(JsonFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    const std::vector<FuzzCorpusFile> corpus = ReadFuzzCorpus("json_transfer");
    ASSERT_FALSE(corpus.empty());
    for (const FuzzCorpusFile& file : corpus)
    {
        SCOPED_TRACE(file.name);
        ScopedLogCapture capture;
        const JsonFuzzResult result = ReadJsonFuzzInput(file.bytes.data(), file.bytes.size());
        EXPECT_NE(result, JsonFuzzResult::kUnstable);
        if (FuzzCorpusNameStartsWith(file, "valid_"))
        {
            EXPECT_EQ(result, JsonFuzzResult::kParsed);
        }
        else if (FuzzCorpusNameStartsWith(file, "invalid_"))
        {
            EXPECT_EQ(result, JsonFuzzResult::kNotParsed);
        }
    }
}
