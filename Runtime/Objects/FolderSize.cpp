#include "Runtime/Objects/FolderSize.h"

#include "Runtime/Storage/Files/FileUtilities.h"

#include <set>

std::uint64_t FolderSizeRecursive(const basic_string& path)
{
    if (!FolderExists(path))
        return 0;
    std::set<basic_string> entries;
    ListFolder(path, entries, kListFolderAsListed, basic_string());
    std::uint64_t total = 0;
    for (const basic_string& entry : entries)
        total += FolderExists(entry) ? FolderSizeRecursive(entry) : FileSizeAtPath(entry);
    return total;
}
