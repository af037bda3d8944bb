#include "Runtime/Storage/Archive/ArchiveStorageConverter.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/IArchiveStorageConverterListener.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tests/Runtime/Storage/Archive/FileLabelPeakWatch.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
// Picks the target in OnHeaderRead the way the bundle loader does, and records the calls.
class RecordingListener : public IArchiveStorageConverterListener
{
public:
    RecordingListener(std::string path, uint32_t type, uint32_t chunkSize = 0x20000)
        : m_Path(std::move(path)), m_Type(type), m_ChunkSize(chunkSize)
    {
    }

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++m_HeaderCalls;
        m_RecompressedOnHeader = converter.NeedsRecompression(m_Type);
        m_EstimateOnHeader = converter.EstimateOutputSize();
        return m_AcceptHeader && converter.Initialize(m_Path.c_str(), m_Type, m_ChunkSize);
    }
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++m_DirectoryCalls;
        m_NodesOnDirectory = converter.GetNodes() != nullptr ? converter.GetNodes()->size() : 0;
        return m_AcceptDirectory;
    }

    std::string m_Path;
    uint32_t m_Type;
    uint32_t m_ChunkSize;
    bool m_AcceptHeader = true;
    bool m_AcceptDirectory = true;
    int m_HeaderCalls = 0;
    int m_DirectoryCalls = 0;
    bool m_RecompressedOnHeader = false;
    uint64_t m_EstimateOnHeader = 0;
    size_t m_NodesOnDirectory = 0;
};

struct ConvertedArchive
{
    bool opened = false;
    Bytes logical;
    std::vector<ArchiveStorageBlock> blocks;
    std::vector<std::string> nodePaths;
};

ConvertedArchive ReadBack(const std::string& path)
{
    ConvertedArchive result;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    if (reader->ReadHeaderFromPath(path.c_str(), 0) == 0)
    {
        result.opened = true;
        for (const ArchiveStorageBlock& block : reader->GetBlockInfo().m_Blocks)
            result.blocks.push_back(block);
        for (const ArchiveStorageNode& node : reader->GetNodes())
            result.nodePaths.push_back(node.m_Path.c_str());
        const dynamic_array<uint64_t>& starts = reader->GetUncompressedStarts();
        const uint64_t total = starts.empty() ? 0 : starts[starts.size() - 1];
        result.logical.resize(total);
        uint64_t got = 0;
        if (total > 0 && !reader->Read(0, total, result.logical.data(), &got))
            result.logical.clear();
        reader->CloseFile();
    }
    reader->Release();
    return result;
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int FeedInPieces(ArchiveStorageConverter& converter, const Bytes& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        const size_t count = std::min(piece, bytes.size() - at);
        if (converter.Feed(bytes.data() + at, count) < 0)
            return -1;
    }
    return 0;
}

// Two serialized files over three blocks of the given storage.
Bytes ThreeBlockBundle(uint32_t type, bool streamed = false, bool blobAtEnd = false)
{
    std::vector<FixtureBlock> blocks = {{PatternBytes(70000, 1), type, streamed},
                                        {PatternBytes(50000, 2), type, streamed},
                                        {PatternBytes(1000, 3), type, streamed}};
    VeltaFsOptions options;
    options.blobAtEnd = blobAtEnd;
    return BuildVeltaFs(blocks, {{0, 100000, 4, "CAB-main"}, {100000, 21000, 0, "CAB-main.resS"}},
                        options);
}

Bytes LogicalOfThreeBlockBundle()
{
    return Concat({PatternBytes(70000, 1), PatternBytes(50000, 2), PatternBytes(1000, 3)});
}
} // namespace

class ArchiveStorageConverterTest : public FileSystemTest
{
};

