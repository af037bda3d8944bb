#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tests/Runtime/Storage/Archive/FileLabelPeakWatch.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
// Opens the operation's state to the tests.
template <class Base>
class Exposed : public Base
{
public:
    using Base::Base;
    const basic_string& DataFolder() const { return this->m_DataFolder; }
    bool IsCached() const { return this->m_IsCached; }
    ArchiveStorageReader* Reader() const { return this->m_ArchiveReader; }
    int Result() const { return this->GetResult(); }
};
using StreamOperation = Exposed<AssetBundleLoadFromStreamAsyncOperation>;

class FileOperation : public Exposed<AssetBundleLoadFromFileAsyncOperation>
{
public:
    using Exposed<AssetBundleLoadFromFileAsyncOperation>::Exposed;
    bool Convert() { return ConvertFromFile(); }
    int Open() { return OpenArchive(m_Path.c_str(), m_Offset); }
};

// The operations are reference counted; the tests hold them through this.
template <class Operation>
struct Held
{
    explicit Held(const char* name) : operation(new Operation(name)) {}
    ~Held()
    {
        while (operation->RefCount() > 1)
            operation->Release();
        operation->Release();
    }
    Operation* operator->() const { return operation; }
    Operation* operation;
};

// Bytes that do not compress, so that a bundle's header arrives while it is fed.
Bytes LogicalBytes()
{
    return Concat({RandomBytes(70000, 1), RandomBytes(50000, 2)});
}

Bytes Bundle(uint32_t type, uint32_t firstFlags = 4)
{
    return BuildVeltaFs(
        {{RandomBytes(70000, 1), type, false}, {RandomBytes(50000, 2), type, false}},
        {{0, 100000, firstFlags, "CAB-main"}, {100000, 20000, 0, "CAB-main.resS"}});
}

uint32_t Crc32Of(const Bytes& bytes)
{
    return lzma_crc32(bytes.data(), bytes.size(), 0);
}

bool FeedAll(AssetBundleLoadFromStreamAsyncOperation& operation, const Bytes& bytes,
             size_t piece = 16384)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
        if (!operation.FeedData(bytes.data() + at, std::min(piece, bytes.size() - at)))
            return false;
    return true;
}

Bytes ReadAllOf(ArchiveStorageReader& reader)
{
    const dynamic_array<uint64_t>& starts = reader.GetUncompressedStarts();
    Bytes bytes(starts.empty() ? 0 : starts[starts.size() - 1]);
    uint64_t got = 0;
    // An opened bundle's archive is closed until it is mounted.
    reader.OpenFile();
    if (!bytes.empty() && !reader.Read(0, bytes.size(), bytes.data(), &got))
        bytes.clear();
    reader.CloseFile();
    return bytes;
}

void WaitForIndex(AssetCache& cache)
{
    for (int i = 0; i < 5000 && !cache.IsIndexComplete(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

class AssetBundleStreamLoadTest : public ApplicationDataFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationDataFolderTest::SetUp();
        CachingManagerInstance().SetCache("Shared", 0x7fffffffffffffffull, 0);
        WaitForIndex(CachingManagerInstance().CurrentCache());
        m_Shared = std::string(CachePath("Shared", false).c_str());
    }
    void TearDown() override
    {
        CachingManagerInstance().SetCache("Shared", 0x7fffffffffffffffull, 0);
        WaitForIndex(CachingManagerInstance().CurrentCache());
        ApplicationDataFolderTest::TearDown();
    }

    std::vector<std::string> TempFolders() const
    {
        std::vector<std::string> folders;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(CachePath("Temp", false).c_str(), error))
            folders.push_back(entry.path().string());
        return folders;
    }

    std::string m_Shared;
};

// Without a cache path the converted archive lives in a new memory folder named after the
// first node; the reader is open on it afterwards.
TEST_F(AssetBundleStreamLoadTest, ConvertsIntoAMemoryFolderAndOpensTheResult)
{
    for (bool threaded : {false, true})
    {
        for (uint32_t sourceType : {1u, 2u})
        {
            SCOPED_TRACE(std::to_string(sourceType) + (threaded ? " threaded" : ""));
            Held<StreamOperation> operation("http://host/bundle");
            operation->SetConvertOnThread(threaded);
            ASSERT_TRUE(FeedAll(*operation.operation, Bundle(sourceType)));
            ASSERT_TRUE(operation->Complete());
            EXPECT_EQ(operation->Result(), 0);
            EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
            const std::string folder = operation->DataFolder().c_str();
            EXPECT_EQ(folder.rfind("mem:/CAB-main", 0), 0u) << folder;
            EXPECT_FALSE(operation->IsCached());
            EXPECT_TRUE(RegularFileExists((folder + "/__data").c_str()));
            ASSERT_NE(operation->Reader(), nullptr);
            EXPECT_EQ(ReadAllOf(*operation->Reader()), LogicalBytes());
            EXPECT_FALSE(operation->FeedData("x", 1));
            EXPECT_FALSE(operation->Complete());
        }
    }
}

