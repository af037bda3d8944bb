#include "Runtime/Storage/Cache/AssetCache.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "Runtime/Storage/Files/FileHandle.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WaitForIndex(AssetCache& cache)
{
    for (int i = 0; i < 5000 && !cache.IsIndexComplete(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(cache.IsIndexComplete());
}
} // namespace

// The application data folder points into the test's folder, so the cache root lies there.
class AssetCacheTest : public ApplicationDataFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationDataFolderTest::SetUp();
        m_Root = CacheFolderPath().c_str();
    }

    // An entry folder of the "Shared" cache with a file of `size` bytes and an entry index
    // written `age` seconds ago (no index for a negative age).
    std::string MakeEntry(const std::string& name, size_t size, long long age) const
    {
        const std::string folder = m_Root + "/Shared/" + name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/__data", std::ios::binary) << std::string(size, 'x');
        if (age >= 0)
            WriteEntryInfo(folder.c_str(), {"__data"}, CacheTimeNow() - age);
        return folder;
    }

    void ScanShared(AssetCache& cache) const
    {
        ReadCacheIndex(cache, "Shared", true);
        WaitForIndex(cache);
    }

    std::string m_Root;
};

TEST_F(AssetCacheTest, FoldersLieUnderTheLibraryFolder)
{
    EXPECT_EQ(m_Root, m_Folder + "/Library/VeltaCache");
    EXPECT_EQ(std::string(CachePath("", false).c_str()), m_Root);
    EXPECT_FALSE(std::filesystem::exists(m_Root + "/a/b"));
    EXPECT_EQ(std::string(CachePath("a/b", true).c_str()), m_Root + "/a/b");
    EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/a/b"));

    const std::string temp = GetCachingTempFolder().c_str();
    ASSERT_EQ(temp.size(), (m_Root + "/Temp/").size() + 32);
    EXPECT_EQ(temp.compare(0, m_Root.size() + 6, m_Root + "/Temp/"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    EXPECT_NE(temp, std::string(GetCachingTempFolder().c_str()));
}

TEST_F(AssetCacheTest, EntryInfoFilesRoundTripAndInvalidOnesAreRefused)
{
    MakeFolder("e");
    const basic_string folder = EnginePath("e");
    const uint32_t written = WriteEntryInfo(folder, {"__data", "extra"}, 1700000000);
    EXPECT_EQ(ReadText(PathOf("e/__info")), "-1\n1700000000\n2\n__data\nextra\n");
    EXPECT_EQ(written, 29u);
    uint64_t time = 0;
    std::vector<basic_string> names;
    ASSERT_TRUE(ReadEntryInfo(folder, &time, &names));
    EXPECT_EQ(time, 1700000000u);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[1].c_str(), "extra");

    const struct
    {
        const char* text;
        bool validWithNames;
        bool validWithoutNames;
        size_t names;
    } cases[] = {
        {"-1\n1700000000\n1\n__data\n", true, true, 1},
        {"-7\n\n1700000000\n\n1\n__data\nmore\n", true, true, 1},
        {"5\n1700000000\n1\n__data\n", false, false, 0},
        {"-1\n1700000000\n", false, false, 0},
        {"-1\n1700000000\n2\n__data\n", false, true, 0},
        {"-1\n1700000000\n0\n", false, true, 0},
        {"-1\n1700000000\n0\nname\n", true, true, 0},
        {"garbage", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteFile("e/__info", c.text);
        names.clear();
        EXPECT_EQ(ReadEntryInfo(folder, &time, &names), c.validWithNames);
        EXPECT_EQ(names.size(), c.names);
        EXPECT_EQ(ReadEntryInfo(folder, &time, nullptr), c.validWithoutNames);
    }
    std::filesystem::remove(PathOf("e/__info"));
    EXPECT_FALSE(ReadEntryInfo(folder, &time, nullptr));
}

TEST_F(AssetCacheTest, ScanCountsEntriesDropsExpiredOnesAndWritesTheIndex)
{
    const std::string fresh = MakeEntry("fresh@42", 100, 10);
    const std::string old = MakeEntry("old", 200, 3600);
    const std::string unindexed = MakeEntry("unindexed", 300, -1);
    const std::string expired = MakeEntry("expired", 400, 151ll * 24 * 3600);
    AssetCache cache;
    ScanShared(cache);
    EXPECT_FALSE(std::filesystem::exists(expired));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(cache.EntryCount(), 3u);
    // The sizes of the folders' files, "__info" included.
    EXPECT_EQ(cache.GetBytesUsed(), 600u + std::filesystem::file_size(fresh + "/__info") +
                                        std::filesystem::file_size(old + "/__info"));
    // The entry without an index counts as never used: it is the oldest.
    EXPECT_EQ(cache.OldestEntryTime(), 0u);
    std::istringstream index(ReadText(m_Root + "/Shared/__info"));
    unsigned long long expiration = 0;
    int one = 0;
    unsigned long long oldest = 1;
    index >> expiration >> one >> oldest;
    EXPECT_GT(expiration, CacheTimeNow());
    EXPECT_EQ(one, 1);
    EXPECT_EQ(oldest, 0u);
}

TEST_F(AssetCacheTest, IndexOfAnEmptyCacheEndsWithZero)
{
    std::filesystem::create_directories(m_Root + "/Shared");
    AssetCache cache;
    ScanShared(cache);
    const std::string text = ReadText(m_Root + "/Shared/__info");
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), "\n0\n");
    // A second cache reads the expiration back.
    AssetCache again;
    ReadCacheIndex(again, "Shared", false);
    EXPECT_EQ(again.GetExpirationTime(), cache.GetExpirationTime());
}

