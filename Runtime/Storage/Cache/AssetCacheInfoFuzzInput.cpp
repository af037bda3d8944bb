#include "Runtime/Storage/Cache/AssetCacheInfoFuzzInput.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/FileSystem/FileSystemTypes.h"
#include "Runtime/Storage/Files/FileHandle.h"
#include "Runtime/Storage/Files/FileUtilities.h"

#include <limits>
#include <vector>

namespace
{
constexpr char kFolder[] = "mem:/asset-cache-info-fuzz";
constexpr char kInfoPath[] = "mem:/asset-cache-info-fuzz/__info";

bool WriteInfoBytes(const std::uint8_t* data, std::size_t size)
{
    CreateDirectory(basic_string(kFolder));
    FileHandle file;
    if (!file.Open(basic_string(kInfoPath), kFileOpenWrite, 0))
        return false;
    const bool written = size == 0 || file.Write(data, size);
    return file.Close() && written;
}

AssetCacheInfoFuzzResult ReadInfoFile(const basic_string& folder)
{
    std::uint64_t expiration = 0;
    ReadCacheRootInfo(folder, &expiration);
    std::uint64_t time = 0;
    ReadEntryInfo(folder, nullptr, nullptr);
    ReadEntryInfo(folder, &time, nullptr);
    std::vector<basic_string> names;
    if (!ReadEntryInfo(folder, &time, &names))
        return AssetCacheInfoFuzzResult::kEntryRefused;
    // Times are written as 32-bit numbers, so a later one cannot come back; and an index
    // written without names is refused when names are wanted.
    if (time > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
        names.empty())
        return AssetCacheInfoFuzzResult::kEntryRead;
    if (WriteEntryInfo(folder, names, time) == 0)
        return AssetCacheInfoFuzzResult::kRewriteDiffers;
    std::uint64_t timeAgain = 0;
    std::vector<basic_string> namesAgain;
    if (!ReadEntryInfo(folder, &timeAgain, &namesAgain) || timeAgain != time || namesAgain != names)
        return AssetCacheInfoFuzzResult::kRewriteDiffers;
    return AssetCacheInfoFuzzResult::kEntryRead;
}
} // namespace

AssetCacheInfoFuzzResult ReadAssetCacheInfoFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const bool createdRegistry = FileSystemInstance() == nullptr;
    if (createdRegistry)
        FileSystemRegistry::Create();
    FileSystemInstance()->AcquireMemoryFileSystem();
    AssetCacheInfoFuzzResult result = AssetCacheInfoFuzzResult::kEntryRefused;
    if (WriteInfoBytes(data, size))
        result = ReadInfoFile(basic_string(kFolder));
    DeletePathRecursive(basic_string(kFolder));
    FileSystemInstance()->ReleaseMemoryFileSystem();
    if (createdRegistry)
        FileSystemRegistry::Destroy();
    return result;
}
