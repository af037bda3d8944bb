#include "Runtime/Storage/Cache/AssetCacheInfoFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the "__info" fuzz corpus under the test build's sanitizers: "valid_*" files read as
// an entry index and rewrite to the same, "invalid_*" files are refused as one.
TEST(AssetCacheInfoFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    ExpectFuzzCorpusResultsAsNamed(
        "cache_info", ReadAssetCacheInfoFuzzInput, AssetCacheInfoFuzzResult::kRewriteDiffers,
        AssetCacheInfoFuzzResult::kEntryRead, AssetCacheInfoFuzzResult::kEntryRefused);
}