// Every broken input ends the load with its code and message, refuses later feeds and, once
// the operation is gone, leaves no data folder and no cache entry behind.
TEST_F(AssetBundleStreamLoadTest, FailuresSetTheirCodesAndLeaveNothingBehind)
{
    const Bytes whole = Bundle(1);
    Bytes badSignature = whole;
    badSignature[1] = 'X';
    Bytes corrupt = whole;
    std::fill(corrupt.end() - 3000, corrupt.end() - 1500, 0xA5);
    Bytes blockTableOutside = whole;
    // The stored size of the block table reaches far past the end of the archive.
    blockTableOutside[34] = 0x7f;
    const struct
    {
        const char* name;
        Bytes bytes;
        int code;
        const char* message;
    } cases[] = {
        {"no serialized file", Bundle(1, 0), 4, "is not a valid AssetBundle"},
        {"not an archive", Bytes(40000, 'z'), 9, "Failed to decompress data for the AssetBundle"},
        {"bad signature", badSignature, 9, "Failed to decompress data"},
        {"truncated", Bytes(whole.begin(), whole.begin() + 50000), 9, "Failed to decompress data"},
        {"block table outside the file", blockTableOutside, 9, "Failed to decompress data"},
        {"corrupt compressed block", corrupt, 9, "Failed to decompress data"},
    };
    for (const auto& c : cases)
    {
        for (const char* cachePath : {"", "bundle-f"})
        {
            SCOPED_TRACE(std::string(c.name) + " cache '" + cachePath + "'");
            ScopedLogCapture capture;
            basic_string dataFolder;
            {
                Held<StreamOperation> operation("http://host/f");
                operation->SetCachePath(cachePath);
                const bool fed = FeedAll(*operation.operation, c.bytes);
                EXPECT_FALSE(fed && operation->Complete());
                EXPECT_EQ(operation->Result(), c.code);
                const basic_string message = operation->GetErrorMessage();
                EXPECT_NE(message.Find(c.message), basic_string::npos) << message.c_str();
                EXPECT_NE(message.Find("http://host/f"), basic_string::npos);
                EXPECT_FALSE(operation->FeedData(c.bytes.data(), 10));
                EXPECT_EQ(operation->Reader(), nullptr);
                dataFolder = operation->DataFolder();
            }
            EXPECT_TRUE(dataFolder.empty() || !FolderExists(dataFolder)) << dataFolder.c_str();
            EXPECT_TRUE(TempFolders().empty());
            EXPECT_FALSE(std::filesystem::exists(m_Shared + "/bundle-f"));
            EXPECT_EQ(CachingManagerInstance().CurrentCache().EntryCount(), 0u);
        }
    }
    // Complete without any byte fed.
    Held<StreamOperation> empty("bundle");
    EXPECT_FALSE(empty->Complete());
    EXPECT_EQ(empty->Result(), 9);
}

// A download of about a hundred bytes whose block table claims a gigabyte fails as a broken
// download, whole, byte by byte and converted on the worker, without a buffer of that size.
TEST_F(AssetBundleStreamLoadTest, ClaimedSizesBeyondTheDownloadFailWithoutLargeAllocations)
{
    constexpr uint32_t kGiB = 1u << 30;
    const Bytes sources[] = {ClaimingArchive(kGiB, kGiB, 1), ClaimingArchive(2 * kGiB, kGiB, 1),
                             ClaimingArchive(kGiB, kGiB, 0)};
    for (const Bytes& source : sources)
    {
        for (bool threaded : {false, true})
        {
            for (size_t piece : {source.size(), size_t(1)})
            {
                SCOPED_TRACE(std::to_string(&source - sources) + (threaded ? " threaded" : "") +
                             " piece " + std::to_string(piece));
                ScopedLogCapture capture;
                const FileLabelPeakWatch watch;
                {
                    Held<StreamOperation> operation("http://host/claims");
                    operation->SetConvertOnThread(threaded);
                    const bool fed = FeedAll(*operation.operation, source, piece);
                    EXPECT_FALSE(fed && operation->Complete());
                    EXPECT_EQ(operation->Result(), 9);
                    const basic_string message = operation->GetErrorMessage();
                    EXPECT_NE(message.Find("Failed to decompress data for the AssetBundle "
                                           "'http://host/claims'"),
                              basic_string::npos)
                        << message.c_str();
                }
                EXPECT_TRUE(watch.StayedWithin(16u << 20));
            }
        }
    }
}

