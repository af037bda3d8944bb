#include "Runtime/Storage/FileSystem/AssetCatalogFileSystemHandler.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The open file record kept in the entry.
struct AssetCatalogOpenFile
{
    MemoryFileData* data;
    std::uint64_t length;
    std::uint64_t position;
};

AssetCatalogOpenFile* OpenFileOf(FileEntry& entry)
{
    return static_cast<AssetCatalogOpenFile*>(entry.Handle());
}
} // namespace

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* root)
    : m_Root(root != nullptr ? root : "")
{
}

MemoryFileData* AssetCatalogFileSystemHandler::LookupDataAsset(const char*)
{
    return nullptr;
}

const char* AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    std::size_t common = 0;
    while (common < m_Root.size() && path[common] != '\0' && path[common] == m_Root[common])
        ++common;
    path += common;
    while (*path == '/')
        ++path;
    return path;
}

bool AssetCatalogFileSystemHandler::HandlesPath(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

basic_string AssetCatalogFileSystemHandler::AbsolutePath(const char* path)
{
    return AppendPathName(m_Root, basic_string(path != nullptr ? path : ""));
}

void AssetCatalogFileSystemHandler::AttachEntry(FileEntry& entry)
{
    entry.SetHandlers(this, this);
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, std::uint32_t)
{
    if (mode != kFileOpenRead)
        return false;
    MemoryFileData* data = LookupDataAsset(AssetName(entry.Path()));
    if (data == nullptr)
        return false;
    void* memory =
        VELTA_MALLOC_ALIGNED(kMemFile, sizeof(AssetCatalogOpenFile), alignof(AssetCatalogOpenFile));
    entry.SetHandle(new (memory) AssetCatalogOpenFile{data, data->Length(), 0});
    entry.SetHandlers(this, this);
    return true;
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    file->data->Release();
    VELTA_FREE(kMemFile, file);
    entry.SetHandle(nullptr);
    entry.SetError(kFileSystemErrorNone);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, std::uint64_t offset,
                                           std::uint64_t size, void* buffer,
                                           std::uint64_t* bytesRead)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    const std::uint64_t count = offset > file->length ? 0 : std::min(size, file->length - offset);
    if (count != 0)
        file->data->Read(offset, count, buffer);
    if (bytesRead != nullptr)
        *bytesRead = count;
    file->position = offset + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, std::uint64_t size, void* buffer,
                                         std::uint64_t* bytesRead)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    return file != nullptr && ReadAt(entry, file->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr || file->data == nullptr)
        return false;
    std::int64_t target = offset;
    if (origin == kSeekCurrent)
    {
        if (!OffsetSeekTarget(file->position, offset, false, &target))
            return false;
    }
    else if (origin == kSeekEnd)
    {
        if (!OffsetSeekTarget(file->length, offset, true, &target))
            return false;
    }
    else if (origin != kSeekBegin)
    {
        file->position = 0;
        return true;
    }
    // A target before the start is refused like one past the end.
    if (target < 0 || static_cast<std::uint64_t>(target) > file->length)
        return false;
    file->position = static_cast<std::uint64_t>(target);
    return true;
}

std::uint64_t AssetCatalogFileSystemHandler::Position(FileEntry& entry)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    return file != nullptr ? file->position : 0;
}

std::uint64_t AssetCatalogFileSystemHandler::Size(FileEntry& entry)
{
    if (AssetCatalogOpenFile* file = OpenFileOf(entry))
        return file->length;
    MemoryFileData* data = LookupDataAsset(AssetName(entry.Path()));
    if (data == nullptr)
        return 0;
    const std::uint64_t length = data->Length();
    data->Release();
    return length;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntry& entry)
{
    MemoryFileData* data = LookupDataAsset(AssetName(entry.Path()));
    if (data == nullptr)
        return false;
    data->Release();
    return true;
}

bool AssetCatalogFileSystemHandler::MoveFile(FileEntry& from, FileEntry&)
{
    from.SetError(kFileSystemErrorNotSupported);
    return false;
}

bool AssetCatalogFileSystemHandler::ExistsUnlessFlag(FileEntry& entry, std::uint32_t)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}
