#pragma once

#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"

// The local file system that the registry creates: the POSIX one, with the application's
// folders taken from the app shell and the backup-exclusion entry flags mapped onto the
// file's backup attribute.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // Bits of the entry flags that stand for exclusion from the device backup.
    static constexpr std::uint32_t kExcludeFromBackupFlags = 0x1 | 0x8;

    // The shell's bundle folder; it is also the contents folder.
    basic_string ApplicationPath() override;
    basic_string ApplicationContentsPath() override;
    basic_string CachesFolder() override;
    basic_string PersistentFolder() override;

    // When clearMask holds a backup bit and either clearMask holds 8 or setMask a backup bit:
    // sets the file's backup attribute when setMask holds a backup bit, else removes it, and
    // gives the attribute call's result. True without effect in every other case.
    bool SetEntryFlags(FileEntry& entry, std::uint32_t clearMask, std::uint32_t setMask) override;
};
