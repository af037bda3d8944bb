#pragma once

#include <cstddef>
#include <string>

// True when both paths name one existing file (the same file through a link counts).
bool IsSameFile(const char* a, const char* b);

// Writes bytes to a new temporary file beside path, flushes it to the disk and renames it over
// path, so that path holds either its old content or all of the new bytes, never a part. The
// temporary file is removed when anything fails. False with error naming the path.
bool WriteFileAtomically(const char* path, const void* bytes, std::size_t count,
                         std::string& error);
