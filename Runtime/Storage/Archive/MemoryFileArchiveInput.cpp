#include "Runtime/Storage/Archive/MemoryFileArchiveInput.h"

#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

MemoryFileArchiveInput::MemoryFileArchiveInput(MemoryFileData* data, bool sizeKnown,
                                               const char* pathName)
    : m_Data(data), m_SizeKnown(sizeKnown), m_PathName(pathName)
{
    m_Data->Retain();
}

MemoryFileArchiveInput::~MemoryFileArchiveInput()
{
    m_Data->Release();
}

bool MemoryFileArchiveInput::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    const uint64_t count = m_Data->Read(m_Position, size, buffer);
    m_Position += count;
    *bytesRead = count;
    return true;
}

bool MemoryFileArchiveInput::Seek(uint64_t position)
{
    // A stream's length is what has arrived so far; a later position may still come.
    if (m_SizeKnown && position > m_Data->Length())
        return false;
    m_Position = position;
    return true;
}

uint64_t MemoryFileArchiveInput::Size() const
{
    return m_SizeKnown ? m_Data->Length() : kUnknownSize;
}

uint64_t MemoryFileArchiveInput::BytesAvailable() const
{
    return m_Data->Length();
}
