// Replays the seed corpus of the archive converter fuzz target through the same conversion, so
// that every input once found by fuzzing stays covered under the sanitizers.

#define VELTA_FUZZ_REPLAY
#include "tools/fuzz/fuzz_archive_converter.cpp"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kTarget = "archive_converter";

// Seeds named valid_* are archives that convert whatever the feeding.
TEST(ArchiveConverterFuzzReplay, EverySeedConvertsWithoutFaultsAndValidOnesFinish)
{
    ScopedLogCapture capture;
    ExpectValidFuzzSeedsSucceed(kTarget, ConvertFuzzInput);
}

void WriteSeed(const std::string& name, const Bytes& control, const Bytes& archive)
{
    WriteFuzzSeed(kTarget, name, Concat({control, archive}));
}

// Writes the seed corpus: small archives of every layout the converter parses, each with the
// four control bytes of ChunkedFuzzInput in front (options, then three chunk sizes), and a few
// whose tables claim far more than they hold. Run by hand with --gtest_also_run_disabled_tests
// after a format change.
TEST(ArchiveConverterFuzzReplay, DISABLED_WriteSeedCorpus)
{
    const Bytes text = PatternBytes(3000, 1);
    const Bytes noise = RandomBytes(700, 2);
    const std::vector<FixtureNode> nodes = {{0, 3000, 4, "CAB-seed"},
                                            {3000, 700, 0, "CAB-seed.resS"}};
    auto fs = [&](uint32_t type, VeltaFsOptions options = {}, bool streamed = false)
    { return BuildVeltaFs({{text, type, streamed}, {noise, type}}, nodes, options); };
    VeltaFsOptions atEnd;
    atEnd.blobAtEnd = true;
    VeltaFsOptions lz4Blob;
    lz4Blob.blobType = 2;
    // Options: bit 0 threaded; bits 1-2 the chunk unit (1, 16, 256, 4096 bytes); bit 3 an LZ4
    // target; bit 4 small target chunks.
    const Bytes byteByByte = {0x00, 0, 0, 0};
    const Bytes threadedBytes = {0x01, 0, 0, 0};
    const Bytes mixedToLz4 = {0x02 | 0x08, 6, 40, 2};
    const Bytes threadedPagesSmallChunks = {0x01 | 0x04 | 0x10, 1, 0, 3};
    const Bytes wholeToLz4 = {0x06 | 0x08, 255, 255, 255};

    WriteSeed("valid_lzma_bytes", byteByByte, fs(1));
    WriteSeed("valid_lzma_threaded_bytes", threadedBytes, fs(1));
    WriteSeed("valid_streamed_lzma_mixed", mixedToLz4, fs(1, {}, true));
    WriteSeed("valid_lz4_copy", wholeToLz4, fs(2));
    WriteSeed("valid_lz4hc_lz4_blob_threaded", threadedPagesSmallChunks, fs(3, lz4Blob));
    WriteSeed("valid_raw_blob_at_end", mixedToLz4, fs(0, atEnd));
    const Bytes legacy = BuildLegacyData({{"CAB-old", text}, {"CAB-old.resource", noise}});
    WriteSeed("valid_web_lzma_threaded", threadedPagesSmallChunks, BuildLegacyWebRaw(true, legacy));
    WriteSeed("valid_raw_legacy", mixedToLz4, BuildLegacyWebRaw(false, legacy));
    // Larger than one page of the converter's input, so that a header and blocks become
    // visible while the rest is still arriving.
    WriteSeed("valid_lzma_pages", mixedToLz4,
              BuildVeltaFs({{RandomBytes(36000, 4), 1}, {text, 1}}, {{0, 39000, 4, "CAB-pages"}}));

    constexpr uint32_t kGiB = 1u << 30;
    WriteSeed("claim_stored_block", mixedToLz4, ClaimingArchive(kGiB, kGiB, 1));
    WriteSeed("claim_lzma_block_threaded", threadedBytes, ClaimingArchive(2 * kGiB, kGiB, 1));
    WriteSeed("claim_block_count", byteByByte, ClaimingArchive(100, 100, 1, 0xffffffffu));
}
} // namespace
