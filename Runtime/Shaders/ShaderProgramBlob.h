#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class IDecompressor;

// A shader's program blob carries one LZ4 block per shader compiler platform; only the part of
// the running device's platform is decompressed and kept. The decompressed part is a table of
// entries (u32 count, then offset and length of each, counted from the part's start) followed
// by the entries, entry i holding the compiled sub-program whose blob index is i.

inline constexpr std::uint32_t kNoBlobPlatform = 20;
inline constexpr std::uint32_t kBlobCompressionLZ4 = 3;

// The shader compiler platform searched for on a device of this renderer id.
std::uint32_t BlobPlatformForRenderer(int rendererId);
// The index of the part to decompress for the renderer: the first part of its platform; 0 for
// the null renderer, and 0 with an error when the platform has no part.
std::uint32_t SelectBlobPlatform(const dynamic_array<std::uint32_t>& platforms, int rendererId);
// The same for the device that executes commands.
std::uint32_t SelectBlobPlatform(const dynamic_array<std::uint32_t>& platforms);

// Decodes the part [offset, offset + compressedLength) of the blob into destination. Nothing
// happens for a zero length or a part outside the blob. When the block does not decode to the
// announced length the destination keeps only the bytes actually decoded, so that no entry
// is found past them. Returns whether the part decoded to its announced length.
bool DecompressBlobPart(IDecompressor& decompressor, const dynamic_array<std::uint8_t>& blob,
                        dynamic_array<std::uint8_t>& destination, std::uint32_t decompressedLength,
                        std::uint32_t compressedLength, std::uint32_t offset);

// The entry of a blob index inside a decompressed part; false when the part is too short for
// its table or the entry does not lie inside the part.
bool FindBlobEntry(const std::uint8_t* part, std::size_t partLength, std::uint32_t blobIndex,
                   const std::uint8_t** entry, std::size_t* entryLength);