// What the source is made of decides between a verbatim copy and a re-encoding, and the result
// reads back as the same logical data in both cases, fed whole or in small pieces, on the
// caller's thread or on the worker.
TEST_F(ArchiveStorageConverterTest, ConvertsSourcesIntoReadableArchives)
{
    struct Case
    {
        const char* name;
        Bytes source;
        uint32_t target;
        bool recompressed;
    };
    const std::vector<Case> cases = {
        {"lz4 blocks to lz4", ThreeBlockBundle(2), 2, false},
        {"lz4hc blocks to lz4", ThreeBlockBundle(3), 2, false},
        {"raw blocks to none", ThreeBlockBundle(0), 0, false},
        {"raw blocks to lz4", ThreeBlockBundle(0), 2, true},
        {"lzma blocks to lz4", ThreeBlockBundle(1), 2, true},
        {"streamed lzma to lz4", ThreeBlockBundle(1, true), 2, true},
        {"lzma blocks to none", ThreeBlockBundle(1), 0, true},
        {"block info at the end", ThreeBlockBundle(1, false, true), 2, true},
    };
    const Bytes logical = LogicalOfThreeBlockBundle();
    for (const Case& c : cases)
    {
        for (bool threaded : {false, true})
        {
            for (size_t piece : {size_t(7000), c.source.size()})
            {
                SCOPED_TRACE(std::string(c.name) + (threaded ? " threaded" : "") + " piece " +
                             std::to_string(piece));
                const std::string path = PathOf("out");
                RecordingListener listener(path, c.target);
                ArchiveStorageConverter converter(&listener, threaded);
                ASSERT_EQ(FeedInPieces(converter, c.source, piece), 0);
                uint32_t checksum = 1;
                ASSERT_TRUE(converter.Finish(&checksum));
                EXPECT_EQ(listener.m_HeaderCalls, 1);
                EXPECT_EQ(listener.m_DirectoryCalls, 1);
                EXPECT_EQ(listener.m_NodesOnDirectory, 2u);
                EXPECT_EQ(listener.m_RecompressedOnHeader, c.recompressed);
                EXPECT_FLOAT_EQ(converter.GetProgress(), 1.0f);
                EXPECT_EQ(converter.GetArchiveSize(), c.source.size());
                if (!c.recompressed)
                {
                    EXPECT_EQ(checksum, 0u);
                    EXPECT_EQ(FileBytes(path), c.source);
                }
                const ConvertedArchive out = ReadBack(path);
                ASSERT_TRUE(out.opened);
                EXPECT_EQ(out.logical, logical);
                EXPECT_EQ(out.nodePaths, (std::vector<std::string>{"CAB-main", "CAB-main.resS"}));
                for (const ArchiveStorageBlock& block : out.blocks)
                    EXPECT_FALSE(block.IsStreamed() && block.CompressionType() != 0);
            }
        }
    }
}

TEST_F(ArchiveStorageConverterTest, TargetNoneMakesOneStreamedRawBlockOfTheWholeData)
{
    // The chunk size does not matter for one streamed block, 0 included.
    RecordingListener listener(PathOf("out"), 0, 0);
    ArchiveStorageConverter converter(&listener, false);
    const Bytes source = ThreeBlockBundle(2);
    ASSERT_EQ(FeedInPieces(converter, source, source.size()), 0);
    uint32_t checksum = 0;
    ASSERT_TRUE(converter.Finish(&checksum));
    const ConvertedArchive out = ReadBack(PathOf("out"));
    ASSERT_EQ(out.blocks.size(), 1u);
    EXPECT_TRUE(out.blocks[0].IsStreamed());
    EXPECT_EQ(out.blocks[0].CompressionType(), 0u);
    EXPECT_EQ(out.blocks[0].m_UncompressedSize, 121000u);
}

