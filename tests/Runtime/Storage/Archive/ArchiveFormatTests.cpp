#include "Runtime/Storage/Archive/ArchiveFormat.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/ArchiveBlockInfo.h"
#include "Runtime/Storage/Archive/ArchiveStorageHeader.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/MemoryArchiveInput.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"

#include <gtest/gtest.h>

namespace
{
ByteBuilder VeltaFsHeaderBytes(const char* signature, uint32_t version, uint64_t total,
                               uint32_t compressed, uint32_t uncompressed, uint32_t flags)
{
    ByteBuilder bytes;
    bytes.CString(signature)
        .U32(version)
        .CString("5.x.x")
        .CString("5.6.5f1")
        .U64(total)
        .U32(compressed)
        .U32(uncompressed)
        .U32(flags);
    return bytes;
}

int ReadHeaderBytes(const Bytes& bytes, ArchiveStorageHeader& header)
{
    MemoryArchiveInput input(bytes.data(), bytes.size());
    const int result = ReadArchiveSignature(input, header);
    return result != kArchiveReadSuccess ? result : ReadVeltaFsHeader(input, header);
}

TEST(ArchiveFormat, ReadsAVeltaFsHeaderFieldByField)
{
    const Bytes bytes = VeltaFsHeaderBytes("VeltaFS", 6, 1000, 30, 50, 0x41).Get();
    ASSERT_EQ(bytes.size(), 46u);
    ArchiveStorageHeader header;
    ASSERT_EQ(ReadHeaderBytes(bytes, header), kArchiveReadSuccess);
    EXPECT_STREQ(header.m_Signature.c_str(), "VeltaFS");
    EXPECT_EQ(header.m_Version, 6u);
    EXPECT_STREQ(header.m_EngineVersion.c_str(), "5.x.x");
    EXPECT_STREQ(header.m_EngineRevision.c_str(), "5.6.5f1");
    EXPECT_EQ(header.m_TotalSize, 1000u);
    EXPECT_EQ(header.m_CompressedBlockInfoSize, 30u);
    EXPECT_EQ(header.m_UncompressedBlockInfoSize, 50u);
    EXPECT_EQ(header.m_Flags, 0x41u);
    EXPECT_EQ(header.VeltaFsHeaderSize(), 46u);
    EXPECT_EQ(ArchiveBlockInfoOffset(header), 46);
    EXPECT_EQ(ArchiveDataOffset(header), 76u);
    EXPECT_EQ(RequiredHeaderBytes(header), 76u);
}

TEST(ArchiveFormat, HeaderResultsForVersionsSizesAndSignatures)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int expected;
    };
    const Case cases[] = {
        {"version 0 is accepted", VeltaFsHeaderBytes("VeltaFS", 0, 0, 0, 0, 0).Get(),
         kArchiveReadSuccess},
        {"version 7 is refused", VeltaFsHeaderBytes("VeltaFS", 7, 0, 0, 0, 0).Get(),
         kArchiveReadUnsupported},
        {"compressed blob larger than decoded",
         VeltaFsHeaderBytes("VeltaFS", 6, 0, 51, 50, 0).Get(), kArchiveReadUnsupported},
        {"unknown signature", VeltaFsHeaderBytes("VeltaZip", 6, 0, 0, 0, 0).Get(),
         kArchiveReadUnsupported},
        {"empty input", Bytes{}, kArchiveReadTruncated},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveStorageHeader header;
        EXPECT_EQ(ReadHeaderBytes(c.bytes, header), c.expected);
    }
}

TEST(ArchiveFormat, AHeaderCutAnywhereReadsAsTruncated)
{
    const Bytes bytes = VeltaFsHeaderBytes("VeltaFS", 6, 1000, 30, 50, 0x40).Get();
    // Inside the signature, the version, each string, the total size and each u32 field.
    for (size_t length : {3u, 10u, 14u, 20u, 28u, 35u, 40u, 45u})
    {
        SCOPED_TRACE(length);
        ArchiveStorageHeader header;
        const Bytes cut(bytes.begin(), bytes.begin() + length);
        EXPECT_EQ(ReadHeaderBytes(cut, header), kArchiveReadTruncated);
    }
}

