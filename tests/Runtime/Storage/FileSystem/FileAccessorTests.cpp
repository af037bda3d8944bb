#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

namespace
{
class FileAccessorTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        FileSystemInstance()->AcquireMemoryFileSystem();
    }

    void TearDown() override
    {
        FileSystemInstance()->ReleaseMemoryFileSystem();
        FileSystemTest::TearDown();
    }
};
} // namespace

TEST_F(FileAccessorTest, CloseOfAnAccessorNeverOpenedSucceeds)
{
    FileAccessor file;
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Size(), 0u);
}

TEST_F(FileAccessorTest, OpeningAgainClosesTheFileStillOpen)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open("mem:/log", kFileOpenWrite, 0));
    std::uint64_t written = 0;
    EXPECT_TRUE(file.Write(3, "abc", &written));
    // The first open held the memory file for writing; had it stayed open, no one could
    // open the file for reading again.
    ASSERT_TRUE(file.Open("mem:/log", kFileOpenRead, 0));
    EXPECT_EQ(file.Size(), 3u);
    EXPECT_TRUE(file.Close());
    FileAccessor reader;
    EXPECT_TRUE(reader.Open("mem:/log", kFileOpenRead, 0));
}