TEST_F(ArchiveStorageConverterTest, LegacyWebStreamIsReencodedAndItsDirectoryReported)
{
    const Bytes decoded =
        BuildLegacyData({{"CAB-a", PatternBytes(40000, 4)}, {"CAB-a.resS", PatternBytes(900, 5)}});
    for (bool web : {true, false})
    {
        SCOPED_TRACE(web ? "VeltaWeb" : "VeltaRaw");
        RecordingListener listener(PathOf("out"), 2);
        ArchiveStorageConverter converter(&listener, false);
        ASSERT_EQ(FeedInPieces(converter, BuildLegacyWebRaw(web, decoded), 5000), 0);
        uint32_t checksum = 0;
        ASSERT_TRUE(converter.Finish(&checksum));
        EXPECT_EQ(listener.m_DirectoryCalls, 1);
        const ConvertedArchive out = ReadBack(PathOf("out"));
        ASSERT_TRUE(out.opened);
        EXPECT_EQ(out.nodePaths, (std::vector<std::string>{"CAB-a", "CAB-a.resS"}));
        EXPECT_EQ(out.logical, decoded);
    }
}

TEST_F(ArchiveStorageConverterTest, OneBytePiecesParseNothingBeforeTheSignatureAndStillConvert)
{
    RecordingListener listener(PathOf("out"), 2);
    ArchiveStorageConverter converter(&listener, false);
    const Bytes source = ThreeBlockBundle(2);
    for (size_t i = 0; i < 13; ++i)
        ASSERT_GE(converter.Feed(&source[i], 1), 0);
    EXPECT_FALSE(converter.IsHeaderParsed());
    EXPECT_EQ(converter.GetArchiveSize(), 0u);
    EXPECT_EQ(converter.EstimateOutputSize(), 0u);
    EXPECT_EQ(converter.GetNodes(), nullptr);
    for (size_t i = 13; i < source.size(); ++i)
        ASSERT_GE(converter.Feed(&source[i], 1), 0);
    uint32_t checksum = 0;
    ASSERT_TRUE(converter.Finish(&checksum));
    EXPECT_EQ(FileBytes(PathOf("out")), source);
}

TEST_F(ArchiveStorageConverterTest, EstimateCoversHeaderDataNodesAndBlocks)
{
    RecordingListener listener(PathOf("out"), 2);
    ArchiveStorageConverter converter(&listener, false);
    const Bytes source = ThreeBlockBundle(1);
    ASSERT_EQ(FeedInPieces(converter, source, source.size()), 0);
    uint32_t checksum = 0;
    ASSERT_TRUE(converter.Finish(&checksum));
    // 121000 data + 46 header + 4 + two nodes (21 + 8, 21 + 13) + 20 + three blocks of 10.
    EXPECT_EQ(listener.m_EstimateOnHeader, 121000u + 46 + 4 + 29 + 34 + 20 + 30);
}

TEST_F(ArchiveStorageConverterTest, FinishBeforeAllBytesArrivedFails)
{
    for (uint32_t sourceType : {2u, 1u})
    {
        for (bool threaded : {false, true})
        {
            SCOPED_TRACE(std::to_string(sourceType) + (threaded ? " threaded" : ""));
            ScopedLogCapture capture;
            RecordingListener listener(PathOf("out"), 2);
            ArchiveStorageConverter converter(&listener, threaded);
            const Bytes source = ThreeBlockBundle(sourceType);
            ASSERT_GE(converter.Feed(source.data(), source.size() - 100), 0);
            uint32_t checksum = 0;
            EXPECT_FALSE(converter.Finish(&checksum));
        }
    }
}