// The CRC of the logical data is checked by reading a verbatim copy back and stays unchecked
// when none is expected.
TEST_F(AssetBundleStreamLoadTest, ExpectedCrcIsChecked)
{
    const uint32_t right = Crc32Of(LogicalBytes());
    for (uint32_t sourceType : {2u, 1u})
    {
        for (uint32_t expected : {0u, right, right ^ 1u})
        {
            SCOPED_TRACE(std::to_string(sourceType) + " " + std::to_string(expected));
            ScopedLogCapture capture;
            Held<StreamOperation> operation("bundle");
            operation->SetExpectedCrc(expected);
            ASSERT_TRUE(FeedAll(*operation.operation, Bundle(sourceType)));
            const bool completed = operation->Complete();
            EXPECT_EQ(completed, expected != (right ^ 1u));
            EXPECT_EQ(operation->Result(), completed ? 0 : 2);
            if (!completed)
            {
                EXPECT_NE(operation->GetErrorMessage().Find("CRC Mismatch"), basic_string::npos);
            }
            else
            {
                EXPECT_EQ(operation->GetExpectedCrc(), 0u);
            }
        }
    }
}

TEST_F(AssetBundleStreamLoadTest, CachedDownloadIsMovedIntoPlaceAndFoundAgain)
{
    ScopedLogCapture capture;
    const std::string folder = m_Shared + "/bundle-a";
    {
        Held<StreamOperation> operation("http://host/a");
        operation->SetCachePath("bundle-a");
        EXPECT_FALSE(operation->TryLoadFromCache());
        ASSERT_TRUE(FeedAll(*operation.operation, Bundle(1)));
        EXPECT_FALSE(TempFolders().empty());
        ASSERT_TRUE(operation->Complete());
        EXPECT_EQ(std::string(operation->DataFolder().c_str()), folder);
        EXPECT_TRUE(operation->IsCached());
        EXPECT_TRUE(std::filesystem::exists(folder + "/__data"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/__info"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/__lock"));
        EXPECT_TRUE(TempFolders().empty());
        AssetCache& cache = CachingManagerInstance().CurrentCache();
        EXPECT_TRUE(cache.IsInUse(folder.c_str()));
        EXPECT_EQ(cache.EntryCount(), 1u);
        EXPECT_EQ(cache.GetBytesUsed(), std::filesystem::file_size(folder + "/__data") +
                                            std::filesystem::file_size(folder + "/__info"));
    }
    Held<StreamOperation> again("http://host/a");
    again->SetCachePath("bundle-a");
    ASSERT_TRUE(again->TryLoadFromCache());
    EXPECT_EQ(std::string(again->DataFolder().c_str()), folder);
    ASSERT_NE(again->Reader(), nullptr);
    EXPECT_EQ(ReadAllOf(*again->Reader()), LogicalBytes());
    EXPECT_FALSE(again->FeedData("x", 1));
    EXPECT_EQ(capture.Count(), 0u) << capture.Entries()[0].message;
}

TEST_F(AssetBundleStreamLoadTest, CacheLookupDeletesFoldersItCannotUse)
{
    const struct
    {
        const char* name;
        bool info;
        Bytes data;
    } cases[] = {{"no info", false, Bundle(2)}, {"not an archive", true, Bytes(100, 'q')}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        const std::string folder = m_Shared + "/bundle-b";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/__data", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.data.data()), c.data.size());
        if (c.info)
            std::ofstream(folder + "/__info") << "-1\n1700000000\n1\n__data\n";
        Held<StreamOperation> operation("bundle");
        operation->SetCachePath("bundle-b");
        EXPECT_FALSE(operation->TryLoadFromCache());
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_TRUE(operation->DataFolder().empty());
    }
}