TEST(ArchiveFormat, VeltaWebSignatureWithVersion6IsAVeltaFsArchive)
{
    const Bytes bytes = VeltaFsHeaderBytes("VeltaWeb", 6, 0, 24, 24, 0x100).Get();
    ArchiveStorageHeader header;
    ASSERT_EQ(ReadHeaderBytes(bytes, header), kArchiveReadSuccess);
    EXPECT_STREQ(header.m_Signature.c_str(), "VeltaFS");
    EXPECT_TRUE(header.m_Flags & kHeaderWebSignature);
    EXPECT_EQ(header.VeltaFsHeaderSize(), 36u + 5 + 7);
    EXPECT_EQ(ArchiveDataOffset(header), 48u + 24);

    // A stored web bit in a real VeltaFS header does not change the header size.
    ArchiveStorageHeader plain;
    ASSERT_EQ(ReadHeaderBytes(VeltaFsHeaderBytes("VeltaFS", 6, 0, 0, 0, 0x100).Get(), plain),
              kArchiveReadSuccess);
    EXPECT_EQ(plain.VeltaFsHeaderSize(), 46u);
}

TEST(ArchiveFormat, VeltaWebSignatureWithAnOlderVersionKeepsTheStreamLayout)
{
    const Bytes archive = BuildLegacyWebRaw(true, BuildLegacyData({{"a.assets", Bytes(10, 1)}}));
    MemoryArchiveInput input(archive.data(), archive.size());
    ArchiveStorageHeader header;
    ASSERT_EQ(ReadArchiveSignature(input, header), kArchiveReadSuccess);
    EXPECT_STREQ(header.m_Signature.c_str(), "VeltaWeb");
    EXPECT_EQ(input.Position(), 9u);
    ArchiveBlockInfo blocks;
    ASSERT_EQ(ReadLegacyWebRawHeader(input, header, blocks), kArchiveReadSuccess);
    ASSERT_EQ(blocks.m_Blocks.size(), 1u);
    EXPECT_EQ(blocks.m_Blocks[0].m_Flags, kBlockStreamed | 1);
    EXPECT_EQ(header.m_Flags, 0u);
    EXPECT_EQ(header.m_CompressedBlockInfoSize, header.m_UncompressedBlockInfoSize);
    EXPECT_EQ(ArchiveBlockInfoOffset(header), 9);
    EXPECT_EQ(RequiredHeaderBytes(header), header.m_CompressedBlockInfoSize);
    EXPECT_EQ(header.m_TotalSize, archive.size());
}

TEST(ArchiveFormat, LegacyLevelTableWithMoreLevelsBeforeStreamingThanLevelsFails)
{
    LegacyOptions options;
    options.levelsBeforeStreaming = 3;
    options.levelCount = 2;
    const Bytes archive = BuildLegacyWebRaw(false, BuildLegacyData({{"a", Bytes(4, 1)}}), options);
    MemoryArchiveInput input(archive.data(), archive.size());
    ArchiveStorageHeader header;
    ASSERT_EQ(ReadArchiveSignature(input, header), kArchiveReadSuccess);
    ArchiveBlockInfo blocks;
    ArchiveNodeList nodes(kMemFile);
    EXPECT_EQ(ReadLegacyStreamArchive(input, header, blocks, nodes), kArchiveReadTruncated);
}

