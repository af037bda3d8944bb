#include "Runtime/Storage/Cache/AssetCacheInfoFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the "__info" fuzz corpus under the test build's sanitizers. "valid_*" files read as an
// entry index and rewrite to the same, "invalid_*" files are refused as one; the others (inputs
// the fuzzer found) only have to be read without a fault.
TEST(AssetCacheInfoFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    const std::vector<FuzzCorpusFile> corpus = ReadFuzzCorpus("cache_info");
    ASSERT_FALSE(corpus.empty());
    for (const FuzzCorpusFile& file : corpus)
    {
        SCOPED_TRACE(file.name);
        ScopedLogCapture capture;
        const AssetCacheInfoFuzzResult result =
            ReadAssetCacheInfoFuzzInput(file.bytes.data(), file.bytes.size());
        EXPECT_NE(result, AssetCacheInfoFuzzResult::kRewriteDiffers);
        if (FuzzCorpusNameStartsWith(file, "valid_"))
        {
            EXPECT_EQ(result, AssetCacheInfoFuzzResult::kEntryRead);
        }
        else if (FuzzCorpusNameStartsWith(file, "invalid_"))
        {
            EXPECT_EQ(result, AssetCacheInfoFuzzResult::kEntryRefused);
        }
    }
}
