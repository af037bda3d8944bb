#pragma once

#include <cstdint>

// The bytes an archive is read from: a file opened through the file-system layer or memory.
// One position, shared by every caller; users serialize their calls.
class ArchiveInput
{
public:
    static constexpr uint64_t kUnknownSize = UINT64_MAX;

    virtual ~ArchiveInput() = default;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Reads up to size bytes at the position and advances it; bytesRead is what arrived.
    // False when the read itself failed.
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // Seeks from the start.
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Position() const = 0;
    // The whole length, or kUnknownSize.
    virtual uint64_t Size() const = 0;
    // The bytes that can be read now: the whole length, or what has arrived of a stream whose
    // length is not known yet.
    virtual uint64_t BytesAvailable() const { return Size(); }
    // Names the input in messages.
    virtual const char* PathName() const = 0;

    // Reads exactly size bytes; false on a failed or short read.
    bool ReadExactly(uint64_t size, void* buffer)
    {
        uint64_t bytesRead = 0;
        return Read(size, buffer, &bytesRead) && bytesRead == size;
    }
};
