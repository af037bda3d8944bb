#include "Runtime/Storage/FileSystem/FileEntryForFile.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Storage/FileSystem/IFileAdapter.h"

#include <new>

FileEntry FileEntryForFile(MemLabelIdentifier label, IFile* file, bool ownsFile)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(IFileAdapter), alignof(IFileAdapter));
    FileEntry entry;
    entry.SetHandlers(nullptr, new (memory) IFileAdapter(file, label, ownsFile));
    return entry;
}
