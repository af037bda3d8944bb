#include "Runtime/Storage/FileSystem/HandlerChain.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <string>

namespace
{
// A local folder behind an in-memory layer that shadows it, as the player data archive
// shadows the local file system.
class HandlerChainTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Chain.AddHandler(&FileSystemInstance()->Local());
        m_Chain.AddHandler(&m_Memory);
    }

    FileEntry ChainEntry(const std::string& path)
    {
        FileEntry entry;
        entry.SetPathText(path.c_str());
        m_Chain.AttachEntry(entry);
        return entry;
    }

    MemoryFileSystem m_Memory{"mem:/"};
    HandlerChain m_Chain;
};
} // namespace

TEST_F(HandlerChainTest, OpenIsTakenOverByTheHandlerThatAccepts)
{
    WriteFile("local.txt", "on disk");
    FileEntry entry = ChainEntry(PathOf("local.txt"));
    EXPECT_EQ(entry.Handler(), &m_Chain);
    ASSERT_TRUE(entry.AccessorHandler()->Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(entry.Handler(), &FileSystemInstance()->Local());
    EXPECT_EQ(entry.AccessorHandler(), &FileSystemInstance()->Local());
    char buffer[7];
    std::uint64_t read = 0;
    EXPECT_TRUE(entry.AccessorHandler()->Read(entry, 7, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "on disk");
    entry.AccessorHandler()->Close(entry);

    FileEntry missing = ChainEntry(PathOf("missing"));
    EXPECT_FALSE(m_Chain.Open(missing, kFileOpenRead, 0));
}

TEST_F(HandlerChainTest, PathQuestionsAnsweredByTheHandlerThatHasTheFile)
{
    FileEntry inMemory = ChainEntry("mem:/dir");
    ASSERT_TRUE(m_Memory.MakeDirectory(inMemory));
    MakeFolder("folder");
    EXPECT_TRUE(m_Chain.IsDirectory("mem:/dir"));
    EXPECT_TRUE(m_Chain.IsDirectory(PathOf("folder").c_str()));
    EXPECT_FALSE(m_Chain.IsDirectory(PathOf("nothing").c_str()));
    EXPECT_TRUE(m_Chain.Exists(inMemory));

    FileEntry file = ChainEntry("mem:/dir/f");
    ASSERT_TRUE(m_Memory.Open(file, kFileOpenWrite, 0));
    std::uint64_t written = 0;
    m_Memory.Write(file, 3, "abc", &written);
    m_Memory.Close(file);
    FileEntry sized = ChainEntry("mem:/dir/f");
    EXPECT_EQ(m_Chain.Size(sized), 3u);
}

TEST_F(HandlerChainTest, AbsolutePathIsTheFirstThatChangesTheInput)
{
    EXPECT_STREQ(m_Chain.AbsolutePath("rel").c_str(), "mem:/rel");
    HandlerChain localOnly;
    localOnly.AddHandler(&FileSystemInstance()->Local());
    EXPECT_STREQ(localOnly.AbsolutePath("/abs").c_str(), "/abs");
    EXPECT_STREQ(m_Chain.HandlerName(), "Chain");
}

TEST_F(HandlerChainTest, EnumerationAsksEveryHandler)
{
    FileEntry file = ChainEntry("mem:/m");
    m_Memory.CreateFile(file);
    dynamic_array<DirectoryEntry> entries;
    EXPECT_TRUE(m_Chain.EnumerateDirectory("mem:/", entries, false, nullptr, 0));
    EXPECT_EQ(entries.size(), 1u);
    FileEntry touched = ChainEntry("mem:/m");
    EXPECT_FALSE(m_Chain.Touch(touched));
}
