#include "Runtime/Storage/FileSystem/IFileAdapter.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/IFile.h"

bool IFileAdapter::Open(FileEntry& entry, FileOpenMode, std::uint32_t)
{
    SetOpenFile(entry, m_File);
    return true;
}

bool IFileAdapter::Close(FileEntry& entry)
{
    bool closed = true;
    const MemLabelIdentifier label = m_Label;
    if (m_OwnsFile && m_File != nullptr)
    {
        closed = m_File->Close();
        m_File->~IFile();
        VELTA_FREE(label, m_File);
    }
    this->~IFileAdapter();
    VELTA_FREE(label, this);
    entry.SetHandle(nullptr);
    entry.SetHandlers(nullptr, nullptr);
    return closed;
}
