#include "Runtime/Storage/FileSystem/LocalFileSystemiPhone.h"

#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace
{
constexpr const char* kBackupAttribute = "user.com.apple.MobileBackup";

bool HasBackupMark(const std::string& path)
{
    char value = 0;
    return getxattr(path.c_str(), kBackupAttribute, &value, 1) == 1 && value == 1;
}

using LocalFileSystemiPhoneTest = ApplicationDataFolderTest;
} // namespace

TEST_F(LocalFileSystemiPhoneTest, TheRegistryCreatesItAsTheLocalFileSystem)
{
    EXPECT_NE(dynamic_cast<LocalFileSystemiPhone*>(&FileSystemInstance()->Local()), nullptr);
}

TEST_F(LocalFileSystemiPhoneTest, ApplicationFoldersComeFromTheShell)
{
    LocalFileSystemiPhone local;
    const std::string bundle = ShellBundlePath();
    EXPECT_EQ(std::string(local.ApplicationPath().c_str()), bundle);
    EXPECT_EQ(std::string(local.ApplicationContentsPath().c_str()), bundle);
    EXPECT_EQ(std::string(local.DataFolder().c_str()), bundle + "/Data");
    EXPECT_EQ(std::string(local.ManagedFolder().c_str()), bundle + "/Data/Managed");
    EXPECT_EQ(std::string(local.PersistentFolder().c_str()), std::string(ShellLibraryPath()));
    EXPECT_EQ(std::string(local.CachesFolder().c_str()), std::string(ShellCachesPath()));
}

TEST_F(LocalFileSystemiPhoneTest, BackupFlagsSetOrRemoveTheBackupMark)
{
    struct Case
    {
        std::uint32_t clearMask;
        std::uint32_t setMask;
        bool markedBefore;
        bool markedAfter;
    };
    const Case cases[] = {
        {0x1, 0x1, false, true},
        {0x1, 0x8, false, true},
        {0x9, 0x8, false, true},
        {0x8, 0x0, true, false},
        {0x9, 0x0, true, false},
        // Without a backup bit to clear, or with only bit 1 cleared and none set: unchanged.
        {0x2, 0x1, false, false},
        {0x1, 0x0, true, true},
        {0x0, 0x9, false, false},
    };
    LocalFileSystemiPhone local;
    const std::string path = PathOf("data.bin");
    WriteFile("data.bin", "x");
    if (!ShellSetExcludedFromBackup(path.c_str(), true) && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system has no extended attributes";
    for (const Case& c : cases)
    {
        if (c.markedBefore)
            ShellSetExcludedFromBackup(path.c_str(), true);
        else
            removexattr(path.c_str(), kBackupAttribute);
        FileEntry entry(path.c_str());
        EXPECT_TRUE(local.SetEntryFlags(entry, c.clearMask, c.setMask))
            << c.clearMask << " " << c.setMask;
        EXPECT_EQ(HasBackupMark(path), c.markedAfter) << c.clearMask << " " << c.setMask;
    }
}

TEST_F(LocalFileSystemiPhoneTest, ClearingTheMarkOfAMissingFileFails)
{
    LocalFileSystemiPhone local;
    FileEntry entry(PathOf("missing").c_str());
    EXPECT_FALSE(local.SetEntryFlags(entry, 0x8, 0x0));
    EXPECT_TRUE(local.SetEntryFlags(entry, 0x2, 0x0));
}
