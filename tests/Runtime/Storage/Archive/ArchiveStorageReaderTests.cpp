#include "Runtime/Storage/Archive/ArchiveStorageReader.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Archive/MemoryArchiveInput.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// Counts the opens and reads of an archive held in memory.
class CountingInput final : public ArchiveInput
{
public:
    CountingInput(const Bytes& bytes, int* opens, int* reads, bool openFails = false)
        : m_Memory(bytes.data(), bytes.size(), "test.archive"), m_Opens(opens), m_Reads(reads),
          m_OpenFails(openFails)
    {
    }
    bool Open() override
    {
        ++*m_Opens;
        return !m_OpenFails;
    }
    void Close() override {}
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        ++*m_Reads;
        return m_Memory.Read(size, buffer, bytesRead);
    }
    bool Seek(uint64_t position) override { return m_Memory.Seek(position); }
    uint64_t Position() const override { return m_Memory.Position(); }
    uint64_t Size() const override { return m_Memory.Size(); }
    const char* PathName() const override { return "test.archive"; }

private:
    MemoryArchiveInput m_Memory;
    int* m_Opens;
    int* m_Reads;
    bool m_OpenFails;
};

struct ReaderDeleter
{
    void operator()(ArchiveStorageReader* reader) const { reader->Release(); }
};
using ReaderHandle = std::unique_ptr<ArchiveStorageReader, ReaderDeleter>;

class ArchiveStorageReaderTest : public ::testing::Test
{
protected:
    // Opens the archive at offset `start` of the bytes (kept alive by the fixture).
    int Open(const Bytes& bytes, uint64_t start = 0, bool openFails = false)
    {
        m_Bytes = bytes;
        m_Reader.reset(ArchiveStorageReader::Create());
        return m_Reader->ReadHeader(
            std::make_unique<CountingInput>(m_Bytes, &m_Opens, &m_Reads, openFails), start);
    }

    Bytes ReadAll(uint64_t offset, uint64_t size, bool expectOk = true)
    {
        Bytes out(size);
        uint64_t got = 0;
        EXPECT_EQ(m_Reader->Read(offset, size, out.data(), &got), expectOk);
        out.resize(got);
        return out;
    }

    void TearDown() override
    {
        if (m_Reader != nullptr)
            m_Reader->CloseFile();
    }

    Bytes m_Bytes;
    ReaderHandle m_Reader;
    int m_Opens = 0;
    int m_Reads = 0;
};

Bytes Slice(const Bytes& bytes, size_t offset, size_t count)
{
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + count);
}

TEST_F(ArchiveStorageReaderTest, ReadsEveryCompressionTypeAcrossBlockBoundaries)
{
    const Bytes a = PatternBytes(3000, 1);
    const Bytes b = PatternBytes(5000, 2);
    const Bytes c = RandomBytes(2000, 3); // LZ4 cannot shrink it: stored raw
    const Bytes d = PatternBytes(4000, 4);
    const Bytes logical = Concat({a, b, c, d});
    for (uint32_t blobType : {0u, 1u, 2u, 3u})
    {
        for (bool atEnd : {false, true})
        {
            SCOPED_TRACE(blobType);
            SCOPED_TRACE(atEnd);
            VeltaFsOptions options;
            options.blobType = blobType;
            options.blobAtEnd = atEnd;
            ASSERT_EQ(Open(BuildVeltaFs({{a, 0}, {b, 1}, {c, 2}, {d, 3}},
                                        {{0, 8000, 4, "CAB-one"}, {8000, 6000, 0, "CAB-one.resS"}},
                                        options)),
                      kArchiveReadSuccess);
            ASSERT_EQ(m_Reader->GetBlockInfo().m_Blocks.size(), 4u);
            ASSERT_EQ(m_Reader->GetNodes().size(), 2u);
            EXPECT_STREQ(m_Reader->GetNodes()[1].m_Path.c_str(), "CAB-one.resS");
            EXPECT_TRUE(m_Reader->IsDirectoryLoaded());
            EXPECT_EQ(m_Reader->GetUncompressedStarts().back(), logical.size());

            EXPECT_EQ(ReadAll(0, logical.size()), logical);
            // Starting in the last byte of one block and going on into the next.
            for (uint64_t offset : {2999u, 7999u, 9999u})
                EXPECT_EQ(ReadAll(offset, 10), Slice(logical, offset, 10)) << offset;
            EXPECT_EQ(ReadAll(4321, 5000), Slice(logical, 4321, 5000));
            m_Reader->CloseFile();
            m_Reader.reset();
        }
    }
}

