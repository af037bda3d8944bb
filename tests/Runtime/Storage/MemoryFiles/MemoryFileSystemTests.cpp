#include "Runtime/Storage/MemoryFiles/MemoryFileSystem.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create()->AddHandler(&m_FileSystem);
    }

    void TearDown() override
    {
        FileSystemInstance()->RemoveHandler(&m_FileSystem);
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
    }

    void WriteFile(const char* path, const std::string& contents)
    {
        FileEntry entry(path);
        ASSERT_TRUE(m_FileSystem.Open(entry, kFileOpenWrite, 0)) << path;
        std::uint64_t written = 0;
        ASSERT_TRUE(m_FileSystem.Write(entry, contents.size(), contents.data(), &written));
        ASSERT_EQ(written, contents.size());
        m_FileSystem.Close(entry);
    }

    std::string ReadFile(const char* path)
    {
        FileEntry entry(path);
        if (!m_FileSystem.Open(entry, kFileOpenRead, 0))
            return "<not opened>";
        std::string contents(m_FileSystem.Size(entry), '\0');
        std::uint64_t read = 0;
        m_FileSystem.Read(entry, contents.size(), contents.data(), &read);
        m_FileSystem.Close(entry);
        return contents.substr(0, read);
    }

    std::vector<std::string> List(const char* path, bool recursive, std::uint32_t flags = 0)
    {
        dynamic_array<DirectoryEntry> entries;
        EXPECT_TRUE(m_FileSystem.EnumerateDirectory(path, entries, recursive, nullptr, flags));
        std::vector<std::string> paths;
        for (const DirectoryEntry& item : entries)
            paths.push_back(item.path);
        return paths;
    }

    MemoryFileSystem m_FileSystem{"mem:/"};
    bool m_CreatedRegistry = false;
};
} // namespace

TEST_F(MemoryFileSystemTest, RoutesPathsUnderItsRootAnywhereInThePath)
{
    struct Case
    {
        const char* path;
        bool handled;
        bool absolute;
    };
    for (const Case& test :
         {Case{"mem:/a", true, true}, Case{"x/mem:/a", true, false}, Case{"/tmp/a", false, false}})
    {
        EXPECT_EQ(m_FileSystem.HandlesPath(test.path), test.handled) << test.path;
        EXPECT_EQ(m_FileSystem.IsAbsolute(test.path), test.absolute) << test.path;
        EXPECT_EQ(FileEntry(test.path).Handler() == &m_FileSystem, test.handled) << test.path;
    }
    WriteFile("x/mem:/a", "middle");
    EXPECT_EQ(ReadFile("mem:/A"), "middle");
    EXPECT_STREQ(m_FileSystem.AbsolutePath("b/c").c_str(), "mem:/b/c");
}

TEST_F(MemoryFileSystemTest, NamesAreCaseInsensitiveAndListedInTheirGivenCase)
{
    FileEntry directory("mem:/Data");
    ASSERT_TRUE(m_FileSystem.MakeDirectory(directory));
    WriteFile("mem:/Data/File.bin", "bytes");
    EXPECT_EQ(ReadFile("mem:/data/file.BIN"), "bytes");
    EXPECT_EQ(List("Data", false), std::vector<std::string>{"Data/File.bin"});
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/Data", "mem:/Data/File.bin"}));
    EXPECT_EQ(List("mem:/", false), std::vector<std::string>{"mem:/Data"});
    EXPECT_EQ(List("mem:/", true, kEnumerateSkipDirectories),
              std::vector<std::string>{"mem:/Data/File.bin"});
    dynamic_array<DirectoryEntry> none;
    EXPECT_FALSE(m_FileSystem.EnumerateDirectory("mem:/missing", none, true, nullptr, 0));
}