TEST(ArchiveFormat, LegacyHeaderFieldsDependOnTheVersion)
{
    for (uint32_t version : {1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE(version);
        LegacyOptions options;
        options.version = version;
        options.levelCount = 3;
        const Bytes archive = BuildLegacyWebRaw(
            false, BuildLegacyData({{"data.bin", Bytes(7, 2)}, {"level0", Bytes(3, 3)}}), options);
        MemoryArchiveInput input(archive.data(), archive.size());
        ArchiveStorageHeader header;
        ArchiveBlockInfo blocks;
        ArchiveNodeList nodes(kMemFile);
        ASSERT_EQ(ReadArchiveSignature(input, header), kArchiveReadSuccess);
        ASSERT_EQ(ReadLegacyStreamArchive(input, header, blocks, nodes), kArchiveReadSuccess);
        EXPECT_EQ(header.m_TotalSize, version >= 2 ? archive.size() : 0u);
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_STREQ(nodes[1].m_Path.c_str(), "level0");
        EXPECT_EQ(nodes[1].m_Size, 3u);
    }
}

TEST(ArchiveFormat, LegacyDirectoryDerivesNodeFlagsFromTheExtension)
{
    struct Case
    {
        const char* path;
        uint32_t flags;
    };
    const Case cases[] = {
        {"CAB-1234", 4},           {"sharedassets0.assets", 4},
        {"level.sharedAssets", 4}, {"data.resS", 0},
        {"dir.v2/file", 4},        {"dir/file.txt", 0},
        {"file.ASSETS", 0},        {"trailing.", 4},
    };
    ByteBuilder directory;
    directory.U32(static_cast<uint32_t>(std::size(cases)));
    for (const Case& c : cases)
        directory.CString(c.path).U32(100).U32(5);
    MemoryArchiveInput input(directory.Get().data(), directory.Size());
    ArchiveNodeList nodes(kMemFile);
    ASSERT_EQ(ReadLegacyDirectory(input, nodes), kArchiveReadSuccess);
    ASSERT_EQ(nodes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(nodes[i].m_Flags, cases[i].flags);
        EXPECT_EQ(nodes[i].m_Offset, 100u);
        EXPECT_EQ(nodes[i].m_Size, 5u);
    }
}

Bytes VeltaArchiveBytes(uint32_t version)
{
    // Signature, header position 21, then the header, the table 8 bytes after the header's hash.
    ByteBuilder bytes;
    bytes.CString("VeltaArchive").U64(21);
    bytes.U32(version).CString("5.x.x").CString("5.6.5f1").Zeros(16).U32(0).U32(0);
    const uint32_t tableOffset = static_cast<uint32_t>(bytes.Size() - 21 + 4 + 3);
    bytes.U32(tableOffset).Zeros(3);
    bytes.U32(500); // data offset
    bytes.U32(1).U64(0).U64(300).U32(4).CString("CAB-1");
    bytes.U32(2);
    bytes.U64(0).U64(100).U64(300);
    bytes.U64(0).U32(2).U32(0);
    bytes.U64(60).U32(1).U32(1);
    bytes.U64(260).U32(9).U32(9);
    return bytes.Get();
}

TEST(ArchiveFormat, ReadsTheVeltaArchiveLayout)
{
    const Bytes bytes = VeltaArchiveBytes(5);
    MemoryArchiveInput input(bytes.data(), bytes.size());
    ArchiveStorageHeader header;
    ArchiveBlockInfo blocks;
    ArchiveNodeList nodes(kMemFile);
    ASSERT_EQ(ReadArchiveSignature(input, header), kArchiveReadSuccess);
    ASSERT_EQ(ReadLegacyStreamArchive(input, header, blocks, nodes), kArchiveReadSuccess);
    EXPECT_EQ(header.m_Flags, 0x40u);
    EXPECT_EQ(ArchiveDataOffset(header), 500u);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_STREQ(nodes[0].m_Path.c_str(), "CAB-1");
    EXPECT_EQ(nodes[0].m_Size, 300u);
    ASSERT_EQ(blocks.m_Blocks.size(), 2u);
    EXPECT_EQ(blocks.m_Blocks[0].m_UncompressedSize, 100u);
    EXPECT_EQ(blocks.m_Blocks[0].m_CompressedSize, 60u);
    EXPECT_EQ(blocks.m_Blocks[0].m_Flags, 2u);
    EXPECT_EQ(blocks.m_Blocks[1].m_UncompressedSize, 200u);
    EXPECT_EQ(blocks.m_Blocks[1].m_CompressedSize, 200u);
    EXPECT_EQ(blocks.m_Blocks[1].m_Flags, 1u | kBlockStreamed);
    // Its node table is not read by the VeltaFS node reader.
    EXPECT_EQ(ReadArchiveNodes(input, header, nodes), kArchiveReadUnsupported);
}

TEST(ArchiveFormat, VeltaArchiveResults)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int expected;
    };
    const Bytes valid = VeltaArchiveBytes(5);
    // The last compressed running offset (260) set below the one before it (60).
    Bytes backwards = valid;
    backwards[backwards.size() - 16 + 7] = 10;
    backwards[backwards.size() - 16 + 6] = 0;
    const Case cases[] = {
        {"version 4", VeltaArchiveBytes(4), kArchiveReadUnsupported},
        {"version 6", VeltaArchiveBytes(6), kArchiveReadUnsupported},
        {"cut inside the block table", Bytes(valid.begin(), valid.end() - 5),
         kArchiveReadTruncated},
        {"cut inside the header", Bytes(valid.begin(), valid.begin() + 30), kArchiveReadTruncated},
        {"running offsets going backwards", backwards, kArchiveReadUnsupported},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryArchiveInput input(c.bytes.data(), c.bytes.size());
        ArchiveStorageHeader header;
        ArchiveBlockInfo blocks;
        ArchiveNodeList nodes(kMemFile);
        ASSERT_EQ(ReadArchiveSignature(input, header), kArchiveReadSuccess);
        EXPECT_EQ(ReadLegacyStreamArchive(input, header, blocks, nodes), c.expected);
        EXPECT_TRUE(nodes.empty());
    }
}

