#pragma once

#include <cstddef>
#include <cstdint>

// Two lower-case digits per byte, high nibble first: 2 x count characters, no NUL.
void BytesToHex(const uint8_t* bytes, size_t count, char* hexOut);

// Two characters per byte; 0-9 are 0 to 9, A-Z and a-z are 10 to 35 (the byte keeps the low
// 8 bits of 16 x high + low). The characters are not validated; others count as 0.
void HexToBytes(const char* hex, size_t byteCount, uint8_t* bytesOut);
