#include "Runtime/Storage/Files/FileUtilities.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <set>
#include <string>

using FileUtilitiesTest = FileSystemTest;

TEST_F(FileUtilitiesTest, ExistenceQueries)
{
    WriteFile("file", "1");
    MakeFolder("folder");
    EXPECT_TRUE(RegularFileExists(EnginePath("file")));
    EXPECT_FALSE(FolderExists(EnginePath("file")));
    EXPECT_TRUE(FolderExists(EnginePath("folder")));
    EXPECT_FALSE(RegularFileExists(EnginePath("folder")));
    EXPECT_TRUE(PathExists(EnginePath("folder")));
    EXPECT_FALSE(PathExists(EnginePath("none")));
    EXPECT_FALSE(PathExists(basic_string("")));
    EXPECT_TRUE(PathIsAbsolute(EnginePath("x")));
    EXPECT_FALSE(PathIsAbsolute(basic_string("x")));
}

TEST_F(FileUtilitiesTest, CreateDirectoryOnAnExistingEntry)
{
    WriteFile("file", "1");
    MakeFolder("folder");
    ScopedLogCapture capture;
    EXPECT_FALSE(CreateDirectory(EnginePath("file")));
    EXPECT_TRUE(CreateDirectory(EnginePath("folder")));
    EXPECT_TRUE(CreateDirectory(EnginePath("made")));
    EXPECT_TRUE(FolderExists(EnginePath("made")));
    EXPECT_EQ(capture.ConsoleText(), "");
    EXPECT_FALSE(CreateDirectory(EnginePath("no/such/parent")));
    EXPECT_NE(capture.ConsoleText().find("CreateDirectory '"), std::string::npos);
}

TEST_F(FileUtilitiesTest, WholeFileRoundTripAndRanges)
{
    const std::string contents = "hello, file";
    ASSERT_TRUE(WriteWholeFile(contents.data(), contents.size(), EnginePath("data")));
    EXPECT_EQ(FileSizeAtPath(EnginePath("data")), contents.size());
    basic_string read("keep");
    ASSERT_TRUE(ReadWholeFileToString(read, EnginePath("data")));
    EXPECT_STREQ(read.c_str(), contents.c_str());
    char range[4] = {};
    EXPECT_TRUE(ReadFileRange(EnginePath("data"), range, 7, 4));
    EXPECT_EQ(std::string(range, 4), "file");

    basic_string untouched("keep");
    EXPECT_FALSE(ReadWholeFileToString(untouched, EnginePath("missing")));
    EXPECT_STREQ(untouched.c_str(), "keep");

    basic_string empty("x");
    WriteFile("empty", "");
    EXPECT_TRUE(ReadWholeFileToString(empty, EnginePath("empty")));
    EXPECT_TRUE(empty.empty());
}

TEST_F(FileUtilitiesTest, ListFolderModes)
{
    MakeFolder("list/sub");
    WriteFile("list/a", "");
    const basic_string folder = EnginePath("list");
    std::set<basic_string> asListed;
    EXPECT_TRUE(ListFolder(folder, asListed, kListFolderAsListed, basic_string()));
    EXPECT_EQ(asListed, (std::set<basic_string>{EnginePath("list/a"), EnginePath("list/sub")}));

    std::set<basic_string> relative;
    ListFolder(folder, relative, kListFolderRelativeToBase, folder);
    EXPECT_EQ(relative, (std::set<basic_string>{basic_string("a"), basic_string("sub")}));

    SetWorkingFolder(basic_string(m_Folder.c_str()));
    std::set<basic_string> fromCurrent;
    ListFolder(basic_string("list"), fromCurrent, kListFolderRelativeToCurrent, basic_string());
    ClearWorkingFolder();
    EXPECT_EQ(fromCurrent,
              (std::set<basic_string>{basic_string("list/a"), basic_string("list/sub")}));
}

TEST_F(FileUtilitiesTest, DeleteRecursively)
{
    MakeFolder("tree/a/b");
    WriteFile("tree/a/b/c", "1");
    EXPECT_TRUE(DeletePathRecursive(EnginePath("tree")));
    EXPECT_FALSE(PathExists(EnginePath("tree")));
}
