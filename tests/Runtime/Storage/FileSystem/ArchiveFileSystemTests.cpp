#include "Runtime/Storage/FileSystem/ArchiveFileSystem.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/Archive/ArchiveStorageNode.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
struct NodeSpec
{
    const char* path;
    std::uint32_t flags;
    const char* contents;
};

// One archive of files and directory nodes, mounted by path under the root "archive:".
class ArchiveFileSystemTest : public FileSystemTest
{
protected:
    void WriteArchive(const std::string& name, const std::vector<NodeSpec>& nodes)
    {
        ArchiveWriter writer;
        ASSERT_TRUE(writer.Initialize(PathOf(name).c_str()));
        ASSERT_TRUE(writer.BeginBlock(false, 0, 0, 131072));
        std::uint64_t offset = 0;
        for (const NodeSpec& node : nodes)
        {
            const std::size_t size = std::strlen(node.contents);
            ASSERT_TRUE(writer.AddData(node.contents, size));
            ASSERT_TRUE(writer.AddNode(node.path, node.flags, offset, size));
            offset += size;
        }
        ASSERT_TRUE(writer.Finalize(nullptr));
    }

    void WriteStandardArchive(const std::string& name)
    {
        WriteArchive(name, {{"a", 0, "alpha"},
                            {"dir", kNodeDirectory, ""},
                            {"dir/b", 0, "beta"},
                            {"dir/sub", kNodeDirectory, ""},
                            {"dir/sub/c", 0, "gamma"},
                            {"dir/x.TMP", 0, "tmp"},
                            {"dir/.hidden", 0, "h"},
                            {"dir~", 0, "backup"}});
    }

    std::string Read(const char* path)
    {
        FileEntry entry(path);
        m_FileSystem->AttachEntry(entry);
        if (!m_FileSystem->Open(entry, kFileOpenRead, 0))
            return "<not opened>";
        std::string contents(m_FileSystem->Size(entry), '\0');
        std::uint64_t read = 0;
        m_FileSystem->Read(entry, contents.size(), contents.data(), &read);
        m_FileSystem->Close(entry);
        return contents.substr(0, read);
    }

    // The listed paths, a ' ' after each, "d:" before directories; "<false>" on failure.
    std::string List(const char* path, bool recursive, std::uint32_t flags)
    {
        dynamic_array<DirectoryEntry> entries;
        if (!m_FileSystem->EnumerateDirectory(path, entries, recursive, nullptr, flags))
            return "<false>";
        std::string listed;
        for (const DirectoryEntry& entry : entries)
            listed += std::string(entry.isDirectory ? "d:" : "") + entry.path + " ";
        return listed;
    }

    void TearDown() override
    {
        // Its readers close their archives through the registry, which the base removes.
        m_FileSystem.reset();
        FileSystemTest::TearDown();
    }

    std::unique_ptr<ArchiveFileSystem> m_FileSystem =
        std::make_unique<ArchiveFileSystem>("archive:");
};
} // namespace

TEST_F(ArchiveFileSystemTest, MountedArchiveServesItsNodesUnderThePrefix)
{
    WriteStandardArchive("bundle");
    ASSERT_TRUE(m_FileSystem->MountArchive(PathOf("bundle").c_str(), "CAB-1/"));
    EXPECT_TRUE(m_FileSystem->HasMountedArchives());

    struct PathCase
    {
        const char* path;
        const char* contents;
    };
    const PathCase cases[] = {
        {"archive:/CAB-1/a", "alpha"},
        {"CAB-1/a", "alpha"},
        {"archive:/CAB-1/dir/sub/c", "gamma"},
        {"archive:CAB-1/a", "<not opened>"},    // the root ends at a path boundary
        {"archive:/a", "<not opened>"},         // the prefix is part of the key
        {"archive:/CAB-1/dir", "<not opened>"}, // directories have no bytes
        {"/elsewhere/CAB-1/a", "<not opened>"},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Read(c.path), c.contents);
    }

    FileEntry entry("archive:/CAB-1/a");
    m_FileSystem->AttachEntry(entry);
    EXPECT_FALSE(m_FileSystem->Open(entry, kFileOpenWrite, 0));
}

