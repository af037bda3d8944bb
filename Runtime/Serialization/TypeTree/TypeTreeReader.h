#pragma once

#include <cstdint>

class TypeTree;

// Limits of a stored type tree; beyond them the header is invalid.
inline constexpr std::uint32_t kTypeTreeMaxChildCount = 5000;
inline constexpr int kTypeTreeMaxDepth = 50; // the root has depth 0; depth 50 is refused

// File format versions 10 and 12 or later store trees in the blob form, the others in the
// legacy recursive form.
bool TypeTreeUsesBlobForm(int fileFormatVersion);

// Reads one stored tree from a serialized file's metadata into `tree` (which is reset first)
// and advances `cursor` past it. `swap` is set when the file's byte order differs from the
// machine's. Answers false for malformed data, leaving the cursor where it was; limits that a
// stored header breaks are reported as "Fatal error while reading file. Header is invalid!",
// followed by the file's name when `fileName` is given.
bool ReadTypeTree(TypeTree& tree, const std::uint8_t*& cursor, const std::uint8_t* end,
                  int fileFormatVersion, bool swap, const char* fileName = nullptr);
