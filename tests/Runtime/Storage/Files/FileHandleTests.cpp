#include "Runtime/Storage/Files/FileHandle.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <cstring>
#include <string>

namespace
{
// Serves "never:" paths, whose files never open, and counts the attempts.
class NeverOpens : public LocalFileSystemPosix
{
public:
    bool HandlesPath(const char* path) override { return std::strncmp(path, "never:", 6) == 0; }
    bool IsAbsolute(const char* path) override { return HandlesPath(path); }
    bool Open(FileEntry& entry, FileOpenMode, std::uint32_t) override
    {
        ++m_Attempts;
        entry.SetError(kFileSystemErrorAccessDenied);
        return false;
    }
    int m_Attempts = 0;
};
} // namespace

using FileHandleTest = FileSystemTest;

TEST_F(FileHandleTest, PositionFollowsReadsAndWrites)
{
    FileHandle handle;
    ASSERT_TRUE(handle.Open(EnginePath("data"), kFileOpenWrite, 0));
    EXPECT_TRUE(handle.IsOpen());
    EXPECT_TRUE(handle.Write("0123456789", 10));
    EXPECT_EQ(handle.GetPosition(), 10u);
    EXPECT_TRUE(handle.Close());
    EXPECT_FALSE(handle.IsOpen());

    ASSERT_TRUE(handle.Open(EnginePath("data"), kFileOpenRead, 0));
    EXPECT_EQ(handle.GetFileLength(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(handle.ReadAt(6, buffer, 8), 4u);
    EXPECT_EQ(handle.GetPosition(), 10u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(handle.ReadAt(0, buffer, 2), 2u);
    EXPECT_EQ(handle.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(handle.GetPosition(), 5u);
}

TEST_F(FileHandleTest, FailedOpenLeavesItClosed)
{
    FileHandle handle;
    EXPECT_FALSE(handle.Open(EnginePath("missing"), kFileOpenRead, 0));
    EXPECT_FALSE(handle.IsOpen());
    char buffer[1];
    EXPECT_EQ(handle.Read(buffer, 1), 0u);
    EXPECT_FALSE(handle.Write("x", 1));
}

TEST_F(FileHandleTest, ExclusiveLockOfAnOpenFile)
{
    WriteFile("locked", "1");
    FileHandle first;
    FileHandle second;
    ASSERT_TRUE(first.Open(EnginePath("locked"), kFileOpenRead, 0));
    ASSERT_TRUE(second.Open(EnginePath("locked"), kFileOpenRead, 0));
    EXPECT_TRUE(first.Lock(kFileLockExclusive));
    EXPECT_FALSE(second.Lock(kFileLockExclusive));
}

TEST_F(FileHandleTest, RetryFlagMakesFiveAttempts)
{
    NeverOpens handler;
    FileSystemInstance()->AddHandler(&handler);
    FileHandle handle;
    EXPECT_FALSE(handle.Open(basic_string("never:/file"), kFileOpenRead, 0));
    EXPECT_EQ(handler.m_Attempts, 1);
    EXPECT_FALSE(handle.Open(basic_string("never:/file"), kFileOpenRead, FileHandle::kOpenRetry));
    EXPECT_EQ(handler.m_Attempts, 6);
    EXPECT_FALSE(handle.IsOpen());
    FileSystemInstance()->RemoveHandler(&handler);
}
