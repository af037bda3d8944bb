// Replays the seed corpus of the streamed bundle load fuzz target through the same load, so
// that every input once found by fuzzing stays covered under the sanitizers.

#define VELTA_FUZZ_REPLAY
#include "tools/fuzz/fuzz_bundle_stream.cpp"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tests/Runtime/Storage/AssetBundles/BundleFileFixture.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kTarget = "bundle_stream";
} // namespace

// The asset cache that the loader asks for its compression setting lives in the test's folder.
using BundleStreamFuzzReplayTest = ApplicationDataFolderTest;

// Seeds named valid_* are bundles that load whatever the feeding.
TEST_F(BundleStreamFuzzReplayTest, EverySeedLoadsWithoutFaultsAndValidOnesMakeABundle)
{
    ScopedLogCapture capture;
    ExpectValidFuzzSeedsSucceed(kTarget, LoadBundleFuzzInput);
}

namespace
{
class BundleStreamSeedWriter : public BundleFileTest
{
protected:
    void WriteSeed(const std::string& name, const Bytes& control, const ArchiveOptions& options)
    {
        const std::vector<StoredBundleObject> objects = {
            {1, StoredBundleObject::kBundle}, {2, StoredBundleObject::kAsset, 7, 3}, {3}};
        StoredBundleContents contents;
        contents.container = {{"assets/a.asset", 2, 0, 2, ""}};
        contents.preload = {2, 3};
        const Bytes archive = ReadFuzzSeed(
            WriteBundleArchive("seed.bundle", "CAB-seed", objects, contents, options));
        WriteFuzzSeed(kTarget, name, Concat({control, archive}));
    }
};
} // namespace

// Writes the seed corpus: small bundles of every block storage, each with the four control
// bytes of ChunkedFuzzInput in front (options, then three chunk sizes). Run by hand with
// --gtest_also_run_disabled_tests after a format change.
TEST_F(BundleStreamSeedWriter, DISABLED_WriteSeedCorpus)
{
    // Options: bit 0 threaded; bits 1-2 the chunk unit (1, 16, 256, 4096 bytes); bit 3 the
    // converted data uncompressed; bit 4 a CRC expected (which these bundles do not have).
    const Bytes byteByByte = {0x00, 0, 0, 0};
    const Bytes threadedMixed = {0x01 | 0x02, 9, 60, 1};
    const Bytes wholeUncompressed = {0x06 | 0x08, 255, 255, 255};
    const Bytes threadedPages = {0x01 | 0x04, 3, 0, 1};
    const Bytes crcExpected = {0x02 | 0x10, 20, 3, 7};
    ArchiveOptions lzma;
    lzma.compression = 1;
    ArchiveOptions streamedLzma;
    streamedLzma.compression = 1;
    streamedLzma.streamed = true;
    ArchiveOptions lz4;
    lz4.compression = 2;
    lz4.chunkSize = 1024;
    ArchiveOptions raw;

    WriteSeed("valid_lzma_bytes", byteByByte, lzma);
    WriteSeed("valid_streamed_lzma_threaded", threadedMixed, streamedLzma);
    WriteSeed("valid_lz4_uncompressed", wholeUncompressed, lz4);
    WriteSeed("valid_raw_threaded", threadedPages, raw);
    WriteSeed("crc_lzma", crcExpected, lzma);
}
