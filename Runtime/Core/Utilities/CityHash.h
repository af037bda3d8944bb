#pragma once

#include <cstddef>
#include <cstdint>

// CityHash64 of CityHash version 1.1, unseeded.
uint64_t CityHash64(const void* data, size_t length);