// A cache name that would lead out of the cache is not used: nothing outside is looked up,
// deleted or replaced, and the bundle loads from memory.
TEST_F(AssetBundleStreamLoadTest, CacheNamesThatLeaveTheCacheAreNotUsed)
{
    MakeFolder("outside");
    WriteFile("outside/keep", "data");
    std::filesystem::create_directories(m_Shared);
    const std::string up = "../../../outside";
    ASSERT_TRUE(std::filesystem::exists(m_Shared + "/" + up + "/keep"));
    for (const std::string& name : {up, std::string("a/../../../../outside"), PathOf("outside")})
    {
        SCOPED_TRACE(name);
        Held<StreamOperation> operation("http://host/g");
        operation->SetCachePath(name.c_str());
        EXPECT_FALSE(operation->TryLoadFromCache());
        ASSERT_TRUE(FeedAll(*operation.operation, Bundle(1)));
        ASSERT_TRUE(operation->Complete());
        EXPECT_EQ(std::string(operation->DataFolder().c_str()).rfind("mem:/", 0), 0u);
        EXPECT_TRUE(std::filesystem::exists(PathOf("outside/keep")));
    }
}

TEST_F(AssetBundleStreamLoadTest, CachedFolderThatAppearsBeforeTheMoveFailsTheLoadWithCode3)
{
    ScopedLogCapture capture;
    {
        Held<StreamOperation> operation("http://host/c");
        operation->SetCachePath("bundle-c");
        ASSERT_TRUE(FeedAll(*operation.operation, Bundle(1)));
        std::filesystem::create_directories(m_Shared + "/bundle-c");
        EXPECT_FALSE(operation->Complete());
        EXPECT_EQ(operation->Result(), 3);
        EXPECT_NE(operation->GetErrorMessage().Find("Couldn't move cache data"),
                  basic_string::npos);
    }
    // The half-made entry is gone with the operation; the folder in the way is left alone.
    EXPECT_TRUE(TempFolders().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_Shared + "/bundle-c"));
}

TEST_F(AssetBundleStreamLoadTest, WithoutCacheSpaceTheBundleLoadsFromMemory)
{
    CachingManagerInstance().SetCache("Shared", 10, 0);
    WaitForIndex(CachingManagerInstance().CurrentCache());
    ScopedLogCapture capture;
    Held<StreamOperation> operation("http://host/e");
    operation->SetCachePath("bundle-e");
    ASSERT_TRUE(FeedAll(*operation.operation, Bundle(1)));
    ASSERT_TRUE(operation->Complete());
    EXPECT_TRUE(capture.Contains("Not enough space in cache to write file."));
    EXPECT_EQ(std::string(operation->DataFolder().c_str()).rfind("mem:/", 0), 0u);
    EXPECT_TRUE(operation->GetCachePath().empty());
    EXPECT_FALSE(std::filesystem::exists(m_Shared + "/bundle-e"));
}

// A file whose archive reads at random opens in place; any other is converted from its offset.
TEST_F(AssetBundleStreamLoadTest, FileLoadsInPlaceOrConvertsFromTheOffset)
{
    const Bytes readable = Bundle(2);
    WriteFile("readable", std::string(readable.begin(), readable.end()));
    Held<FileOperation> inPlace("readable");
    inPlace->SetPath(EnginePath("readable"));
    EXPECT_EQ(inPlace->Open(), 0);
    EXPECT_TRUE(inPlace->DataFolder().empty());

    const Bytes streamed = BuildVeltaFs({{LogicalBytes(), 1, true}}, {{0, 120000, 4, "CAB-main"}});
    const std::string prefix(1234, '#');
    WriteFile("streamed", prefix + std::string(streamed.begin(), streamed.end()));
    Held<FileOperation> converted("streamed");
    converted->SetPath(EnginePath("streamed"));
    converted->SetOffset(prefix.size());
    converted->SetConvertOnThread(true);
    ASSERT_EQ(converted->Open(), 1);
    ASSERT_TRUE(converted->Convert());
    EXPECT_FALSE(converted->GetConvertOnThread());
    EXPECT_EQ(std::string(converted->DataFolder().c_str()).rfind("mem:/CAB-main", 0), 0u);
    ASSERT_NE(converted->Reader(), nullptr);
    EXPECT_EQ(ReadAllOf(*converted->Reader()), LogicalBytes());

    Held<FileOperation> missing("missing");
    missing->SetPath(EnginePath("missing"));
    EXPECT_FALSE(missing->Convert());
    EXPECT_EQ(missing->Result(), 0);
}