TEST(ArchiveFormat, BlockInfoAndNodesOfTheVeltaFsBlob)
{
    ByteBuilder blob;
    blob.Zeros(15).U8(9).U32(2);
    blob.U32(100).U32(40).U16(2).U32(70000).U32(70000).U16(0x41);
    blob.U32(2).U64(0).U64(60).U32(4).CString("CAB-a").U64(60).U64(70040).U32(0).CString(
        "CAB-a.resS");
    ASSERT_EQ(blob.Size(), 20u + 10 * 2 + 4 + (21 + 5) + (21 + 10));

    ArchiveStorageHeader header;
    header.m_Flags = kHeaderDirectoryInBlockInfo;
    MemoryArchiveInput input(blob.Get().data(), blob.Size());
    ArchiveBlockInfo info;
    ArchiveNodeList nodes(kMemFile);
    ASSERT_EQ(ReadArchiveDirectory(input, header, info, nodes), kArchiveReadSuccess);
    EXPECT_EQ(info.m_Hash[15], 9);
    ASSERT_EQ(info.m_Blocks.size(), 2u);
    EXPECT_EQ(info.m_Blocks[0].CompressionType(), 2u);
    EXPECT_FALSE(info.m_Blocks[0].IsStreamed());
    EXPECT_EQ(info.m_Blocks[1].CompressionType(), 1u);
    EXPECT_TRUE(info.m_Blocks[1].IsStreamed());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_STREQ(nodes[1].m_Path.c_str(), "CAB-a.resS");
    EXPECT_EQ(nodes[1].m_Offset, 60u);
    EXPECT_EQ(nodes[1].m_Size, 70040u);

    // Without the directory flag the node table is not read.
    header.m_Flags = 0;
    MemoryArchiveInput again(blob.Get().data(), blob.Size());
    ASSERT_EQ(ReadArchiveDirectory(again, header, info, nodes), kArchiveReadSuccess);
    EXPECT_TRUE(nodes.empty());

    // A block count larger than the blob holds reads as truncated and keeps nothing.
    Bytes lying = blob.Get();
    lying[19] = 0xff;
    MemoryArchiveInput cut(lying.data(), lying.size());
    ArchiveBlockInfo untouched;
    EXPECT_EQ(ReadArchiveBlockInfo(cut, untouched), kArchiveReadTruncated);
    EXPECT_TRUE(untouched.m_Blocks.empty());
}

TEST(ArchiveFormat, RecognisesTheFourSignatures)
{
    struct Case
    {
        Bytes bytes;
        bool expected;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const Case cases[] = {
        {ByteBuilder().CString("VeltaFS").Get(), true},
        {ByteBuilder().CString("VeltaWeb").Get(), true},
        {ByteBuilder().CString("VeltaRaw").Get(), true},
        {ByteBuilder().CString("VeltaArchive").Get(), true},
        {text("VeltaArchiveX"), true}, // only 12 characters are looked at {text("VeltaArchive"),
                                       // true},
        {ByteBuilder().CString("VeltaF").Get(), false},
        {Bytes{}, false},
        {ByteBuilder().CString("VeltaFSx").Get(), false},
    };
    for (const Case& c : cases)
    {
        MemoryArchiveInput input(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(IsArchiveFile(input), c.expected) << std::string(c.bytes.begin(), c.bytes.end());
    }
}

TEST(ArchiveFormat, PlacesTheBlobAndTheDataFromTheHeader)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint64_t total;
        int64_t blobOffset;
        uint64_t dataOffset;
        uint64_t required;
    };
    const Case cases[] = {
        {"blob after header", 0x40, 1000, 46, 46 + 100, 146},
        {"blob at end", 0xc0, 1000, 900, 46, 1000},
        {"blob at end of unknown size", 0xc0, 0, -1, 46, 0},
        {"blob at end larger than the archive", 0xc0, 50, -1, 46, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveStorageHeader header;
        header.m_Flags = c.flags;
        header.m_TotalSize = c.total;
        header.m_CompressedBlockInfoSize = 100;
        header.m_UncompressedBlockInfoSize = 100;
        EXPECT_EQ(ArchiveBlockInfoOffset(header), c.blobOffset);
        EXPECT_EQ(ArchiveDataOffset(header), c.dataOffset);
        EXPECT_EQ(RequiredHeaderBytes(header), c.required);
    }
}
} // namespace
