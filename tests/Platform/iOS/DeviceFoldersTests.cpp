#include "Platform/iOS/DeviceFolders.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/xattr.h>

namespace
{
class DeviceFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override { SetApplicationDataFolder(m_Folder.Path()); }
    void TearDown() override { SetApplicationDataFolder(""); }

    TemporaryFolder m_Folder;
};
} // namespace

TEST_F(DeviceFoldersTest, FoldersLieUnderTheApplicationDataFolderAndExist)
{
    struct Case
    {
        const char* (*query)();
        const char* relative;
    };
    for (const Case& test :
         {Case{ShellDocumentsPath, "Documents"}, Case{ShellLibraryPath, "Library"},
          Case{ShellCachesPath, "Library/Caches"}})
    {
        const std::string expected = m_Folder.Path() + "/" + test.relative;
        EXPECT_EQ(test.query(), expected);
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << expected;
    }
}

TEST_F(DeviceFoldersTest, BundleAndDeviceFacts)
{
    EXPECT_TRUE(std::filesystem::is_directory(ShellBundlePath()));
    EXPECT_STRNE(ShellDeviceModel(), "");
    EXPECT_GT(ShellProcessorCount(), 0);
}

TEST_F(DeviceFoldersTest, BackupExclusionMarksAndUnmarksTheFile)
{
    const std::string file = m_Folder.Path() + "/data.bin";
    std::ofstream(file) << "x";
    if (!ShellSetExcludedFromBackup(file.c_str(), true))
    {
        if (errno == ENOTSUP)
            GTEST_SKIP() << "the temporary folder's file system has no extended attributes";
        FAIL() << "setting the mark failed";
    }
    char value = 0;
    EXPECT_EQ(getxattr(file.c_str(), "user.com.apple.MobileBackup", &value, 1), 1);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(ShellSetExcludedFromBackup(file.c_str(), false));
    EXPECT_FALSE(ShellSetExcludedFromBackup(file.c_str(), false));
    EXPECT_FALSE(ShellSetExcludedFromBackup((m_Folder.Path() + "/missing").c_str(), true));
}
