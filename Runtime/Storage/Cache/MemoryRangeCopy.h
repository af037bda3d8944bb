#pragma once

#include <cstdint>

// Copies [position, position + size) of a buffer of bufferSize bytes; the part of the range
// that lies outside the buffer is zero-filled instead of read.
void CopyMemoryRange(void* destination, const std::uint8_t* buffer, std::uint64_t bufferSize,
                     std::uint64_t position, std::uint64_t size);