TEST_F(MemoryFileSystemTest, ReadersAndWritersShareAsAllowed)
{
    WriteFile("mem:/f", "0123456789");
    FileEntry reader("mem:/f");
    ASSERT_TRUE(m_FileSystem.Open(reader, kFileOpenRead, 0));
    FileEntry writer("mem:/f");
    EXPECT_TRUE(m_FileSystem.Open(writer, kFileOpenReadWrite, 0));
    EXPECT_TRUE(m_FileSystem.IsLocked(writer));

    FileEntry secondReader("mem:/f");
    EXPECT_FALSE(m_FileSystem.Open(secondReader, kFileOpenRead, 0));
    FileEntry secondWriter("mem:/f");
    EXPECT_FALSE(m_FileSystem.Open(secondWriter, kFileOpenAppend, 0));
    EXPECT_FALSE(m_FileSystem.Open(secondWriter, static_cast<FileOpenMode>(4), 0));

    EXPECT_TRUE(m_FileSystem.Seek(writer, 4, kSeekEnd));
    EXPECT_EQ(m_FileSystem.Position(writer), 6u);
    EXPECT_FALSE(m_FileSystem.Seek(writer, 11, kSeekBegin));

    m_FileSystem.Close(writer);
    m_FileSystem.Close(reader);
    EXPECT_FALSE(m_FileSystem.IsLocked(writer));
    EXPECT_TRUE(m_FileSystem.Open(secondReader, kFileOpenRead, 0));
    m_FileSystem.Close(secondReader);
}

TEST_F(MemoryFileSystemTest, AppendAndWriteModes)
{
    WriteFile("mem:/log", "one");
    FileEntry entry("mem:/log");
    ASSERT_TRUE(m_FileSystem.Open(entry, kFileOpenAppend, 0));
    std::uint64_t written = 0;
    m_FileSystem.Write(entry, 3, "two", &written);
    m_FileSystem.Close(entry);
    EXPECT_EQ(ReadFile("mem:/log"), "onetwo");
    WriteFile("mem:/log", "x");
    EXPECT_EQ(ReadFile("mem:/log"), "x");
}

TEST_F(MemoryFileSystemTest, CopiesAreIndependentOnceWritten)
{
    WriteFile("mem:/source", "original");
    FileEntry source("mem:/source");
    FileEntry copy("mem:/copy");
    ASSERT_TRUE(m_FileSystem.CopyFile(source, copy));
    EXPECT_EQ(ReadFile("mem:/copy"), "original");

    WriteFile("mem:/copy", "changed");
    EXPECT_EQ(ReadFile("mem:/source"), "original");
    WriteFile("mem:/source", "source changed");
    EXPECT_EQ(ReadFile("mem:/copy"), "changed");

    FileEntry missing("mem:/missing");
    EXPECT_FALSE(m_FileSystem.CopyFile(missing, copy));
}

TEST_F(MemoryFileSystemTest, CopyOntoAFileOpenForWritingIsRefused)
{
    WriteFile("mem:/source", "original");
    FileEntry source("mem:/source");
    FileEntry busy("mem:/busy");
    ASSERT_TRUE(m_FileSystem.Open(busy, kFileOpenWrite, 0));
    std::uint64_t written = 0;
    ASSERT_TRUE(m_FileSystem.Write(busy, 4, "kept", &written));
    EXPECT_FALSE(m_FileSystem.CopyFile(source, busy));
    m_FileSystem.Close(busy);
    EXPECT_EQ(ReadFile("mem:/busy"), "kept");
    FileEntry copy("mem:/busy");
    EXPECT_TRUE(m_FileSystem.CopyFile(source, copy));
    EXPECT_EQ(ReadFile("mem:/busy"), "original");
}

TEST_F(MemoryFileSystemTest, DeleteOfADirectory)
{
    struct Case
    {
        const char* extraEntry;
        bool recursive;
        bool deleted;
    };
    for (const Case& test : {Case{"mem:/ab", false, true}, Case{"mem:/a/b", false, false},
                             Case{"mem:/a/b", true, true}, Case{"mem:/a-b", false, true}})
    {
        MemoryFileSystem fileSystem("mem:/");
        FileEntry directory("mem:/a");
        FileEntry extra(test.extraEntry);
        fileSystem.MakeDirectory(directory);
        fileSystem.CreateFile(extra);
        EXPECT_EQ(fileSystem.Delete(directory, test.recursive), test.deleted) << test.extraEntry;
        EXPECT_EQ(fileSystem.Exists(directory), !test.deleted) << test.extraEntry;
        const bool extraBelow = std::string(test.extraEntry) == "mem:/a/b";
        EXPECT_EQ(fileSystem.Exists(extra), !(extraBelow && test.deleted)) << test.extraEntry;
    }
    FileEntry root("mem:/");
    EXPECT_FALSE(m_FileSystem.Delete(root, true));
    EXPECT_TRUE(m_FileSystem.Exists(root));
}

