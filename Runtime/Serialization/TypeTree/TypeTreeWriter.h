#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

class TypeTree;

// Appends the stored form of a tree to `output`: the blob form for file format versions 10
// and 12 or later, the legacy recursive form for the others (see ReadTypeTree). With `swap`
// every multi-byte value is written in the byte order opposite to the machine's.
void WriteTypeTree(const TypeTree& tree, dynamic_array<std::uint8_t>& output, int fileFormatVersion,
                   bool swap);