TEST_F(ArchiveStorageReaderTest, ReadsALargeCompressedDirectory)
{
    std::vector<FixtureNode> nodes;
    for (uint64_t i = 0; i < 150; ++i)
        nodes.push_back({i * 10, 10, 0, "folder/sub-folder/node-" + std::to_string(i)});
    for (uint32_t blobType : {1u, 2u})
    {
        SCOPED_TRACE(blobType);
        VeltaFsOptions options;
        options.blobType = blobType;
        ASSERT_EQ(Open(BuildVeltaFs({{PatternBytes(1500), 0}}, nodes, options)),
                  kArchiveReadSuccess);
        EXPECT_GT(m_Reader->GetHeader().m_UncompressedBlockInfoSize, 1999u);
        ASSERT_EQ(m_Reader->GetNodes().size(), 150u);
        EXPECT_STREQ(m_Reader->GetNodes()[149].m_Path.c_str(), "folder/sub-folder/node-149");
        EXPECT_EQ(m_Reader->GetNodes()[149].m_Offset, 1490u);
        m_Reader->CloseFile();
        m_Reader.reset();
    }
}

TEST_F(ArchiveStorageReaderTest, ReadsAtAndPastTheEndOfTheStream)
{
    const Bytes a = PatternBytes(1000);
    ASSERT_EQ(Open(BuildVeltaFs({{a, 2}}, {})), kArchiveReadSuccess);
    ReadAll(1000, 1, false);
    ReadAll(5000, 1, false);
    EXPECT_EQ(ReadAll(990, 100), Slice(a, 990, 10));
    EXPECT_TRUE(ReadAll(10, 0).empty());
}

TEST_F(ArchiveStorageReaderTest, RunsOfRawBlocksReadAcrossBlocksAndStopAtTheFileEnd)
{
    const Bytes a = PatternBytes(1000, 1);
    const Bytes b = PatternBytes(10, 2);
    const Bytes c = PatternBytes(1000, 3);
    const Bytes d = PatternBytes(2000, 4);
    const Bytes logical = Concat({a, b, c, d});
    const Bytes archive = BuildVeltaFs({{a, 0}, {b, 0}, {c, 0}, {d, 2}, {a, 0}}, {});
    ASSERT_EQ(Open(archive), kArchiveReadSuccess);
    EXPECT_EQ(ReadAll(999, 1012), Slice(logical, 999, 1012));
    EXPECT_EQ(ReadAll(500, 3000), Slice(logical, 500, 3000));
    EXPECT_EQ(ReadAll(1005, 6000), Concat({Slice(logical, 1005, logical.size() - 1005), a}));

    // The same raw run cut short by the end of the file.
    const Bytes raw = BuildVeltaFs({{a, 0}, {b, 0}, {c, 0}}, {});
    ASSERT_EQ(Open(Bytes(raw.begin(), raw.end() - 500)), kArchiveReadSuccess);
    EXPECT_EQ(ReadAll(0, 2010), Slice(logical, 0, 1510));
}