TEST_F(ArchiveFileSystemTest, ArchivePathMountsOnceAndUnmountsByPath)
{
    WriteStandardArchive("bundle");
    const std::string path = PathOf("bundle");
    ASSERT_TRUE(m_FileSystem->MountArchive(path.c_str(), nullptr));
    EXPECT_FALSE(m_FileSystem->MountArchive(path.c_str(), "other/"));
    EXPECT_EQ(Read("archive:/a"), "alpha"); // the first mount is untouched
    EXPECT_EQ(Read("archive:/other/a"), "<not opened>");

    WriteFile("junk", "not an archive");
    EXPECT_FALSE(m_FileSystem->MountArchive(PathOf("junk").c_str(), nullptr));
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(m_FileSystem->MountArchive(PathOf("missing").c_str(), nullptr));
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].message,
                  "Unable to open archive file: " + PathOf("missing"));
    }
    EXPECT_FALSE(m_FileSystem->MountArchive("", nullptr));
    EXPECT_FALSE(m_FileSystem->MountArchive("<>", nullptr));

    EXPECT_FALSE(m_FileSystem->UnmountArchive(PathOf("junk").c_str()));
    EXPECT_TRUE(m_FileSystem->UnmountArchive(path.c_str()));
    EXPECT_FALSE(m_FileSystem->HasMountedArchives());
    EXPECT_EQ(Read("archive:/a"), "<not opened>");
    EXPECT_FALSE(m_FileSystem->UnmountArchive(path.c_str()));

    // The path may be mounted again once it was removed.
    ASSERT_TRUE(m_FileSystem->MountArchive(path.c_str(), "again/"));
    EXPECT_EQ(Read("archive:/again/a"), "alpha");
}

TEST_F(ArchiveFileSystemTest, OpenMemberOutlivesTheUnmountOfItsArchive)
{
    WriteStandardArchive("bundle");
    const std::string path = PathOf("bundle");
    ASSERT_TRUE(m_FileSystem->MountArchive(path.c_str(), nullptr));
    FileEntry entry("archive:/dir/b");
    m_FileSystem->AttachEntry(entry);
    ASSERT_TRUE(m_FileSystem->Open(entry, kFileOpenRead, 0));
    ASSERT_TRUE(m_FileSystem->UnmountArchive(path.c_str()));

    char buffer[8] = {};
    std::uint64_t read = 0;
    EXPECT_TRUE(m_FileSystem->ReadAt(entry, 1, sizeof(buffer), buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "eta");
    EXPECT_EQ(m_FileSystem->Size(entry), 4u);
    EXPECT_TRUE(m_FileSystem->Close(entry));
    EXPECT_FALSE(m_FileSystem->Close(entry));
}

TEST_F(ArchiveFileSystemTest, EnumerationListsKeysBelowADirectory)
{
    WriteStandardArchive("bundle");
    ASSERT_TRUE(m_FileSystem->MountArchive(PathOf("bundle").c_str(), nullptr));

    struct ListCase
    {
        const char* path;
        bool recursive;
        std::uint32_t flags;
        const char* listed;
    };
    const ListCase cases[] = {
        {"archive:", false, 0, "archive:/a d:archive:/dir archive:/dir~ "},
        {"", false, 0, "a d:dir dir~ "},
        {"archive:/dir/", false, 0,
         "archive:/dir/.hidden archive:/dir/b d:archive:/dir/sub archive:/dir/x.TMP "},
        {"dir", true, 0, "dir/.hidden dir/b d:dir/sub dir/sub/c dir/x.TMP "},
        {"dir", false, kEnumerateSkipSpecialNames, "dir/b d:dir/sub dir/x.TMP "},
        {"dir", false, kEnumerateSkipTemporaryFiles, "dir/.hidden dir/b d:dir/sub "},
        {"dir", false, kEnumerateSkipFiles, "d:dir/sub "},
        {"dir", false, kEnumerateSkipDirectories, "dir/.hidden dir/b dir/x.TMP "},
        {"", false, kEnumerateSkipSpecialNames, "a d:dir "},
        {"dir/sub", false, 0, "dir/sub/c "},
        {"di", false, 0, "<false>"}, // a key prefix is no folder
        {"a", false, 0, "<false>"},  // nor is a file
        {"nothing", true, 0, "<false>"},
        {"/elsewhere", true, 0, "<false>"},
    };
    for (const ListCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.path << "\" " << c.recursive << ' ' << c.flags);
        EXPECT_EQ(List(c.path, c.recursive, c.flags), c.listed);
    }
}

