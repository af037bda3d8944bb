#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// 32 lowercase hex digits, the 16 bytes in order.
basic_string Hash128Text(const std::uint8_t bytes[16]);
// Sets both 8-byte halves to 0.
void ZeroHash128(std::uint8_t bytes[16]);
