#include "Runtime/Objects/AsyncReadManagerFolders.h"

#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <filesystem>

namespace
{
using ApplicationFoldersTest = FileSystemTest;

TEST(ApplicationFolders, DataFolderJoinsWithOneSlash)
{
    EXPECT_STREQ(DataFolderFrom(basic_string("/app/Contents")).c_str(), "/app/Contents/Data");
    EXPECT_STREQ(DataFolderFrom(basic_string("/app/Contents/")).c_str(), "/app/Contents/Data");
}

TEST_F(ApplicationFoldersTest, EmptyPlatformFolderGivesNothing)
{
    EXPECT_STREQ(ApplicationFolderFrom(basic_string()).c_str(), "");
}

TEST_F(ApplicationFoldersTest, ExistingFolderIsTheAnswer)
{
    EXPECT_STREQ(ApplicationFolderFrom(EnginePath("")).c_str(), EnginePath("").c_str());
}

TEST_F(ApplicationFoldersTest, MissingFolderIsCreatedWithItsParents)
{
    const basic_string folder = EnginePath("Library/Caches/deep");
    EXPECT_STREQ(ApplicationFolderFrom(folder).c_str(), folder.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("Library/Caches/deep")));
}

TEST_F(ApplicationFoldersTest, FolderThatCannotBeCreatedGivesNothing)
{
    WriteFile("file", "x");
    EXPECT_STREQ(ApplicationFolderFrom(EnginePath("file/below")).c_str(), "");
}
} // namespace