TEST_F(ArchiveStorageConverterTest, InitializeTwiceFailsTheSecondTime)
{
    struct TwiceListener : RecordingListener
    {
        using RecordingListener::RecordingListener;
        bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override
        {
            const bool first = RecordingListener::OnHeaderRead(converter, reader);
            m_Second = converter.Initialize(m_Path.c_str(), m_Type, m_ChunkSize);
            return first;
        }
        bool m_Second = true;
    };
    for (uint32_t target : {2u, 0u})
    {
        TwiceListener listener(PathOf("out"), target);
        ArchiveStorageConverter converter(&listener, false);
        const Bytes source = ThreeBlockBundle(2);
        ASSERT_EQ(FeedInPieces(converter, source, source.size()), 0);
        EXPECT_EQ(listener.m_HeaderCalls, 1);
        EXPECT_FALSE(listener.m_Second);
    }
    ArchiveStorageConverter notParsed(nullptr, false);
    EXPECT_FALSE(notParsed.Initialize(PathOf("other").c_str(), 2, 0x20000));
}

// Inputs that cannot become an archive end the conversion with a failure, whether found while
// feeding or at the end.
TEST_F(ArchiveStorageConverterTest, BrokenInputsFail)
{
    Bytes badSignature = ThreeBlockBundle(2);
    badSignature[0] = 'X';
    Bytes legacyArchive = ThreeBlockBundle(2);
    const std::string archiveSignature = "VeltaArchive";
    legacyArchive.insert(legacyArchive.begin(), archiveSignature.begin(), archiveSignature.end());
    legacyArchive.erase(legacyArchive.begin() + 12, legacyArchive.begin() + 12 + 7);
    const Bytes whole = ThreeBlockBundle(2);
    Bytes corruptLzma = ThreeBlockBundle(1);
    std::fill(corruptLzma.end() - 3000, corruptLzma.end() - 1500, 0xA5);
    Bytes corruptLz4 = ThreeBlockBundle(2);
    std::fill(corruptLz4.begin() + 400, corruptLz4.begin() + 2000, 0xFF);
    Bytes blockTableOutside = ThreeBlockBundle(2);
    // The stored block-info size points far past the end of the archive.
    blockTableOutside[8 + 4 + 6 + 8 + 8 + 0] = 0x7f;
    const struct
    {
        const char* name;
        Bytes source;
    } cases[] = {{"bad signature", badSignature},
                 {"VeltaArchive layout", legacyArchive},
                 {"corrupt lzma block", corruptLzma},
                 {"block table outside the file", blockTableOutside},
                 {"truncated", Bytes(whole.begin(), whole.begin() + 40)},
                 {"cut in the data", Bytes(whole.begin(), whole.end() - 10)},
                 {"empty", Bytes()}};
    for (const auto& c : cases)
    {
        for (bool threaded : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (threaded ? " threaded" : ""));
            ScopedLogCapture capture;
            RecordingListener listener(PathOf("out"), 2);
            ArchiveStorageConverter converter(&listener, threaded);
            const bool fed = FeedInPieces(converter, c.source, 40000) == 0;
            uint32_t checksum = 0;
            EXPECT_FALSE(fed && converter.Finish(&checksum));
        }
    }
    // An LZ4 source copied verbatim is not decoded; the damage shows when the copy is read.
    ScopedLogCapture capture;
    RecordingListener listener(PathOf("out"), 0);
    ArchiveStorageConverter converter(&listener, false);
    const bool fed = FeedInPieces(converter, corruptLz4, 40000) == 0;
    uint32_t checksum = 0;
    EXPECT_FALSE(fed && converter.Finish(&checksum));
}

TEST_F(ArchiveStorageConverterTest, ListenerRefusalsStopTheConversion)
{
    for (bool refuseHeader : {true, false})
    {
        for (bool threaded : {false, true})
        {
            RecordingListener listener(PathOf("out"), 2);
            listener.m_AcceptHeader = !refuseHeader;
            listener.m_AcceptDirectory = refuseHeader;
            ArchiveStorageConverter converter(&listener, threaded);
            const Bytes source = ThreeBlockBundle(1);
            const bool fed = FeedInPieces(converter, source, 40000) == 0;
            uint32_t checksum = 0;
            EXPECT_FALSE(fed && converter.Finish(&checksum));
            EXPECT_EQ(listener.m_HeaderCalls, 1);
        }
    }
    // Without a target nothing can be produced.
    ArchiveStorageConverter converter(nullptr, false);
    const Bytes source = ThreeBlockBundle(2);
    EXPECT_EQ(converter.Feed(source.data(), source.size()), -1);
}

