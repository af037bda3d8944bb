#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include <algorithm>

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(
    const basic_string& name)
    : AssetBundleLoadFromStreamAsyncOperation(name)
{
}

void AssetBundleLoadFromFileAsyncOperation::Execute()
{
    if (OpenArchive(m_Path.c_str(), m_Offset) == kAssetBundleOpenNeedsConversion)
        ConvertFromFile();
    Integrate();
}

bool AssetBundleLoadFromFileAsyncOperation::ConvertFromFile()
{
    FileAccessor file;
    if (!file.Open(m_Path.c_str(), kFileOpenRead, 0))
        return false;
    if (!file.Seek(static_cast<std::int64_t>(m_Offset), kSeekBegin))
        return false;
    const std::uint64_t size = file.Size();
    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    buffer.Resize(static_cast<size_t>(std::min(size, kReadChunkSize)));
    m_ConvertOnThread = false;
    for (;;)
    {
        std::uint64_t count = 0;
        if (buffer.empty() || !file.Read(buffer.size(), buffer.data(), &count) || count == 0)
            return Complete();
        if (!FeedData(buffer.data(), count))
            return false;
    }
}
