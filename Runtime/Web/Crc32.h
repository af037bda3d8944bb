#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320), one byte at a time
// through the engine's shared 256-entry table:
// Crc32Final(Crc32Update(Crc32Initial(), bytes, length)).
uint32_t Crc32Initial();
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t length);
uint32_t Crc32Final(uint32_t crc);
