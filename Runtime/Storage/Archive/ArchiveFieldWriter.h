#pragma once

#include <cstdint>

class FileAccessor;

// Writers of the archive's field encodings at the file's position: big-endian integers and
// NUL-terminated strings. Each fails on a failed or short write.
bool WriteBigEndianU32(FileAccessor& file, uint32_t value);
bool WriteBigEndianU64(FileAccessor& file, uint64_t value);
// The characters and the NUL.
bool WriteCString(FileAccessor& file, const char* text);
