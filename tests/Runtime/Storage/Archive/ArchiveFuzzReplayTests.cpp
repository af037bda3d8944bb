// Replays the seed corpus of the archive fuzz target through the same reading function, so
// that every input once found by fuzzing stays covered under the sanitizers.

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tools/fuzz/fuzz_archive.cpp"

#include <gtest/gtest.h>

namespace
{
const char* const kTarget = "archive";

TEST(ArchiveFuzzReplay, EverySeedReadsWithoutFaults)
{
    ScopedLogCapture capture;
    ExpectValidFuzzSeedsSucceed(kTarget, [](const uint8_t* data, size_t size)
                                { return LLVMFuzzerTestOneInput(data, size) == 0; });
}

TEST(ArchiveFuzzReplay, ValidSeedsOpenAndReadTheirFirstNode)
{
    ScopedLogCapture capture;
    for (const char* name :
         {"fs_raw.bin", "fs_lzma.bin", "fs_lz4.bin", "fs_lz4hc_lzma_blob.bin",
          "fs_lz4_blob_at_end.bin", "fs_lz4_blob_lz4.bin", "fs_streamed_lzma.bin", "web_lzma.bin",
          "raw.bin", "velta_archive.bin"})
    {
        SCOPED_TRACE(name);
        const Bytes bytes = ReadFuzzSeed(kTarget, name);
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        ASSERT_EQ(
            reader->ReadHeader(std::make_unique<MemoryArchiveInput>(bytes.data(), bytes.size()), 0),
            kArchiveReadSuccess);
        Bytes out(3000);
        uint64_t got = 0;
        // A streamed legacy archive knows its directory once the start of its data was read.
        EXPECT_TRUE(reader->Read(0, 200, out.data(), &got));
        ASSERT_FALSE(reader->GetNodes().empty());
        const ArchiveStorageNode& node = reader->GetNodes()[0];
        EXPECT_EQ(node.m_Size, 3000u);
        EXPECT_TRUE(reader->Read(node.m_Offset, node.m_Size, out.data(), &got));
        EXPECT_EQ(out, PatternBytes(3000, 1));
        reader->CloseFile();
        reader->Release();
    }
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
}

void WriteSeed(const char* name, const Bytes& bytes)
{
    WriteFuzzSeed(kTarget, name, bytes);
}

// Writes the seed corpus: valid archives of every layout and compression type, and a few
// malformed ones. Run by hand with --gtest_also_run_disabled_tests after a format change.
TEST(ArchiveFuzzReplay, DISABLED_WriteSeedCorpus)
{
    const Bytes text = PatternBytes(3000, 1);
    const Bytes noise = RandomBytes(700, 2);
    const std::vector<FixtureNode> nodes = {{0, 3000, 4, "CAB-seed"},
                                            {3000, 700, 0, "CAB-seed.resS"}};
    auto fs = [&](uint32_t type, VeltaFsOptions options = {}, bool streamed = false) {
        return BuildVeltaFs({{text, type, streamed}, {noise, type}}, nodes, options);
    };
    VeltaFsOptions atEnd;
    atEnd.blobAtEnd = true;
    VeltaFsOptions lzmaBlob;
    lzmaBlob.blobType = 1;
    VeltaFsOptions lz4Blob;
    lz4Blob.blobType = 2;

    WriteSeed("fs_raw.bin", fs(0));
    WriteSeed("fs_lzma.bin", fs(1));
    WriteSeed("fs_lz4.bin", fs(2));
    WriteSeed("fs_lz4hc_lzma_blob.bin", fs(3, lzmaBlob));
    WriteSeed("fs_lz4_blob_at_end.bin", fs(2, atEnd));
    WriteSeed("fs_lz4_blob_lz4.bin", fs(2, lz4Blob));
    WriteSeed("fs_streamed_lzma.bin", fs(1, {}, true));
    const Bytes legacy = BuildLegacyData({{"CAB-old", text}, {"CAB-old.resource", noise}});
    WriteSeed("web_lzma.bin", BuildLegacyWebRaw(true, legacy));
    WriteSeed("raw.bin", BuildLegacyWebRaw(false, legacy));
    ByteBuilder archive;
    archive.CString("VeltaArchive").U64(21).U32(5).CString("5.x.x").CString("5.6.5f1").Zeros(24);
    archive.U32(static_cast<uint32_t>(archive.Size() - 21 + 4))
        .U32(static_cast<uint32_t>(archive.Size() + 4 + 4 + 29 + 4 + 16 + 32));
    archive.U32(1)
        .U64(0)
        .U64(3000)
        .U32(4)
        .CString("CAB-arch")
        .U32(1)
        .U64(0)
        .U64(3000)
        .U64(0)
        .U32(0)
        .U32(0)
        .U64(3000)
        .U32(0)
        .U32(0);
    archive.Raw(text);
    WriteSeed("velta_archive.bin", archive.Get());

    Bytes badSignature = fs(2);
    badSignature[3] = 'Q';
    WriteSeed("bad_signature.bin", badSignature);
    const Bytes good = fs(2);
    WriteSeed("truncated_header.bin", Bytes(good.begin(), good.begin() + 40));
    WriteSeed("truncated_blob.bin", Bytes(good.begin(), good.begin() + 80));
    WriteSeed("truncated_data.bin", Bytes(good.begin(), good.end() - 300));
    Bytes corrupt = good;
    for (size_t i = good.size() - 600; i < good.size() - 500; ++i)
        corrupt[i] ^= 0x3c;
    WriteSeed("corrupt_lz4_block.bin", corrupt);
    Bytes huge = fs(1);
    for (size_t i = 46 + 16; i < 46 + 20; ++i)
        huge[i] = 0xff; // block count
    WriteSeed("huge_block_count.bin", huge);
    Bytes sizes = fs(1);
    for (size_t i = 46 + 20; i < 46 + 28; ++i)
        sizes[i] = 0xff; // both sizes of block 0
    WriteSeed("huge_block_sizes.bin", sizes);
}
} // namespace
