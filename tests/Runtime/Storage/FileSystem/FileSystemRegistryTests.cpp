#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <cstring>

namespace
{
// Serves the paths under its prefix and calls them absolute.
class PrefixHandler : public LocalFileSystemPosix
{
public:
    explicit PrefixHandler(const char* prefix) : m_Prefix(prefix) {}
    bool HandlesPath(const char* path) override
    {
        return std::strncmp(path, m_Prefix, std::strlen(m_Prefix)) == 0;
    }
    bool IsAbsolute(const char* path) override { return HandlesPath(path); }

private:
    const char* m_Prefix;
};
} // namespace

using FileSystemRegistryTest = FileSystemTest;

TEST_F(FileSystemRegistryTest, PathsGoToTheLastRegisteredHandlerThatAcceptsThem)
{
    FileSystemRegistry& registry = *FileSystemInstance();
    PrefixHandler first("mem:");
    PrefixHandler second("mem:/b");
    EXPECT_EQ(registry.HandlerForPath("mem:/b/c"), &registry.Local());
    ASSERT_TRUE(registry.AddHandler(&first));
    ASSERT_TRUE(registry.AddHandler(&second));
    EXPECT_EQ(registry.HandlerForPath("mem:/b/c"), &second);
    EXPECT_EQ(registry.HandlerForPath("mem:/a"), &first);
    EXPECT_EQ(registry.HandlerForPath("/tmp"), &registry.Local());
    EXPECT_TRUE(registry.RemoveHandler(&second));
    EXPECT_EQ(registry.HandlerForPath("mem:/b/c"), &first);
    EXPECT_TRUE(registry.RemoveHandler(&first));
}

TEST_F(FileSystemRegistryTest, RefusesNullDuplicateAndUnknownHandlers)
{
    FileSystemRegistry& registry = *FileSystemInstance();
    PrefixHandler handler("x:");
    EXPECT_FALSE(registry.AddHandler(nullptr));
    EXPECT_TRUE(registry.AddHandler(&handler));
    EXPECT_FALSE(registry.AddHandler(&handler));
    EXPECT_TRUE(registry.RemoveHandler(&handler));
    EXPECT_FALSE(registry.RemoveHandler(&handler));
}

TEST_F(FileSystemRegistryTest, AbsolutePaths)
{
    FileSystemRegistry& registry = *FileSystemInstance();
    PrefixHandler handler("mem:");
    registry.AddHandler(&handler);
    EXPECT_STREQ(registry.AbsolutePath("mem:/data").c_str(), "mem:/data");
    EXPECT_TRUE(registry.IsAbsolutePath("mem:/data"));
    registry.RemoveHandler(&handler);

    const basic_string previous = registry.SetCurrentDirectory("/work/here");
    EXPECT_STREQ(registry.AbsolutePath("file").c_str(), "/work/here/file");
    EXPECT_STREQ(registry.AbsolutePath("/abs").c_str(), "/abs");
    EXPECT_FALSE(registry.IsAbsolutePath("rel"));
    registry.SetCurrentDirectory(previous.c_str());
}

TEST_F(FileSystemRegistryTest, MemoryFileSystemIsRoutedWhileAcquired)
{
    FileSystemRegistry& registry = *FileSystemInstance();
    EXPECT_EQ(registry.HandlerForPath("mem:/a"), &registry.Local());
    MemoryFileSystem* memory = registry.AcquireMemoryFileSystem();
    EXPECT_EQ(registry.AcquireMemoryFileSystem(), memory);
    EXPECT_EQ(registry.HandlerForPath("mem:/a"), memory);
    EXPECT_STREQ(registry.AbsolutePath("mem:/a").c_str(), "mem:/a");
    registry.ReleaseMemoryFileSystem();
    EXPECT_EQ(registry.HandlerForPath("mem:/a"), memory);
    registry.ReleaseMemoryFileSystem();
    EXPECT_EQ(registry.HandlerForPath("mem:/a"), &registry.Local());
}
