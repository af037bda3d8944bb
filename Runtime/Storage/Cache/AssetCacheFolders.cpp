#include "Runtime/Storage/Cache/AssetCacheFolders.h"

#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Cache/UniqueTempFolder.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <ctime>
#include <mutex>
#include <set>

namespace
{
constexpr int kTempFolderAttempts = 100;

std::mutex& FolderCreationMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

basic_string CacheFolderPath()
{
    const char* library = ShellLibraryPath();
    if (library == nullptr || *library == '\0')
        return basic_string();
    return AppendPathName(basic_string(library), "VeltaCache");
}

basic_string CachePath(const basic_string& relativePath, bool create)
{
    const basic_string root = CacheFolderPath();
    if (root.empty())
        return basic_string();
    basic_string path = AppendPathName(root, relativePath);
    if (!create)
        return path;
    std::lock_guard lock(FolderCreationMutex());
    if (!FolderExists(path) && !CreateFolderWithParents(path.c_str()))
        return basic_string();
    return path;
}

basic_string GetCachingTempFolder()
{
    const basic_string temp = CachePath("Temp", true);
    if (temp.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return basic_string();
    }
    return CreateUniqueTempFolder(temp + "/", kTempFolderAttempts);
}

bool MoveCacheFolder(const basic_string& from, const basic_string& to)
{
    if (PathExists(to))
    {
        ErrorString(FormatString("Unable to move cache folder '%s' to '%s': destination exists",
                                 from.c_str(), to.c_str()));
        return false;
    }
    FileEntry source(FileSystemAbsolutePath(from).c_str());
    FileEntry destination(FileSystemAbsolutePath(to).c_str());
    FileSystemHandler* handler = source.Handler();
    if (handler != nullptr && handler->MoveFile(source, destination))
    {
        ChangeFileFlags(to, 1, 0);
        return true;
    }
    ErrorString(FormatString("Unable to move cache folder '%s' to '%s': error code - %d",
                             from.c_str(), to.c_str(), static_cast<int>(source.Error())));
    return false;
}

void CleanCachingTempFolder()
{
    const basic_string temp = CachePath("Temp", false);
    if (temp.empty() || !FolderExists(temp))
        return;
    std::set<basic_string> entries;
    ListFolder(temp, entries, kListFolderAsListed, basic_string());
    for (const basic_string& entry : entries)
    {
        // A "__lock" held locked belongs to a writer at work.
        if (!RegularFileExists(AppendPathName(entry, "__lock")) ||
            !PathIsLocked(FileSystemAbsolutePath(entry)))
            DeletePathRecursive(entry);
    }
}

std::uint64_t CacheTimeNow()
{
    return static_cast<std::uint64_t>(std::time(nullptr));
}
