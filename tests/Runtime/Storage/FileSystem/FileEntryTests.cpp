#include "Runtime/Storage/FileSystem/FileEntry.h"

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <cstring>
#include <string>

using FileEntryTest = FileSystemTest;

TEST_F(FileEntryTest, LongPathsAreCutTo1039Characters)
{
    const std::string path = "/" + std::string(1499, 'a');
    FileEntry entry(path.c_str());
    EXPECT_EQ(std::strlen(entry.Path()), 1039u);
    EXPECT_EQ(std::string(entry.Path()), path.substr(0, 1039));
    // The shortened path names another file: nothing may operate on it.
    EXPECT_EQ(entry.Handler(), nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(entry.Error(), kFileSystemErrorFailure);

    const std::string fits = "/" + std::string(1038, 'a');
    FileEntry longest(fits.c_str());
    EXPECT_NE(longest.Handler(), nullptr);
}

TEST_F(FileEntryTest, BackslashesBecomeSlashes)
{
    FileEntry entry("C:\\dir\\file");
    EXPECT_STREQ(entry.Path(), "C:/dir/file");
    ASSERT_NE(entry.Handler(), nullptr);
    EXPECT_STREQ(entry.Handler()->HandlerName(), "Local");
}

TEST(FileNameOfPath, TakesTheTextAfterTheLastSeparator)
{
    EXPECT_STREQ(FileNameOfPath("plain"), "plain");
    EXPECT_STREQ(FileNameOfPath("a\\b"), "b");
    EXPECT_STREQ(FileNameOfPath("a/b\\c/d"), "d");
}

TEST_F(FileEntryTest, MapEntryIsUnsupportedEverywhere)
{
    FileEntry entry(PathOf("x").c_str());
    EXPECT_EQ(entry.Handler()->MapEntryUnsupported(entry), nullptr);
    EXPECT_EQ(entry.Error(), kFileSystemErrorNotSupported);
}

TEST(FileEntryWithoutRegistry, HasNoHandlerAndAnswersFalse)
{
    if (FileSystemInstance() != nullptr)
        GTEST_SKIP() << "a registry exists in this process";
    FileEntry entry("/tmp");
    EXPECT_EQ(entry.Handler(), nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_EQ(entry.Size(), 0u);
}