TEST_F(MemoryFileSystemTest, OpenFileStaysReadableAfterDelete)
{
    WriteFile("mem:/gone", "still here");
    FileEntry reader("mem:/gone");
    ASSERT_TRUE(m_FileSystem.Open(reader, kFileOpenRead, 0));
    ASSERT_TRUE(m_FileSystem.Delete(reader, false));
    char buffer[10];
    std::uint64_t read = 0;
    EXPECT_TRUE(m_FileSystem.Read(reader, 10, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "still here");
    m_FileSystem.Close(reader);
}

TEST_F(MemoryFileSystemTest, MoveOfADirectoryTree)
{
    FileEntry from("mem:/Src");
    m_FileSystem.MakeDirectory(from);
    FileEntry sub("mem:/Src/Sub");
    m_FileSystem.MakeDirectory(sub);
    WriteFile("mem:/Src/Sub/File", "moved");
    FileEntry to("mem:/dst");
    ASSERT_TRUE(m_FileSystem.MoveFile(from, to));
    EXPECT_FALSE(m_FileSystem.Exists(from));
    EXPECT_TRUE(m_FileSystem.IsDirectory("mem:/dst/sub"));
    EXPECT_EQ(ReadFile("mem:/dst/sub/file"), "moved");
    EXPECT_EQ(List("mem:/dst", true),
              (std::vector<std::string>{"mem:/dst/Sub", "mem:/dst/Sub/File"}));

    // Refused: onto itself, below itself, onto a directory, from a missing source.
    FileEntry inside("mem:/dst/sub/deeper");
    FileEntry file("mem:/dst/sub/file");
    EXPECT_FALSE(m_FileSystem.MoveFile(to, to));
    EXPECT_FALSE(m_FileSystem.MoveFile(to, inside));
    EXPECT_FALSE(m_FileSystem.MoveFile(file, to));
    EXPECT_FALSE(m_FileSystem.MoveFile(from, file));
}

TEST_F(MemoryFileSystemTest, MoveRefusedWhileAnEntryIsWritten)
{
    FileEntry from("mem:/d");
    m_FileSystem.MakeDirectory(from);
    WriteFile("mem:/d/f", "x");
    FileEntry writer("mem:/d/f");
    ASSERT_TRUE(m_FileSystem.Open(writer, kFileOpenWrite, 0));
    FileEntry to("mem:/e");
    EXPECT_FALSE(m_FileSystem.MoveFile(from, to));
    m_FileSystem.Close(writer);
    EXPECT_TRUE(m_FileSystem.MoveFile(from, to));
}

TEST_F(MemoryFileSystemTest, FlagsAndCreation)
{
    FileEntry entry("mem:/h");
    EXPECT_TRUE(m_FileSystem.CreateFile(entry));
    EXPECT_FALSE(m_FileSystem.CreateFile(entry));
    EXPECT_FALSE(m_FileSystem.MakeDirectory(entry));
    EXPECT_TRUE(m_FileSystem.SetEntryFlags(entry, 0, 4));
    EXPECT_TRUE(m_FileSystem.IsHiddenEntry("mem:/h"));
    EXPECT_TRUE(m_FileSystem.SetEntryFlags(entry, 4, 0));
    EXPECT_FALSE(m_FileSystem.IsHiddenEntry("mem:/h"));
    FileEntry missing("mem:/none");
    EXPECT_FALSE(m_FileSystem.SetEntryFlags(missing, 0, 4));
    EXPECT_EQ(m_FileSystem.MapEntryUnsupported(missing), nullptr);
    EXPECT_EQ(missing.Error(), kFileSystemErrorNotSupported);
}
