#include "Runtime/Storage/FileSystem/FileOperations.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// A local folder and the memory file system, so that moves can stay within one handler or
// cross between two.
class FileOperationsTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Memory = FileSystemInstance()->AcquireMemoryFileSystem();
    }

    void TearDown() override
    {
        FileSystemInstance()->ReleaseMemoryFileSystem();
        FileSystemTest::TearDown();
    }

    void WriteMemoryFile(const char* path, const std::string& contents)
    {
        FileEntry entry(path);
        ASSERT_TRUE(m_Memory->Open(entry, kFileOpenWrite, 0));
        std::uint64_t written = 0;
        m_Memory->Write(entry, contents.size(), contents.data(), &written);
        m_Memory->Close(entry);
    }

    std::string ReadLocal(const std::string& name) const
    {
        std::ifstream file(PathOf(name), std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }

    bool LocalExists(const std::string& name) const
    {
        return std::filesystem::exists(PathOf(name));
    }

    MemoryFileSystem* m_Memory = nullptr;
};
} // namespace

TEST_F(FileOperationsTest, MoveWithinOneHandlerRenamesWithoutSideFiles)
{
    WriteFile("a", "contents");
    WriteFile("b", "old");
    FileEntry from(PathOf("a").c_str());
    FileEntry to(PathOf("b").c_str());
    EXPECT_TRUE(MoveFileWithBackup(from, to, kFileCopyBackup));
    EXPECT_EQ(ReadLocal("b"), "contents");
    EXPECT_FALSE(LocalExists("a"));
    EXPECT_FALSE(LocalExists("b.bak"));
}

TEST_F(FileOperationsTest, MoveAcrossHandlersCopiesAndDeletes)
{
    std::string large(200000, 'x');
    large[199999] = 'y';
    WriteMemoryFile("mem:/big", large);
    FileEntry from("mem:/big");
    FileEntry to(PathOf("big").c_str());
    EXPECT_TRUE(MoveFileWithBackup(from, to, 0));
    EXPECT_EQ(from.Error(), kFileSystemErrorCrossDevice);
    EXPECT_EQ(ReadLocal("big"), large);
    FileEntry gone("mem:/big");
    EXPECT_FALSE(gone.Exists());
}

TEST_F(FileOperationsTest, BackupIsRemovedAfterSuccessAndRestoredAfterFailure)
{
    WriteFile("dest", "previous");
    WriteMemoryFile("mem:/new", "replacement");
    {
        FileEntry from("mem:/new");
        FileEntry to(PathOf("dest").c_str());
        EXPECT_TRUE(MoveFileWithBackup(from, to, kFileCopyBackup));
        EXPECT_EQ(ReadLocal("dest"), "replacement");
        EXPECT_FALSE(LocalExists("dest.bak"));
    }

    // A source held open for writing cannot be read, so the copy fails.
    WriteMemoryFile("mem:/held", "never copied");
    FileEntry writer("mem:/held");
    ASSERT_TRUE(m_Memory->Open(writer, kFileOpenAppend, 0));
    FileEntry from("mem:/held");
    FileEntry to(PathOf("dest").c_str());
    EXPECT_FALSE(MoveFileWithBackup(from, to, kFileCopyBackup));
    EXPECT_EQ(ReadLocal("dest"), "replacement");
    EXPECT_FALSE(LocalExists("dest.bak"));
    m_Memory->Close(writer);
}

TEST_F(FileOperationsTest, CopiesADirectoryTreeOverwritingExistingFiles)
{
    FileEntry root("mem:/tree");
    FileEntry sub("mem:/tree/sub");
    m_Memory->MakeDirectory(root);
    m_Memory->MakeDirectory(sub);
    WriteMemoryFile("mem:/tree/top", "top");
    WriteMemoryFile("mem:/tree/sub/leaf", "leaf");
    MakeFolder("copy/sub");
    WriteFile("copy/top", "stale contents");

    FileEntry to(PathOf("copy").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(root, to, 0));
    EXPECT_EQ(ReadLocal("copy/top"), "top");
    EXPECT_EQ(ReadLocal("copy/sub/leaf"), "leaf");

    WriteFile("copy/top", "kept");
    FileEntry top("mem:/tree/top");
    FileEntry keptTop(PathOf("copy/top").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(top, keptTop, kFileCopyKeepExisting));
    EXPECT_EQ(ReadLocal("copy/top"), "kept");
}

TEST_F(FileOperationsTest, MovesADirectoryAcrossHandlers)
{
    FileEntry root("mem:/dir");
    m_Memory->MakeDirectory(root);
    WriteMemoryFile("mem:/dir/f", "moved");
    FileEntry to(PathOf("dir").c_str());
    EXPECT_TRUE(MoveFileWithBackup(root, to, 0));
    EXPECT_EQ(ReadLocal("dir/f"), "moved");
    FileEntry gone("mem:/dir");
    EXPECT_FALSE(gone.Exists());
}

TEST_F(FileOperationsTest, CopyOfALinkCycleEndsWithFailure)
{
    MakeFolder("loop");
    WriteFile("loop/f", "x");
    std::filesystem::create_directory_symlink(PathOf("loop"), PathOf("loop/link"));
    FileEntry from(PathOf("loop").c_str());
    FileEntry to(PathOf("out").c_str());
    EXPECT_FALSE(CopyFileOrDirectory(from, to, 0));
}

TEST_F(FileOperationsTest, FailedMoveOfAnUnreadableSourceLeavesTheDestination)
{
    WriteMemoryFile("mem:/held", "held open");
    FileEntry writer("mem:/held");
    ASSERT_TRUE(m_Memory->Open(writer, kFileOpenAppend, 0));

    struct Case
    {
        const char* source;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"mem:/missing", 0}, {"mem:/held", 0}, {"mem:/missing", kFileCopyReplace}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        WriteFile("dest", "keep me");
        FileEntry from(c.source);
        FileEntry to(PathOf("dest").c_str());
        EXPECT_FALSE(MoveFileWithBackup(from, to, c.flags));
        EXPECT_EQ(ReadLocal("dest"), "keep me");
    }
    m_Memory->Close(writer);
}
