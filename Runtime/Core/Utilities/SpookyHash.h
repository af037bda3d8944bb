#pragma once

#include <cstddef>
#include <cstdint>

// SpookyHash version 2, 128-bit form. The two seeds go in through seed1 and seed2 and the two
// halves of the hash come out through them, so that fields hashed one after the other chain
// into one content key (start both seeds at 0).
void SpookyHash128(const void* data, size_t length, uint64_t& seed1, uint64_t& seed2);

// The published short path, used for inputs below 192 bytes.
void SpookyHashShort(const void* data, size_t length, uint64_t& seed1, uint64_t& seed2);
