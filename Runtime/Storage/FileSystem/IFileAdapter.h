#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Storage/FileSystem/FileAccessorHandler.h"
#include "Runtime/Storage/FileSystem/IFileForwarding.h"

// Drives an open IFile through a FileEntry. The adapter serves one open-close cycle: Close
// closes (and, when owned, destroys) the file and then destroys the adapter itself.
class IFileAdapter : public IFileForwarding<FileAccessorHandler>
{
public:
    IFileAdapter(IFile* file, MemLabelIdentifier label, bool ownsFile)
        : m_File(file), m_Label(label), m_OwnsFile(ownsFile)
    {
    }

    bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) override;
    bool Close(FileEntry& entry) override;

private:
    IFile* m_File;
    MemLabelIdentifier m_Label;
    bool m_OwnsFile;
};
