#include "Runtime/Storage/MemoryFiles/FileEntryForMemoryBlock.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Storage/FileSystem/FileEntryForFile.h"
#include "Runtime/Storage/MemoryFiles/MemoryFile.h"
#include "Runtime/Storage/MemoryFiles/SingleBlockMemoryFileData.h"

#include <new>

FileEntry FileEntryForMemoryBlock(MemLabelIdentifier label, FileOpenMode mode, void* bytes,
                                  std::uint64_t length, bool takeOwnership)
{
    auto* data =
        MemoryFileData::Create<SingleBlockMemoryFileData>(label, bytes, length, takeOwnership);
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(MemoryFile), alignof(MemoryFile));
    auto* file = new (memory) MemoryFile(label, data, mode);
    data->Release();
    return FileEntryForFile(label, file, true);
}