TEST_F(ArchiveFileSystemTest, FoldersOfMountedNodesAreDirectories)
{
    WriteStandardArchive("bundle");
    ASSERT_TRUE(m_FileSystem->MountArchive(PathOf("bundle").c_str(), "CAB-1/"));

    struct DirectoryCase
    {
        const char* path;
        bool isDirectory;
        const char* parent;
        bool parentIsDirectory;
    };
    const DirectoryCase cases[] = {
        {"archive:/CAB-1/dir", true, "archive:/CAB-1", true},
        {"archive:/CAB-1/dir/", true, "archive:/CAB-1", true},
        {"archive:/CAB-1/dir/sub/c", false, "archive:/CAB-1/dir/sub", true},
        {"archive:/CAB-1", true, "archive:", true}, // a prefix folder without a node
        {"archive:/CAB-1/a", false, "archive:/CAB-1", true},
        {"archive:/CAB-1/missing/x", false, "archive:/CAB-1/missing", false},
        {"archive:/CAB", false, "archive:", true},
    };
    for (const DirectoryCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m_FileSystem->IsDirectory(c.path), c.isDirectory);
        basic_string parent;
        EXPECT_EQ(m_FileSystem->ParentDirectory(c.path, parent), c.parentIsDirectory);
        EXPECT_STREQ(parent.c_str(), c.parent);
    }
    EXPECT_STREQ(m_FileSystem->FileNamePart("archive:/CAB-1/a"), "archive:/CAB-1/a");
}

TEST_F(ArchiveFileSystemTest, ListedPathsAreCutToTheEntryBuffer)
{
    WriteStandardArchive("bundle");
    const std::string prefix(1100, 'p');
    ASSERT_TRUE(m_FileSystem->MountArchive(PathOf("bundle").c_str(), (prefix + "/").c_str()));
    dynamic_array<DirectoryEntry> entries;
    ASSERT_TRUE(m_FileSystem->EnumerateDirectory(prefix.c_str(), entries, false, nullptr, 0));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::string(entries[0].path), prefix.substr(0, kFileEntryPathCapacity - 1));
}

TEST_F(ArchiveFileSystemTest, ReadFileStaysInsideItsMember)
{
    WriteArchive("bundle", {{"first", 0, "0123"}, {"last", 0, "456789"}});
    const std::string path = PathOf("bundle");
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ASSERT_EQ(reader->ReadHeaderFromPath(path.c_str(), 0), 0);
    // The member ends the archive's stream, where the reader itself refuses a read.
    const ArchiveStorageNode& last = reader->GetNodes()[1];
    ArchiveReadFile file(reader, last.m_Offset, last.m_Size);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Length(), 6u);

    char buffer[8] = {};
    std::uint64_t read = 9;
    EXPECT_TRUE(file.ReadAt(6, 1, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(file.ReadAt(7, 1, buffer, &read));
    EXPECT_TRUE(file.ReadAt(4, 8, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "89");
    EXPECT_EQ(file.Position(), 6u);
    EXPECT_TRUE(file.Seek(1, kSeekEnd));
    EXPECT_TRUE(file.Read(8, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "9");
    EXPECT_FALSE(file.WriteAt(0, 1, "x", &read));
    EXPECT_FALSE(file.SetLength(1));
    EXPECT_TRUE(file.Flush());

    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.ReadAt(0, 1, buffer, &read));
}
