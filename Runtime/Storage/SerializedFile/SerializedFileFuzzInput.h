#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the serialized-file fuzz target and its corpus replay share: the bytes are
// opened as a serialized file held in memory and, when it loads, every object whose class can
// be produced is made, read from the file and destroyed again. The object model must be up
// (the fuzz target starts it once; the replay test in its fixture).
// Returns the load result (a SerializedFileLoadResult).
int ReadSerializedFileFuzzInput(const std::uint8_t* data, std::size_t size);
