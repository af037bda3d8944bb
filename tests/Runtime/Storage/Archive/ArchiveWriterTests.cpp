#include "Runtime/Storage/Archive/ArchiveWriter.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <fstream>
#include <iterator>

namespace
{
class ArchiveWriterTest : public FileSystemTest
{
protected:
    Bytes FileBytes(const std::string& name) const
    {
        std::ifstream file(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string Path(const char* name) const { return PathOf(name); }
};

TEST_F(ArchiveWriterTest, AnEmptyArchiveIsAHeaderAndAnEmptyBlob)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Initialize(Path("empty.archive").c_str()));
    ASSERT_TRUE(writer.BeginBlock(false, 2, 5, 131072));
    uint32_t checksum = 99;
    ASSERT_TRUE(writer.Finalize(&checksum));
    EXPECT_EQ(checksum, 0u);
    EXPECT_EQ(writer.GetArchiveSize(), 70u);

    ByteBuilder expected;
    expected.CString("VeltaFS")
        .U32(6)
        .CString("5.x.x")
        .CString("5.6.5f1")
        .U64(70)
        .U32(24)
        .U32(24)
        .U32(0xc0);
    expected.Zeros(16).U32(0).U32(0);
    EXPECT_EQ(FileBytes("empty.archive"), expected.Get());
}

TEST_F(ArchiveWriterTest, FinalizingOrAddingWithoutABlockFails)
{
    {
        ScopedLogCapture capture;
        ArchiveWriter writer;
        ASSERT_TRUE(writer.Initialize(Path("a").c_str()));
        EXPECT_FALSE(writer.AddData("x", 1));
        const std::string message =
            "BeginBlock must be called before adding any data to the archive '" + Path("a") + "'!";
        EXPECT_TRUE(capture.Contains(message.c_str()));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    }
    {
        ScopedLogCapture capture;
        ArchiveWriter writer;
        ASSERT_TRUE(writer.Initialize(Path("b").c_str()));
        EXPECT_FALSE(writer.Finalize(nullptr));
        const std::string final =
            "Unable to process final block of to archive file: '" + Path("b") + "'";
        EXPECT_TRUE(capture.Contains("BeginBlock must be called before adding any data"));
        EXPECT_TRUE(capture.Contains(final.c_str()));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    }
}

TEST_F(ArchiveWriterTest, RefusesConfigurationsItCannotWrite)
{
    struct Case
    {
        const char* name;
        bool streamed;
        uint32_t type;
        uint64_t chunkSize;
        const char* message;
    };
    const Case cases[] = {
        {"LZMA", false, 1, 65536, "Compressing this format (1) is not supported on this platform."},
        {"LZ4HC", false, 3, 65536,
         "Compressing this format (3) is not supported on this platform."},
        {"streamed LZ4", true, 2, 0, "Streamed blocks of compression type 2 cannot be written"},
        {"chunks of nothing", false, 2, 0, "Chunk size 0 is not usable"},
        {"chunks of 4 GiB", false, 0, 1ull << 32, "Chunk size 4294967296 is not usable"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        ArchiveWriter writer;
        ASSERT_TRUE(writer.Initialize(Path("refused").c_str()));
        EXPECT_FALSE(writer.BeginBlock(c.streamed, c.type, 5, c.chunkSize));
        EXPECT_TRUE(capture.Contains(c.message));
    }
}

TEST_F(ArchiveWriterTest, InitializeReportsAPathThatCannotBeOpened)
{
    ScopedLogCapture capture;
    ArchiveWriter writer;
    const std::string path = Path("missing-folder/x.archive");
    EXPECT_FALSE(writer.Initialize(path.c_str()));
    const std::string message = "Unable to open archive file for writing: '" + path + "'";
    EXPECT_TRUE(capture.Contains(message.c_str()));
}

TEST_F(ArchiveWriterTest, ChunksHaveTheChunkSizeAndIncompressibleOnesAreStoredRaw)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Initialize(Path("chunks").c_str()));
    ASSERT_TRUE(writer.BeginBlock(false, 2, 5, 1000));
    const Bytes compressible = PatternBytes(2500);
    const Bytes random = RandomBytes(1000);
    // Pieces smaller than a chunk, then one whole chunk taken straight from the caller.
    for (size_t offset = 0; offset < compressible.size(); offset += 300)
        ASSERT_TRUE(writer.AddData(compressible.data() + offset,
                                   std::min<size_t>(300, compressible.size() - offset)));
    ASSERT_TRUE(writer.AddData(random.data(), 500));
    ASSERT_TRUE(writer.AddData(random.data() + 500, 500));
    ASSERT_TRUE(writer.Finalize(nullptr));