// Eviction walks from the least recently used entry and skips what is in use, locked or gone.
TEST_F(AssetCacheTest, FreeSpaceEvictsOldestEntriesThatAreFree)
{
    AssetCache cache;
    ScanShared(cache);
    const std::string oldest = MakeEntry("oldest", 0, -1);
    const std::string inUse = MakeEntry("inuse", 0, -1);
    const std::string locked = MakeEntry("locked", 0, -1);
    const std::string newer = MakeEntry("newer", 0, -1);
    const std::string newest = MakeEntry("newest", 0, -1);
    cache.AddEntry(oldest.c_str(), 100);
    cache.AddEntry(inUse.c_str(), 100);
    cache.AddEntry(locked.c_str(), 100);
    cache.AddEntry(newer.c_str(), 100);
    cache.AddEntry(newest.c_str(), 100);
    cache.UpdateEntryTime(oldest.c_str(), 10);
    cache.UpdateEntryTime(inUse.c_str(), 20);
    cache.UpdateEntryTime(locked.c_str(), 30);
    cache.UpdateEntryTime(newer.c_str(), 40);
    cache.UpdateEntryTime(newest.c_str(), 50);
    cache.MarkInUse(inUse.c_str());
    FileHandle lock;
    ASSERT_TRUE(lock.Open((locked + "/__lock").c_str(), kFileOpenWrite, 0));
    ASSERT_TRUE(lock.Lock(kFileLockExclusive));
    cache.SetMaximumSpace(600);
    EXPECT_EQ(cache.AvailableSpace(), 100u);

    EXPECT_TRUE(cache.FreeSpace(250));
    EXPECT_FALSE(std::filesystem::exists(oldest));
    EXPECT_FALSE(std::filesystem::exists(newer));
    EXPECT_TRUE(std::filesystem::exists(inUse));
    EXPECT_TRUE(std::filesystem::exists(locked));
    EXPECT_TRUE(std::filesystem::exists(newest));
    EXPECT_EQ(cache.GetBytesUsed(), 300u);
    EXPECT_EQ(cache.OldestEntryTime(), 20u);

    // Nothing more can go but the newest entry; once it is in use as well, nothing at all.
    cache.MarkInUse(newest.c_str());
    EXPECT_FALSE(cache.FreeSpace(500));
    EXPECT_FALSE(cache.FreeSpaceWithinLimit(400));
    EXPECT_EQ(cache.EntryCount(), 3u);
    cache.ReleaseInUse(newest.c_str());
    EXPECT_TRUE(cache.FreeSpaceWithinLimit(400));
    EXPECT_FALSE(std::filesystem::exists(newest));
    EXPECT_EQ(cache.GetBytesUsed(), 200u);
}

