#pragma once

#include "Runtime/Storage/Archive/ArchiveInput.h"

#include <cstddef>

// An archive input over bytes that the caller keeps alive; nothing is copied.
class MemoryArchiveInput final : public ArchiveInput
{
public:
    MemoryArchiveInput(const void* data, uint64_t size, const char* pathName = "memory");

    bool Open() override { return true; }
    void Close() override {}
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }
    const char* PathName() const override { return m_PathName; }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position;
    const char* m_PathName;
};