    const auto& blocks = writer.GetBlockInfo().m_Blocks;
    ASSERT_EQ(blocks.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(blocks[i].m_UncompressedSize, 1000u) << i;
        EXPECT_EQ(blocks[i].CompressionType(), 2u) << i;
        EXPECT_LT(blocks[i].m_CompressedSize, 1000u) << i;
    }
    // The third chunk holds 500 pattern bytes and 500 random ones.
    EXPECT_EQ(blocks[3].m_UncompressedSize, 500u);
    EXPECT_EQ(blocks[3].m_CompressedSize, 500u);
    EXPECT_EQ(blocks[3].CompressionType(), 0u);
}

TEST_F(ArchiveWriterTest, NodesMustBeUniqueAndMustNotOverlap)
{
    ScopedLogCapture capture;
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Initialize(Path("nodes").c_str()));
    EXPECT_TRUE(writer.AddNode("CAB-a", 4, 0, 100));
    EXPECT_TRUE(writer.AddNode("CAB-b", 0, 100, 50));
    EXPECT_FALSE(writer.AddNode("CAB-a", 4, 500, 10));
    EXPECT_TRUE(capture.Contains("Node 'CAB-a' already exists in the archive"));
    EXPECT_FALSE(writer.AddNode("CAB-c", 0, 149, 10));
    EXPECT_TRUE(
        capture.Contains("Node 'CAB-c' overlaps with existing node 'CAB-b' in the archive"));
    EXPECT_FALSE(writer.AddNode("CAB-c", 0, 1000, 10));
    EXPECT_TRUE(capture.Contains("Node 'CAB-c' already exists in the archive"));
    EXPECT_TRUE(writer.AddNode("CAB-d", 0, 150, 0));
    EXPECT_EQ(writer.GetNodes().size(), 3u);
}

TEST_F(ArchiveWriterTest, WrittenArchivesReadBackThroughTheReader)
{
    const Bytes first = PatternBytes(300000, 3);
    const Bytes second = RandomBytes(70000, 4);
    for (bool streamed : {false, true})
    {
        SCOPED_TRACE(streamed);
        const std::string path = Path(streamed ? "streamed" : "chunked");
        {
            ArchiveWriter writer;
            ASSERT_TRUE(writer.Initialize(path.c_str()));
            ASSERT_TRUE(writer.BeginBlock(streamed, streamed ? 0 : 2, 5, 131072));
            ASSERT_TRUE(writer.AddData(first.data(), first.size()));
            ASSERT_TRUE(writer.BeginBlock(false, 0, 0, 65536));
            ASSERT_TRUE(writer.AddData(second.data(), second.size()));
            ASSERT_TRUE(writer.AddNode("CAB-first", 4, 0, first.size()));
            ASSERT_TRUE(writer.AddNode("CAB-first.resS", 0, first.size(), second.size()));
            ASSERT_TRUE(writer.Finalize(nullptr));
        }
        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        ASSERT_EQ(reader->ReadHeaderFromPath(path.c_str(), 0), kArchiveReadSuccess);
        EXPECT_TRUE(reader->GetHeader().m_Flags & kHeaderBlockInfoAtEnd);
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        EXPECT_STREQ(reader->GetNodes()[1].m_Path.c_str(), "CAB-first.resS");
        EXPECT_EQ(reader->GetBlockInfo().m_Blocks.size(), streamed ? 3u : 5u);
        const Bytes all = Concat({first, second});
        Bytes out(all.size());
        uint64_t got = 0;
        EXPECT_TRUE(reader->Read(0, out.size(), out.data(), &got));
        EXPECT_EQ(got, all.size());
        EXPECT_EQ(out, all);
        reader->CloseFile();
        reader->Release();
    }
}

TEST_F(ArchiveWriterTest, AMissingArchiveFileIsReportedByTheReader)
{
    ScopedLogCapture capture;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    const std::string path = Path("absent.archive");
    EXPECT_EQ(reader->ReadHeaderFromPath(path.c_str(), 0), kArchiveReadUnsupported);
    const std::string message = "Unable to open archive file: " + path;
    EXPECT_TRUE(capture.Contains(message.c_str()));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    reader->Release();
}
} // namespace
