#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
std::set<std::string> ListedNames(const char* folder, std::uint32_t flags, bool recursive = false)
{
    dynamic_array<DirectoryEntry> entries;
    FileSystemInstance()->Enumerate(folder, entries, recursive, flags);
    std::set<std::string> names;
    for (const DirectoryEntry& entry : entries)
        names.insert(std::string(entry.path).substr(std::strlen(folder) + 1));
    return names;
}
} // namespace

using LocalFileSystemPosixTest = FileSystemTest;

TEST_F(LocalFileSystemPosixTest, ReadWriteOpenCreatesAMissingFile)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open(PathOf("new").c_str(), kFileOpenReadWrite, 0));
    std::uint64_t written = 0;
    EXPECT_TRUE(file.Write(3, "abc", &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(file.Close());
    FileEntry entry(PathOf("new").c_str());
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(entry.Size(), 3u);
}

TEST_F(LocalFileSystemPosixTest, ReadAtTheEndIsFalseWithoutError)
{
    WriteFile("data", "xy");
    FileAccessor file;
    ASSERT_TRUE(file.Open(PathOf("data").c_str(), kFileOpenRead, 0));
    char buffer[4];
    std::uint64_t read = 0;
    EXPECT_TRUE(file.Read(4, buffer, &read));
    EXPECT_EQ(read, 2u);
    EXPECT_FALSE(file.Read(4, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(file.Entry().Error(), kFileSystemErrorNone);
    EXPECT_TRUE(file.ReadAt(1, 1, buffer, &read));
    EXPECT_EQ(buffer[0], 'y');
}

TEST_F(LocalFileSystemPosixTest, ReadWriteOpenOfAnUnreadableFileKeepsItsContents)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    WriteFile("write-only", "keep");
    ASSERT_EQ(chmod(PathOf("write-only").c_str(), 0200), 0);
    FileAccessor file;
    EXPECT_FALSE(file.Open(PathOf("write-only").c_str(), kFileOpenReadWrite, 0));
    EXPECT_EQ(file.Entry().Error(), kFileSystemErrorAccessDenied);
    struct stat status;
    ASSERT_EQ(stat(PathOf("write-only").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 4);
}

TEST_F(LocalFileSystemPosixTest, PositionedAccessPastTheAddressableRangeFails)
{
    WriteFile("data", "abc");
    FileAccessor file;
    ASSERT_TRUE(file.Open(PathOf("data").c_str(), kFileOpenReadWrite, 0));
    const std::uint64_t unreachable = std::uint64_t(1) << 63;
    char buffer[4] = {};
    std::uint64_t count = 7;
    EXPECT_FALSE(file.ReadAt(unreachable, 3, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(file.Entry().Error(), kFileSystemErrorFailure);
    count = 7;
    EXPECT_FALSE(file.WriteAt(unreachable, 3, "xyz", &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(file.Close());
    FILE* stream = std::fopen(PathOf("data").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fread(buffer, 1, sizeof(buffer), stream), 3u);
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(LocalFileSystemPosixTest, OpeningAMissingFileReportsNotFound)
{
    FileAccessor file;
    EXPECT_FALSE(file.Open(PathOf("missing").c_str(), kFileOpenRead, 0));
    EXPECT_EQ(file.Entry().Error(), kFileSystemErrorNotFound);
    EXPECT_FALSE(file.Open(PathOf("missing").c_str(), static_cast<FileOpenMode>(7), 0));
    EXPECT_EQ(file.Entry().Error(), kFileSystemErrorFailure);
}

TEST_F(LocalFileSystemPosixTest, DeleteOfAFullFolderNeedsRecursion)
{
    MakeFolder("full/inner");
    WriteFile("full/inner/file", "1");
    FileEntry folder(PathOf("full").c_str());
    EXPECT_FALSE(folder.Delete(false));
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(folder.Exists());
}

TEST_F(LocalFileSystemPosixTest, DeleteOfALinkToAFolderKeepsTheTarget)
{
    MakeFolder("target");
    WriteFile("target/kept", "1");
    ASSERT_EQ(symlink(PathOf("target").c_str(), PathOf("link").c_str()), 0);
    FileEntry link(PathOf("link").c_str());
    EXPECT_TRUE(link.Delete(true));
    EXPECT_FALSE(link.Exists());
    FileEntry kept(PathOf("target/kept").c_str());
    EXPECT_TRUE(kept.Exists());
}

TEST_F(LocalFileSystemPosixTest, EnumerationFlagsLeaveEntriesOut)
{
    MakeFolder("list/.git");
    MakeFolder("list/CVS");
    MakeFolder("list/b.tmp");
    WriteFile("list/file~", "");
    WriteFile("list/a.TMP", "");
    WriteFile("list/plain", "");
    const std::string folder = PathOf("list");
    EXPECT_EQ(ListedNames(folder.c_str(), 0),
              (std::set<std::string>{".git", "CVS", "b.tmp", "file~", "a.TMP", "plain"}));
    EXPECT_EQ(ListedNames(folder.c_str(), kEnumerateSkipSpecialNames),
              (std::set<std::string>{"b.tmp", "a.TMP", "plain"}));
    EXPECT_EQ(ListedNames(folder.c_str(), kEnumerateSkipTemporaryFiles),
              (std::set<std::string>{".git", "CVS", "b.tmp", "file~", "plain"}));
    EXPECT_EQ(ListedNames(folder.c_str(), kEnumerateSkipFiles | kEnumerateSkipHiddenDirectories),
              (std::set<std::string>{"CVS", "b.tmp"}));
}

TEST_F(LocalFileSystemPosixTest, RecursiveListingHasEachFolderBeforeItsContents)
{
    MakeFolder("tree/sub");
    WriteFile("tree/sub/leaf", "");
    dynamic_array<DirectoryEntry> entries;
    ASSERT_TRUE(FileSystemInstance()->Enumerate(PathOf("tree").c_str(), entries, true, 0));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::string(entries[0].path), PathOf("tree/sub"));
    EXPECT_EQ(entries[0].isDirectory, 1);
    EXPECT_EQ(std::string(entries[1].path), PathOf("tree/sub/leaf"));
    EXPECT_FALSE(FileSystemInstance()->Enumerate(PathOf("none").c_str(), entries, false, 0));
}

TEST_F(LocalFileSystemPosixTest, AbsolutePathOfHomeRelativeText)
{
    LocalFileSystemPosix& local = FileSystemInstance()->Local();
    const basic_string home = local.HomeDirectory();
    EXPECT_STREQ(local.AbsolutePath("~/x").c_str(), (home + "/x").c_str());
}

TEST_F(LocalFileSystemPosixTest, CopyOfAnEmptyFileMakesAnEmptyFile)
{
    WriteFile("empty", "");
    WriteFile("full", std::string(70000, 'z'));
    FileEntry from(PathOf("empty").c_str());
    FileEntry to(PathOf("copy").c_str());
    EXPECT_TRUE(from.Handler()->CopyFile(from, to));
    EXPECT_TRUE(to.Exists());
    EXPECT_EQ(to.Size(), 0u);
    FileEntry big(PathOf("full").c_str());
    FileEntry bigCopy(PathOf("copy2").c_str());
    EXPECT_TRUE(big.Handler()->CopyFile(big, bigCopy));
    EXPECT_EQ(bigCopy.Size(), 70000u);
}

TEST_F(LocalFileSystemPosixTest, MoveRenamesAndReportsMissingSources)
{
    WriteFile("from", "1");
    FileEntry from(PathOf("from").c_str());
    FileEntry to(PathOf("to").c_str());
    EXPECT_TRUE(from.Handler()->MoveFile(from, to));
    EXPECT_TRUE(to.Exists());
    EXPECT_FALSE(from.Handler()->MoveFile(from, to));
    EXPECT_EQ(from.Error(), kFileSystemErrorNotFound);
}

TEST_F(LocalFileSystemPosixTest, ExclusiveLockIsSeenByOthers)
{
    WriteFile("locked", "1");
    FileEntry holder(PathOf("locked").c_str());
    FileEntry other(PathOf("locked").c_str());
    EXPECT_FALSE(other.IsLocked());
    ASSERT_TRUE(holder.Handler()->Lock(holder, kFileLockExclusive));
    EXPECT_TRUE(other.IsLocked());
    FileEntry folder(m_Folder.c_str());
    EXPECT_TRUE(folder.IsLocked());
    EXPECT_TRUE(holder.Handler()->Lock(holder, kFileUnlock));
    EXPECT_EQ(holder.Handle(), nullptr);
    EXPECT_FALSE(other.IsLocked());
}

TEST_F(LocalFileSystemPosixTest, ListingFailsOnPathsTooLongForAnEntry)
{
    // Nested folders whose full path passes the 1039 characters an entry can hold.
    std::string relative;
    while (PathOf(relative).size() < 1100)
        relative += std::string(200, 'd') + "/";
    MakeFolder(relative);
    WriteFile(relative + "leaf", "1");
    dynamic_array<DirectoryEntry> entries;
    EXPECT_FALSE(FileSystemInstance()->Enumerate(m_Folder.c_str(), entries, true, 0));
    for (const DirectoryEntry& entry : entries)
        EXPECT_LT(std::strlen(entry.path), 1039u);
}

TEST_F(LocalFileSystemPosixTest, PathQueries)
{
    LocalFileSystemPosix& local = FileSystemInstance()->Local();
    basic_string parent;
    EXPECT_TRUE(local.ParentDirectory("a\\b/c", parent));
    EXPECT_STREQ(parent.c_str(), "a/b");
    EXPECT_FALSE(local.ParentDirectory("plain", parent));
    EXPECT_STREQ(local.FileNamePart("a/b"), "b");

    WriteFile("file", "contents");
    FileEntry file(PathOf("file").c_str());
    EXPECT_NE(local.LastModified(file.Path()).secondsLow, 0u);
    EXPECT_EQ(local.LastModified(PathOf("none").c_str()).secondsLow, 0u);
    EXPECT_TRUE(local.Touch(file));
    EXPECT_TRUE(local.ExistsUnlessFlag(file, 0));
    EXPECT_FALSE(local.ExistsUnlessFlag(file, 1));
    EXPECT_TRUE(file.CreateFile());
    EXPECT_EQ(file.Size(), 0u);

    FileEntry resolved;
    ASSERT_TRUE(local.RealPath((m_Folder + "/./file").c_str(), resolved));
    EXPECT_EQ(std::string(resolved.Path()).substr(std::string(resolved.Path()).size() - 5),
              "/file");
    EXPECT_FALSE(local.RealPath(PathOf("none").c_str(), resolved));

    std::uint64_t freeBytes = 0;
    EXPECT_TRUE(FileSystemInstance()->FreeDiskSpace(m_Folder.c_str(), &freeBytes));
    EXPECT_GT(freeBytes, 0u);
}

TEST_F(LocalFileSystemPosixTest, UserFoldersLieUnderHomeAndAreCreatedWhenMissing)
{
    const char* savedHome = std::getenv("HOME");
    const std::string previousHome = savedHome != nullptr ? savedHome : "";
    MakeFolder("home/.config");
    setenv("HOME", PathOf("home").c_str(), 1);
    LocalFileSystemPosix local;
    const std::string config = PathOf("home/.config/velta3d");
    {
        ScopedLogCapture capture;
        EXPECT_STREQ(local.UserConfigFolder().c_str(), config.c_str());
        EXPECT_NE(capture.ConsoleText().find("Creating user config folder: " + config),
                  std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(config));
    EXPECT_STREQ(local.PersistentFolder().c_str(), config.c_str());
    EXPECT_STREQ(local.CachesFolder().c_str(), (config + "/Caches").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(config + "/Caches"));

    unsetenv("HOME");
    EXPECT_STREQ(local.UserConfigFolder().c_str(), "");
    if (savedHome != nullptr)
        setenv("HOME", previousHome.c_str(), 1);
}

TEST_F(LocalFileSystemPosixTest, ApplicationFoldersFollowTheApplicationPath)
{
    LocalFileSystemPosix local;
    local.SetApplicationPath("/opt/game/bin/player");
    EXPECT_STREQ(local.ApplicationContentsPath().c_str(), "/opt/game/bin");
    EXPECT_STREQ(local.DataFolder().c_str(), "/opt/game/bin/Data");
    EXPECT_STREQ(local.ManagedFolder().c_str(), "/opt/game/bin/Data/Managed");
}