// A member file reports no more bytes than the blocks can give, so that nothing sizes a buffer
// from a claim that no read can fill.
TEST_F(ArchiveStorageReaderTest, NodesEndWhereTheReadableDataEnds)
{
    const Bytes a = PatternBytes(1000, 1);
    const Bytes d = PatternBytes(2000, 4);
    const struct
    {
        const char* name;
        Bytes archive;
        size_t cut;
        uint64_t offset;
        uint64_t size;
    } cases[] = {
        {"intact", BuildVeltaFs({{a, 0}, {d, 2}}, {{0, 3000, 4, "CAB-n"}}), 0, 0, 3000},
        {"claims more than the blocks hold", BuildVeltaFs({{a, 0}}, {{0, 5000, 4, "CAB-n"}}), 0, 0,
         1000},
        {"starts past the data", BuildVeltaFs({{a, 0}}, {{1500, 100, 4, "CAB-n"}}), 0, 1000, 0},
        {"stored block cut by the file's end",
         BuildVeltaFs({{a, 0}, {a, 0}}, {{0, 2000, 4, "CAB-n"}}), 500, 0, 1500},
        {"compressed block cut by the file's end",
         BuildVeltaFs({{a, 0}, {d, 2}}, {{0, 3000, 4, "CAB-n"}}), 10, 0, 1000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Open(Bytes(c.archive.begin(), c.archive.end() - c.cut)), kArchiveReadSuccess);
        ASSERT_EQ(m_Reader->GetNodes().size(), 1u);
        EXPECT_EQ(m_Reader->GetNodes()[0].m_Offset, c.offset);
        EXPECT_EQ(m_Reader->GetNodes()[0].m_Size, c.size);
        m_Reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, AnArchiveWithoutBlocksReadsNothing)
{
    ASSERT_EQ(Open(BuildVeltaFs({}, {})), kArchiveReadSuccess);
    EXPECT_EQ(m_Reader->GetSuggestedBufferSize(), 0u);
    ReadAll(0, 1, false);
    EXPECT_FALSE(m_Reader->HasStreamedCompressedBlocks());
}

TEST_F(ArchiveStorageReaderTest, AnArchiveMayStartInsideTheFile)
{
    const Bytes a = PatternBytes(2000);
    const Bytes archive = BuildVeltaFs({{a, 2}}, {{0, 2000, 4, "CAB-x"}});
    ASSERT_EQ(Open(Concat({Bytes(777, 0xee), archive}), 777), kArchiveReadSuccess);
    EXPECT_EQ(m_Reader->GetDataStart(),
              777u + 46 + m_Reader->GetHeader().m_CompressedBlockInfoSize);
    EXPECT_EQ(ReadAll(0, 2000), a);
}

TEST_F(ArchiveStorageReaderTest, StreamedLzmaBlockContinuesOnItsDecoderAndRestartsFromTheStart)
{
    // Random bytes keep the compressed stream as long as the data, so the input read shows
    // where decoding starts.
    const Bytes a = RandomBytes(300000);
    ASSERT_EQ(Open(BuildVeltaFs({{a, 1, true}}, {{0, a.size(), 0, "CAB-s"}})), kArchiveReadSuccess);
    EXPECT_TRUE(m_Reader->HasStreamedCompressedBlocks());
    EXPECT_EQ(ReadAll(0, 1000), Slice(a, 0, 1000));
    EXPECT_EQ(ReadAll(1000, 99000), Slice(a, 1000, 99000));
    uint64_t before = m_Reader->GetBytesRead();
    // Offset 100000 continues the window chain of the same entry: only new input is read.
    EXPECT_EQ(ReadAll(100000, 150000), Slice(a, 100000, 150000));
    EXPECT_LT(m_Reader->GetBytesRead() - before, 150000u + 2 * 65536);
    EXPECT_EQ(m_Reader->CacheEntryCount(), 1u);
    // Going back to the start decodes the block again from its first byte.
    before = m_Reader->GetBytesRead();
    EXPECT_EQ(ReadAll(0, 300000), a);
    EXPECT_GE(m_Reader->GetBytesRead() - before, 300000u);
    EXPECT_EQ(m_Reader->CacheEntryCount(), 1u);
    EXPECT_EQ(ReadAll(299990, 10), Slice(a, 299990, 10));
}

TEST_F(ArchiveStorageReaderTest, SuggestedBufferSizeFollowsTheLargestBlockAndTheBestRatio)
{
    const Bytes small = PatternBytes(1000);
    const Bytes big = RandomBytes(100000);
    ASSERT_EQ(Open(BuildVeltaFs({{small, 2}, {big, 0}}, {})), kArchiveReadSuccess);
    const auto& blocks = m_Reader->GetBlockInfo().m_Blocks;
    const float ratio = static_cast<float>(blocks[0].m_CompressedSize) /
                        static_cast<float>(blocks[0].m_UncompressedSize);
    EXPECT_EQ(m_Reader->GetSuggestedBufferSize(), static_cast<uint32_t>(100000 / ratio));
}

TEST_F(ArchiveStorageReaderTest, HeaderFailuresKeepNothingAndReportTheirCodes)
{
    const Bytes good = BuildVeltaFs({{PatternBytes(500), 2}}, {{0, 500, 4, "CAB-x"}});
    Bytes badSignature = good;
    badSignature[0] = 'X';
    Bytes version7 = good;
    version7[11] = 7;
    VeltaFsOptions shortBlob;
    shortBlob.blobType = 2;
    shortBlob.uncompressedBlobSizeError = 1;
    VeltaFsOptions unknownBlobType;
    unknownBlobType.blobType = 4;
    Bytes blobTypeFour = BuildVeltaFs({{PatternBytes(500), 0}}, {}, unknownBlobType);

    struct Case
    {
        const char* name;
        Bytes bytes;
        int expected;
        const char* message;
    };
    const Case cases[] = {
        {"bad signature", badSignature, -1,
         "Unable to read header from archive file: test.archive"},
        {"version 7", version7, -1, "Unable to read header from archive file: test.archive"},
        {"truncated inside the header", Slice(good, 0, 30), 1, nullptr},
        {"truncated inside the blob", Slice(good, 0, 60), 1, nullptr},
        {"blob decodes to another length", BuildVeltaFs({{PatternBytes(500), 2}}, {}, shortBlob), 1,
         nullptr},
        {"blob of an unknown compression", blobTypeFour, -1,
         "Decompressing this format (4) is not supported"},
        {"empty file", Bytes{}, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        EXPECT_EQ(Open(c.bytes), c.expected);
        EXPECT_TRUE(m_Reader->GetNodes().empty());
        EXPECT_TRUE(m_Reader->GetBlockInfo().m_Blocks.empty());
        EXPECT_FALSE(m_Reader->IsDirectoryLoaded());
        ReadAll(0, 1, false);
        if (c.message != nullptr)
            EXPECT_TRUE(capture.Contains(c.message));
        else
            EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
        m_Reader.reset();
    }
}

TEST_F(ArchiveStorageReaderTest, AnInputThatCannotBeOpenedIsReportedOnce)
{
    ScopedLogCapture capture;
    EXPECT_EQ(Open(BuildVeltaFs({}, {}), 0, true), -1);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("Unable to open archive file: test.archive"));
    // The failed open did not leave the count raised: the next open tries again.
    EXPECT_FALSE(m_Reader->OpenFile());
    EXPECT_EQ(m_Opens, 2);
    m_Reader->CloseFile();
    m_Reader.reset();
}

TEST_F(ArchiveStorageReaderTest, CorruptOrUnreadableBlocksFailOnlyTheirReads)
{
    const Bytes a = PatternBytes(4000, 1);
    const Bytes b = PatternBytes(4000, 2);
    const Bytes c = PatternBytes(4000, 3);
    Bytes archive = BuildVeltaFs({{a, 2}, {b, 2}, {c, 0}}, {});
    // Flip bytes in the middle of block 1's compressed data.
    const uint64_t headerAndBlob = 46 + 20 + 30 + 4;
    const uint64_t block0 = Lz4Encode(a).size();
    for (uint64_t i = 0; i < 40; ++i)
        archive[headerAndBlob + block0 + 10 + i] ^= 0xa5;
    ASSERT_EQ(Open(archive), kArchiveReadSuccess);
    EXPECT_EQ(ReadAll(0, 4000), a);
    ReadAll(4000, 10, false);
    ReadAll(3990, 20, false);
    EXPECT_EQ(ReadAll(8000, 4000), c);
    // The failed decode left no entry behind that a later read would trust.
    ReadAll(4000, 10, false);
}

TEST_F(ArchiveStorageReaderTest, BlocksOfUnsupportedTypesReportAndFailWhileOthersStayReadable)
{
    const Bytes a = PatternBytes(4000, 1);
    Bytes archive = BuildVeltaFs({{a, 2}, {a, 2}}, {});
    // Block 1's flags become type 4, then type 9 (outside the decoder table); the streamed LZ4
    // type cannot be decoded either.
    const size_t flagsOfBlock1 = 46 + 20 + 10 + 8 + 1;
    for (uint8_t flags : {4, 9, 0x42})
    {
        SCOPED_TRACE(int(flags));
        archive[flagsOfBlock1] = flags;
        ScopedLogCapture capture;
        ASSERT_EQ(Open(archive), kArchiveReadSuccess);
        EXPECT_EQ(ReadAll(0, 4000), a);
        ReadAll(4000, 100, false);
        if (flags != 0x42)
        {
            const std::string text =
                "Decompressing this format (" + std::to_string(flags) + ") is not supported";
            EXPECT_TRUE(capture.Contains(text.c_str()));
        }
        m_Reader->CloseFile();
        m_Reader.reset();
    }
}

TEST_F(ArchiveStorageReaderTest, ImplausibleBlockSizesFailWithoutHugeBuffers)
{
    const Bytes a = PatternBytes(4000, 1);
    const size_t block0 = 46 + 20;
    struct Case
    {
        const char* name;
        bool decodedSize;    // the block's uncompressed size becomes 0x0fffffff
        bool compressedSize; // its compressed size becomes 0x0fffffff
        bool readSucceeds;
    };
    // A decoded size that the compressed bytes cannot hold, a compressed size past the end of
    // the file, and both (which reads as a block stored raw) must not allocate 256 MiB.
    for (const Case& c :
         {Case{"decoded size", true, false, false}, Case{"compressed size", false, true, true},
          Case{"equal sizes", true, true, true}})
    {
        SCOPED_TRACE(c.name);
        Bytes archive = BuildVeltaFs({{a, 2}}, {});
        for (size_t field : {block0, block0 + 4})
        {
            if ((field == block0 && !c.decodedSize) || (field == block0 + 4 && !c.compressedSize))
                continue;
            archive[field] = 0x0f;
            archive[field + 1] = archive[field + 2] = archive[field + 3] = 0xff;
        }
        ASSERT_EQ(Open(archive), kArchiveReadSuccess);
        Bytes out(100);
        uint64_t got = 12345;
        EXPECT_EQ(m_Reader->Read(0, 100, out.data(), &got), c.readSucceeds);
        EXPECT_EQ(got, 0u);
        m_Reader->CloseFile();
        m_Reader.reset();
    }
}

TEST_F(ArchiveStorageReaderTest, RawBlocksPastTheEndOfTheFileGiveShortReads)
{
    const Bytes a = PatternBytes(4000, 1);
    Bytes archive = BuildVeltaFs({{a, 0}}, {});
    const size_t block0 = 46 + 20;
    // Both sizes of the raw block become 0x00100000, far more than the file holds.
    for (size_t field : {block0, block0 + 4})
    {
        archive[field] = 0;
        archive[field + 1] = 0x10;
        archive[field + 2] = archive[field + 3] = 0;
    }
    ASSERT_EQ(Open(archive), kArchiveReadSuccess);
    EXPECT_EQ(ReadAll(3990, 100), Slice(a, 3990, 10));
    EXPECT_TRUE(ReadAll(500000, 100).empty());
}

TEST_F(ArchiveStorageReaderTest, VeltaRawArchiveHasItsDirectoryAtOnce)
{
    const Bytes one = PatternBytes(300, 1);
    const Bytes two = PatternBytes(500, 2);
    const Bytes data = BuildLegacyData({{"CAB-raw", one}, {"CAB-raw.resource", two}});
    ASSERT_EQ(Open(BuildLegacyWebRaw(false, data)), kArchiveReadSuccess);
    EXPECT_TRUE(m_Reader->IsDirectoryLoaded());
    ASSERT_EQ(m_Reader->GetNodes().size(), 2u);
    EXPECT_EQ(m_Reader->GetNodes()[0].m_Flags, 4u);
    EXPECT_EQ(m_Reader->GetNodes()[1].m_Flags, 0u);
    const ArchiveStorageNode& node = m_Reader->GetNodes()[1];
    EXPECT_EQ(ReadAll(node.m_Offset, node.m_Size), two);
}

TEST_F(ArchiveStorageReaderTest, VeltaWebDirectoryLoadsFromTheFirstReadThatHoldsIt)
{
    const Bytes one = PatternBytes(70000, 1);
    const Bytes two = PatternBytes(5000, 2);
    const Bytes data = BuildLegacyData({{"CAB-web", one}, {"CAB-web.resS", two}});
    ASSERT_EQ(Open(BuildLegacyWebRaw(true, data)), kArchiveReadSuccess);
    EXPECT_FALSE(m_Reader->IsDirectoryLoaded());
    EXPECT_TRUE(m_Reader->HasStreamedCompressedBlocks());
    EXPECT_EQ(ReadAll(0, 1000), Slice(data, 0, 1000));
    EXPECT_TRUE(m_Reader->IsDirectoryLoaded());
    ASSERT_EQ(m_Reader->GetNodes().size(), 2u);
    const ArchiveStorageNode& node = m_Reader->GetNodes()[1];
    EXPECT_STREQ(node.m_Path.c_str(), "CAB-web.resS");
    EXPECT_EQ(ReadAll(node.m_Offset, node.m_Size), two);
    EXPECT_EQ(ReadAll(0, data.size()), data);
}

TEST_F(ArchiveStorageReaderTest, VeltaWebDirectorySplitAcrossReadsLoadsOnceCollected)
{
    const Bytes data =
        BuildLegacyData({{"CAB-a-long-name", PatternBytes(100)}, {"CAB-b", PatternBytes(50)}});
    ASSERT_EQ(Open(BuildLegacyWebRaw(true, data)), kArchiveReadSuccess);
    ReadAll(0, 10);
    EXPECT_FALSE(m_Reader->IsDirectoryLoaded());
    // A read that leaves a gap is not collected.
    ReadAll(20, 5);
    EXPECT_FALSE(m_Reader->IsDirectoryLoaded());
    ReadAll(10, 12);
    EXPECT_FALSE(m_Reader->IsDirectoryLoaded());
    ReadAll(22, 30);
    EXPECT_TRUE(m_Reader->IsDirectoryLoaded());
    ASSERT_EQ(m_Reader->GetNodes().size(), 2u);
    EXPECT_STREQ(m_Reader->GetNodes()[1].m_Path.c_str(), "CAB-b");
}

TEST_F(ArchiveStorageReaderTest, VeltaWebSignatureOverTheVeltaFsLayout)
{
    const Bytes a = PatternBytes(3000);
    Bytes fs = BuildVeltaFs({{a, 2}}, {{0, 3000, 4, "CAB-w"}});
    // "VeltaWeb" takes one more byte than "VeltaFS", and that header is followed by one more.
    Bytes web = ByteBuilder().CString("VeltaWeb").Get();
    web.insert(web.end(), fs.begin() + 8, fs.begin() + 46);
    web.push_back(0);
    web.insert(web.end(), fs.begin() + 46, fs.end());
    ASSERT_EQ(Open(web), kArchiveReadSuccess);
    EXPECT_STREQ(m_Reader->GetHeader().m_Signature.c_str(), "VeltaFS");
    EXPECT_TRUE(m_Reader->GetHeader().m_Flags & kHeaderWebSignature);
    ASSERT_EQ(m_Reader->GetNodes().size(), 1u);
    EXPECT_EQ(ReadAll(0, 3000), a);
}

TEST_F(ArchiveStorageReaderTest, ClosingTheLastOpenEmptiesTheCache)
{
    const Bytes a = PatternBytes(3000);
    ASSERT_EQ(Open(BuildVeltaFs({{a, 2}}, {})), kArchiveReadSuccess);
    ASSERT_TRUE(m_Reader->OpenFile());
    EXPECT_EQ(m_Opens, 1);
    ReadAll(0, 10);
    EXPECT_EQ(m_Reader->CacheEntryCount(), 1u);
    m_Reader->CloseFile();
    EXPECT_EQ(m_Reader->CacheEntryCount(), 1u);
    m_Reader->CloseFile();
    EXPECT_EQ(m_Reader->CacheEntryCount(), 0u);
    ASSERT_TRUE(m_Reader->OpenFile());
    EXPECT_EQ(m_Opens, 2);
}

TEST_F(ArchiveStorageReaderTest, ThreadsReadingTheSameBlockShareOneDecodedWindow)
{
    const Bytes a = PatternBytes(200000);
    const Bytes b = PatternBytes(200000, 9);
    ASSERT_EQ(Open(BuildVeltaFs({{a, 2}, {b, 1}}, {})), kArchiveReadSuccess);
    const Bytes logical = Concat({a, b});
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 20; ++i)
                {
                    const uint64_t offset = (t * 7919 + i * 10007) % (logical.size() - 5000);
                    Bytes out(5000);
                    uint64_t got = 0;
                    if (!m_Reader->Read(offset, out.size(), out.data(), &got) ||
                        got != out.size() ||
                        !std::equal(out.begin(), out.end(), logical.begin() + offset))
                        ++mismatches;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Never more windows than the two blocks and one per concurrent reader.
    EXPECT_LE(m_Reader->CacheEntryCount(), 6u);
}

TEST_F(ArchiveStorageReaderTest, ThreadsStartingOnOneBlockTogetherDecodeItOnce)
{
    const Bytes a = PatternBytes(1 << 20);
    ASSERT_EQ(Open(BuildVeltaFs({{a, 2}}, {})), kArchiveReadSuccess);
    const int readsBefore = m_Reads;
    std::atomic<int> ready{0};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                while (ready.load() < 4)
                {
                }
                Bytes out(1000);
                uint64_t got = 0;
                const uint64_t offset = 100000u * t;
                if (!m_Reader->Read(offset, out.size(), out.data(), &got) ||
                    !std::equal(out.begin(), out.end(), a.begin() + offset))
                    ++mismatches;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(m_Reads - readsBefore, 1);
    EXPECT_EQ(m_Reader->CacheEntryCount(), 1u);
}

TEST_F(ArchiveStorageReaderTest, ASecondReaderOfABlockUsesTheDecodedWindow)
{
    const Bytes a = PatternBytes(50000);
    ASSERT_EQ(Open(BuildVeltaFs({{a, 2}}, {})), kArchiveReadSuccess);
    ReadAll(0, 10);
    const int readsAfterFirst = m_Reads;
    EXPECT_EQ(ReadAll(40000, 10000), Slice(a, 40000, 10000));
    EXPECT_EQ(m_Reads, readsAfterFirst);
    EXPECT_EQ(m_Reader->CacheEntryCount(), 1u);
}

TEST_F(ArchiveStorageReaderTest, PrefixAndMountPointAreKept)
{
    ASSERT_EQ(Open(BuildVeltaFs({}, {})), kArchiveReadSuccess);
    m_Reader->SetPrefix("CAB-1/");
    m_Reader->SetMountPoint("archive:/CAB-1");
    EXPECT_STREQ(m_Reader->GetPrefix().c_str(), "CAB-1/");
    EXPECT_STREQ(m_Reader->GetMountPoint().c_str(), "archive:/CAB-1");
    m_Reader->Retain();
    m_Reader->Release();
}
} // namespace
