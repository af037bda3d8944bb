#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <cstring>
#include <filesystem>
#include <string>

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

std::size_t OpenFileCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& descriptor :
         std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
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

namespace
{
void WriteArchiveWithNode(const std::string& path, const char* node, const std::string& contents)
{
    ArchiveWriter writer;
    ASSERT_TRUE(writer.Initialize(path.c_str()));
    ASSERT_TRUE(writer.BeginBlock(false, 2, 5, 131072));
    ASSERT_TRUE(writer.AddData(contents.data(), contents.size()));
    ASSERT_TRUE(writer.AddNode(node, 4, 0, contents.size()));
    ASSERT_TRUE(writer.Finalize(nullptr));
}

std::string ReadThroughAccessor(const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileOpenRead, 0))
        return "<not opened>";
    std::string contents(accessor.Size(), '\0');
    std::uint64_t read = 0;
    accessor.Read(contents.size(), contents.data(), &read);
    return contents.substr(0, read);
}
} // namespace

TEST_F(FileSystemRegistryTest, PlayerDataArchiveIsAskedBeforeTheLocalFileSystem)
{
    FileSystemRegistry& registry = *FileSystemInstance();
    const std::string archive = PathOf("data.velta3d");
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(registry.InstallPlayerDataArchive(m_Folder.c_str(), archive.c_str()));
        EXPECT_NE(capture.ConsoleText().find("Player data archive not found at `" + archive +
                                             "`, using local filesystem"),
                  std::string::npos);
    }
    EXPECT_EQ(registry.DefaultHandler(), &registry.Local());

    WriteArchiveWithNode(archive, "level0", "from the archive");
    WriteFile("level0", "shadowed local file");
    WriteFile("loose", "local only");
    const std::size_t openFilesBefore = OpenFileCount();
    ASSERT_TRUE(registry.InstallPlayerDataArchive(m_Folder.c_str(), archive.c_str()));
    EXPECT_EQ(OpenFileCount(), openFilesBefore); // the archive is opened again on demand
    FileSystemHandler* chain = registry.DefaultHandler();
    EXPECT_STREQ(chain->HandlerName(), "Chain");
    EXPECT_EQ(ReadThroughAccessor(PathOf("level0")), "from the archive");
    EXPECT_EQ(ReadThroughAccessor(PathOf("loose")), "local only");

    ASSERT_TRUE(registry.InstallPlayerDataArchive(m_Folder.c_str(), archive.c_str()));
    EXPECT_EQ(registry.DefaultHandler(), chain);
}

TEST_F(FileSystemRegistryTest, UnreadablePlayerDataArchiveIsReported)
{
    const std::string archive = PathOf("data.velta3d");
    WriteFile("data.velta3d", "not an archive");
    ScopedLogCapture capture;
    EXPECT_FALSE(FileSystemInstance()->InstallPlayerDataArchive(m_Folder.c_str(), archive.c_str()));
    EXPECT_NE(capture.ConsoleText().find("Failed to install Player data archive: " + archive + "!"),
              std::string::npos);
}