TEST_F(ArchiveStorageConverterTest, ThreadedConversionFailureMakesLaterFeedsFail)
{
    RecordingListener listener(PathOf("out"), 2);
    listener.m_AcceptHeader = false;
    ArchiveStorageConverter converter(&listener, true);
    const Bytes source = ThreeBlockBundle(1);
    int result = 0;
    for (int attempt = 0; attempt < 2000 && result == 0; ++attempt)
    {
        result = converter.Feed(source.data(), std::min<std::size_t>(source.size(), 40000));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(result, -1);
}

TEST_F(ArchiveStorageConverterTest, ThreadedReencodingOfManyChunksMatchesTheSource)
{
    // Many chunks of LZMA data: the worker's ring buffer is limited once re-encoding starts,
    // so the feeder waits for the worker rather than buffering everything.
    std::vector<FixtureBlock> blocks;
    Bytes logical;
    for (uint32_t i = 0; i < 24; ++i)
    {
        blocks.push_back({RandomBytes(0x20000, i + 1), 1, false});
        logical.insert(logical.end(), blocks.back().logical.begin(), blocks.back().logical.end());
    }
    const Bytes source = BuildVeltaFs(blocks, {{0, logical.size(), 4, "CAB-big"}});
    RecordingListener listener(PathOf("out"), 2);
    ArchiveStorageConverter converter(&listener, true);
    ASSERT_EQ(FeedInPieces(converter, source, 50000), 0);
    uint32_t checksum = 0;
    ASSERT_TRUE(converter.Finish(&checksum));
    const ConvertedArchive out = ReadBack(PathOf("out"));
    EXPECT_EQ(out.logical, logical);
}

// A download of about a hundred bytes whose table claims a gigabyte ends the conversion with a
// failure, and no buffer is ever sized from the claim: not while the bytes arrive, not after
// the input has ended, and not on the worker.
TEST_F(ArchiveStorageConverterTest, ClaimsBeyondTheArrivedBytesFailWithoutLargeAllocations)
{
    constexpr uint32_t kGiB = 1u << 30;
    const struct
    {
        const char* name;
        Bytes source;
        // A target that makes the converter decode the source rather than copy it.
        uint32_t target;
    } cases[] = {
        {"stored block", ClaimingArchive(kGiB, kGiB, 1), 2},
        {"lzma block", ClaimingArchive(2 * kGiB, kGiB, 1), 2},
        {"lz4 block beyond its ratio", ClaimingArchive(kGiB, 8, 2), 0},
        {"streamed lzma block", ClaimingArchive(kGiB, kGiB, 0x41), 2},
        {"raw block", ClaimingArchive(kGiB, kGiB, 0), 2},
        {"block count", ClaimingArchive(100, 100, 1, 0xffffffffu), 2},
    };
    for (const auto& c : cases)
    {
        ASSERT_LT(c.source.size(), 120u);
        for (bool threaded : {false, true})
        {
            for (size_t piece : {c.source.size(), size_t(1)})
            {
                SCOPED_TRACE(std::string(c.name) + (threaded ? " threaded" : "") + " piece " +
                             std::to_string(piece));
                ScopedLogCapture capture;
                const FileLabelPeakWatch watch;
                {
                    RecordingListener listener(PathOf("out"), c.target);
                    ArchiveStorageConverter converter(&listener, threaded);
                    const bool fed = FeedInPieces(converter, c.source, piece) == 0;
                    uint32_t checksum = 0;
                    EXPECT_FALSE(fed && converter.Finish(&checksum));
                }
                EXPECT_TRUE(watch.StayedWithin(16u << 20));
            }
        }
    }
}
