#pragma once

#include "Runtime/Storage/Archive/ArchiveInput.h"

class MemoryFileData;

// An archive input over a memory byte store, such as the ring buffer that downloaded data
// arrives in. Holds one reference to the store. The size is unknown while the store is a
// stream that may still grow; the reads of a ring buffer wait for data as the store does.
class MemoryFileArchiveInput final : public ArchiveInput
{
public:
    MemoryFileArchiveInput(MemoryFileData* data, bool sizeKnown, const char* pathName = "memory");
    ~MemoryFileArchiveInput() override;
    MemoryFileArchiveInput(const MemoryFileArchiveInput&) = delete;
    MemoryFileArchiveInput& operator=(const MemoryFileArchiveInput&) = delete;

    bool Open() override { return true; }
    void Close() override {}
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override { return m_Position; }
    uint64_t Size() const override;
    uint64_t BytesAvailable() const override;
    const char* PathName() const override { return m_PathName; }

private:
    MemoryFileData* m_Data;
    bool m_SizeKnown;
    uint64_t m_Position = 0;
    const char* m_PathName;
};
