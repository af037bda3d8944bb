#pragma once

#include <cstddef>
#include <cstdint>

namespace VeltaEngine::CloudWebService
{
// The 128-bit SpookyHash (version 2) of the bytes. On entry the two halves are the seeds; on
// return they hold the hash.
void SpookyHash128(const void* data, std::size_t length, std::uint64_t* hash1,
                   std::uint64_t* hash2);
} // namespace VeltaEngine::CloudWebService
