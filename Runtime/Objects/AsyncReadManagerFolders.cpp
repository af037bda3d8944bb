#include "Runtime/Objects/AsyncReadManagerFolders.h"

#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

namespace
{
bool CreateFolderWithParents(const basic_string& folder)
{
    if (folder.empty() || FolderExists(folder))
        return !folder.empty();
    const basic_string parent = PathParent(folder);
    if (!parent.empty() && !(parent == folder) && !FolderExists(parent) &&
        !CreateFolderWithParents(parent))
        return false;
    return CreateDirectory(folder);
}
} // namespace

basic_string DataFolderFrom(const basic_string& contentsFolder)
{
    return AppendPathName(contentsFolder, basic_string("Data"));
}

basic_string ApplicationFolderFrom(const basic_string& platformFolder)
{
    if (platformFolder.empty())
        return basic_string();
    if (FolderExists(platformFolder) || CreateFolderWithParents(platformFolder))
        return platformFolder;
    return basic_string();
}
