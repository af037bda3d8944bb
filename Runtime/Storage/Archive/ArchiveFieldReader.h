#pragma once

#include <cstdint>

class ArchiveInput;
class basic_string;

// Readers of the archive's field encodings: big-endian integers and NUL-terminated strings.
// Each fails when fewer bytes than asked arrive.
bool ReadBigEndianU16(ArchiveInput& input, uint16_t& value);
bool ReadBigEndianU32(ArchiveInput& input, uint32_t& value);
bool ReadBigEndianU64(ArchiveInput& input, uint64_t& value);
// Reads one byte at a time up to and including the NUL; the string gets the characters.
bool ReadCString(ArchiveInput& input, basic_string& text);
