#pragma once

#include <cstdint>

// Compression type codes of archive blocks and block-info blobs (6 bits in the flags words).
// Types 2 and 3 both hold the LZ4 block format and are decoded alike.
enum ArchiveCompression : uint32_t
{
    kArchiveCompressionNone = 0,
    kArchiveCompressionLzma = 1,
    kArchiveCompressionLz4 = 2,
    kArchiveCompressionLz4HC = 3,
};

// One past the highest type a decoder table may hold.
inline constexpr uint32_t kArchiveCompressionTypeCount = 5;
