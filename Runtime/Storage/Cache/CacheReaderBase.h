#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The reading side of every binary transfer: data exposed as fixed-size blocks that are
// locked, read and unlocked. A cacher is used by one reader on one thread at a time.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at position, bypassing any block buffers.
    virtual void DirectRead(void* destination, std::uint64_t position, std::uint64_t size) = 0;
    // Makes one block's bytes readable at [begin, end): end - begin is the block size, less for
    // the last block. A block at or past the end of the data comes back empty (both null).
    virtual void LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end) = 0;
    // The block may be reused.
    virtual void UnlockCacheBlock(int blockIndex) = 0;
    // Fixed for the cacher's life; a multiple of 4.
    virtual std::uint64_t BlockSize() const = 0;
    // Names the data in error messages.
    virtual basic_string PathName() const = 0;
    // Total readable bytes.
    virtual std::uint64_t FileSize() const = 0;
    // The storage of cachers that read from memory; the others log an error and answer null.
    virtual void* GetAddressOfMemory();
};