TEST_F(AssetCacheTest, EntryNumbersComeAfterTheLastAtSign)
{
    AssetCache cache;
    ScanShared(cache);
    cache.AddEntry((m_Root + "/Shared/a@1/name@42").c_str(), 1);
    cache.AddEntry((m_Root + "/Shared/plain").c_str(), 1);
    cache.AddEntry((m_Root + "/Shared/x@7@9").c_str(), 1);
    std::vector<int32_t> numbers;
    for (const AssetCacheEntry& entry : cache.EntriesByTime())
        numbers.push_back(entry.m_Number);
    // Equal last-use times keep the order of insertion.
    EXPECT_EQ(numbers, (std::vector<int32_t>{42, 0, 9}));
}

TEST_F(AssetCacheTest, AFolderAddedAgainReplacesItsRecord)
{
    AssetCache cache;
    ScanShared(cache);
    const std::string folder = MakeEntry("bundle", 0, -1);
    cache.AddEntry(folder.c_str(), 100);
    cache.AddEntry(folder.c_str(), 40);
    EXPECT_EQ(cache.EntryCount(), 1u);
    EXPECT_EQ(cache.GetBytesUsed(), 40u);
}

TEST_F(AssetCacheTest, MoveCacheFolderRefusesAnExistingDestination)
{
    MakeFolder("from");
    WriteFile("from/__data", "abc");
    MakeFolder("taken");
    ScopedLogCapture capture;
    EXPECT_FALSE(MoveCacheFolder(EnginePath("from"), EnginePath("taken")));
    EXPECT_TRUE(capture.Contains("destination exists"));
    EXPECT_TRUE(std::filesystem::exists(PathOf("from/__data")));
    EXPECT_TRUE(MoveCacheFolder(EnginePath("from"), EnginePath("to")));
    EXPECT_EQ(ReadText(PathOf("to/__data")), "abc");
    EXPECT_FALSE(MoveCacheFolder(EnginePath("missing"), EnginePath("other")));
    EXPECT_TRUE(capture.Contains("error code - "));
}

TEST_F(AssetCacheTest, CleaningTempKeepsOnlyFoldersWhoseLockIsHeld)
{
    const std::string held = GetCachingTempFolder().c_str();
    const std::string released = GetCachingTempFolder().c_str();
    const std::string withoutLock = GetCachingTempFolder().c_str();
    FileHandle heldLock;
    ASSERT_TRUE(heldLock.Open((held + "/__lock").c_str(), kFileOpenWrite, 0));
    ASSERT_TRUE(heldLock.Lock(kFileLockExclusive));
    std::ofstream(released + "/__lock") << "";
    std::ofstream(withoutLock + "/__data") << "data";
    CleanCachingTempFolder();
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_FALSE(std::filesystem::exists(released));
    EXPECT_FALSE(std::filesystem::exists(withoutLock));
}

TEST_F(AssetCacheTest, ManagerStartsWithTheSharedCacheAndCanReplaceIt)
{
    CachingManager manager;
    MakeEntry("bundle", 10, 5);
    const std::string temp = GetCachingTempFolder().c_str();
    manager.Initialize();
    EXPECT_TRUE(manager.IsReady());
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(manager.GetCompressionEnabled());
    EXPECT_FALSE(std::filesystem::exists(temp));
    WaitForIndex(manager.CurrentCache());
    EXPECT_STREQ(manager.CurrentCache().GetPath().c_str(), "Shared");
    EXPECT_EQ(manager.CurrentCache().EntryCount(), 1u);
    EXPECT_EQ(manager.CurrentCache().GetMaximumSpace(), 0x7fffffffffffffffull);

    manager.SetCache("Other", 1000, 0);
    WaitForIndex(manager.CurrentCache());
    EXPECT_STREQ(manager.CurrentCache().GetPath().c_str(), "Other");
    EXPECT_EQ(manager.CurrentCache().EntryCount(), 0u);
    EXPECT_EQ(manager.CurrentCache().GetMaximumSpace(), 1000u);
}
