#include "Runtime/Storage/Cache/FileCacherRead.h"

#include "Runtime/Objects/AsyncReadManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/CachedBlockReader.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <string>
#include <vector>

namespace
{
std::string PatternBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 256);
    return bytes;
}
} // namespace

// Every case runs with the asynchronous read manager and without one (reads on the calling
// thread).
class FileCacherReadTest : public FileSystemTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        if (GetParam())
            AsyncReadManager::Create();
        m_Contents = PatternBytes(20000);
        WriteFile("data", m_Contents);
    }

    void TearDown() override
    {
        AsyncReadManager::Destroy();
        FileSystemTest::TearDown();
    }

    std::string m_Contents;
};

TEST_P(FileCacherReadTest, BlocksAndTheShortLastBlock)
{
    WriteFile("ten", m_Contents.substr(0, 10000));
    FileCacherRead cacher(EnginePath("ten"), 7168);
    EXPECT_EQ(cacher.FileSize(), 10000u);
    EXPECT_EQ(cacher.BlockSize(), 7168u);
    EXPECT_STREQ(cacher.PathName().c_str(), PathOf("ten").c_str());

    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    cacher.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(end - begin, 7168);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 16), m_Contents.substr(0, 16));
    cacher.UnlockCacheBlock(0);
    cacher.LockCacheBlock(1, &begin, &end);
    EXPECT_EQ(end - begin, 2832);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 2832), m_Contents.substr(7168, 2832));
    // Nothing to read ahead past the end of the file.
    EXPECT_NE(cacher.BlockInSlot(0), 2);
    EXPECT_NE(cacher.BlockInSlot(1), 2);
    cacher.UnlockCacheBlock(1);
    cacher.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(begin, nullptr);
}

TEST_P(FileCacherReadTest, LockingReadsAheadIntoTheOtherBuffer)
{
    FileCacherRead cacher(EnginePath("data"), 7168);
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    cacher.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(cacher.BlockInSlot(1), 0);
    EXPECT_EQ(cacher.BlockInSlot(0), 1);
    cacher.UnlockCacheBlock(0);
    cacher.LockCacheBlock(1, &begin, &end);
    EXPECT_EQ(cacher.BlockInSlot(0), 1);
    EXPECT_EQ(cacher.BlockInSlot(1), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 7168), m_Contents.substr(7168, 7168));
    cacher.UnlockCacheBlock(1);
}

TEST_P(FileCacherReadTest, BlockReaderReadsTheWholeFileAcrossBlocks)
{
    FileCacherRead cacher(EnginePath("data"), 4096);
    CachedBlockReader reader;
    reader.InitRead(cacher, 0, cacher.FileSize());
    std::string read(m_Contents.size(), '\0');
    reader.Skip(1);
    reader.ReadRaw(&read[1], 4094);
    std::uint32_t straddling = 0;
    reader.ReadValue(straddling);
    reader.ReadRaw(&read[4099], m_Contents.size() - 4099);
    std::memcpy(&read[4095], &straddling, 4);
    read[0] = m_Contents[0];
    EXPECT_EQ(read, m_Contents);
    EXPECT_EQ(reader.EndRead(), m_Contents.size());
}

TEST_P(FileCacherReadTest, DirectReadPastTheEndIsReported)
{
    FileCacherRead cacher(EnginePath("data"), 4096);
    std::vector<char> read(100, 'x');
    cacher.DirectRead(read.data(), 19950, 50);
    EXPECT_EQ(std::string(read.data(), 50), m_Contents.substr(19950));
    ScopedLogCapture capture;
    cacher.DirectRead(read.data(), 19950, 100);
    EXPECT_TRUE(capture.Contains("m_FileSize - position < size"));
}

TEST_P(FileCacherReadTest, DoesNotSupportMemoryAddresses)
{
    FileCacherRead cacher(EnginePath("data"), 4096);
    ScopedLogCapture capture;
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(
        capture.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

TEST_P(FileCacherReadTest, MissingFileReadsAsCorrupted)
{
    ScopedLogCapture capture;
    FileCacherRead cacher(EnginePath("missing"), 4096);
    EXPECT_EQ(cacher.FileSize(), 0u);
    CachedBlockReader reader;
    reader.InitRead(cacher, 0, 16);
    std::uint32_t value = 7;
    reader.ReadValue(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(capture.Contains("is corrupted! Remove it and launch velta again!"));
    EXPECT_EQ(reader.EndRead(), 0u);
}

TEST_P(FileCacherReadTest, SeveralCachersShareTheReader)
{
    std::vector<std::unique_ptr<FileCacherRead>> cachers;
    for (int i = 0; i < 12; ++i)
    {
        const std::string name = "file" + std::to_string(i);
        WriteFile(name, m_Contents.substr(i * 100, 1000));
        cachers.push_back(std::make_unique<FileCacherRead>(EnginePath(name), 256));
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 12; ++i)
        {
            std::uint8_t* begin = nullptr;
            std::uint8_t* end = nullptr;
            cachers[i]->LockCacheBlock(3, &begin, &end);
            ASSERT_EQ(end - begin, 232);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 232),
                      m_Contents.substr(i * 100 + 768, 232));
            cachers[i]->UnlockCacheBlock(3);
        }
}

TEST_P(FileCacherReadTest, FileCutShortReadsAsZeros)
{
    FileCacherRead cacher(EnginePath("data"), 4096);
    WriteFile("data", m_Contents.substr(0, 5000));
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    cacher.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 4096), m_Contents.substr(0, 4096));
    cacher.UnlockCacheBlock(0);
    cacher.LockCacheBlock(3, &begin, &end);
    ASSERT_EQ(end - begin, 4096);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 4096), std::string(4096, '\0'));
    cacher.UnlockCacheBlock(3);
}

INSTANTIATE_TEST_SUITE_P(Readers, FileCacherReadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "ReadManager" : "CallingThread"; });
