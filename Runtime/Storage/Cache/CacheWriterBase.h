#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The writing side of every binary transfer: data made writable one fixed-size block at a time.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // The data is final and exactly size bytes long; false when the writer could not finish.
    virtual bool CompleteWriting(std::uint64_t size) = 0;
    // Kept for its slot; nothing calls it and every writer answers 0.
    virtual int QueryReserved() { return 0; }
    // Makes one block writable at [begin, end), creating it when needed.
    virtual void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int blockIndex) = 0;
    virtual std::uint64_t BlockSize() const = 0;
    virtual basic_string PathName() const = 0;
    // Writers that keep their data in one piece of memory may answer it; the base logs an
    // error and answers null.
    virtual void* GetAddressOfMemory();
};
