// PersistentManager::LoadErrorText: opens the file as a serialized file only to tell whether
// and why it would fail to load.
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <sys/stat.h>

std::string PersistentManager::LoadErrorText(const char* path) const
{
    int result = kSerializedFileInvalid;
    struct stat status = {};
    // A missing file or a directory is refused before a reader is made for it.
    if (path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode))
    {
        auto* file = new SerializedFile(kMemSerialization);
        result = file->InitializeRead(path, ResourceImageGroup(),
                                      SerializedFile::kDefaultCacheBlockSize, 0);
        file->Release();
    }
    if (result == kSerializedFileLoaded)
        return std::string();
    const char* shownPath = path != nullptr ? path : "";
    if (result == kSerializedFileNewerFormat)
        return FormatString("Failed to load '%s' because its serialized file version is higher "
                            "than what this version of Velta supports.",
                            shownPath)
            .c_str();
    return FormatString("Unknown error occurred while loading '%s'.", shownPath).c_str();
}
