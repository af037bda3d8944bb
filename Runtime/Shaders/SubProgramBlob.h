#pragma once

#include <cstdint>
#include <memory>

struct SerializedSubProgram;

// A compiled sub-program blob: 32-bit little-endian words and length-prefixed texts (padded to
// 4 bytes) holding the program type, keywords, code, channel bindings, parameter groups and
// resource bindings of one variant.
inline constexpr std::uint32_t kSubProgramBlobMagic = 0xc044f32u;

// The program type, or 0 when the blob is shorter than 8 bytes or has another marker.
std::uint32_t PeekSubProgramBlobType(const std::uint8_t* begin, const std::uint8_t* end);
// The parsed record, or null when the blob is malformed (wrong marker or cut short).
std::unique_ptr<SerializedSubProgram> ParseSubProgramBlob(const std::uint8_t* begin,
                                                          const std::uint8_t* end);
