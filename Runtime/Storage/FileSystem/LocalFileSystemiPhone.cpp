#include "Runtime/Storage/FileSystem/LocalFileSystemiPhone.h"

#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"

basic_string LocalFileSystemiPhone::ApplicationPath()
{
    return basic_string(ShellBundlePath());
}

basic_string LocalFileSystemiPhone::ApplicationContentsPath()
{
    return ApplicationPath();
}

basic_string LocalFileSystemiPhone::CachesFolder()
{
    return basic_string(ShellCachesPath());
}

basic_string LocalFileSystemiPhone::PersistentFolder()
{
    return basic_string(ShellLibraryPath());
}

bool LocalFileSystemiPhone::SetEntryFlags(FileEntry& entry, std::uint32_t clearMask,
                                          std::uint32_t setMask)
{
    const bool touchesBackup = (clearMask & kExcludeFromBackupFlags) != 0 &&
                               ((clearMask & 0x8) != 0 || (setMask & kExcludeFromBackupFlags) != 0);
    if (!touchesBackup)
        return true;
    return ShellSetExcludedFromBackup(entry.Path(), (setMask & kExcludeFromBackupFlags) != 0);
}
