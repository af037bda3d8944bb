#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

// The entry that the type-tree fuzz target and its corpus replay share. An input is
//   byte 0: file format version (10 and 12 or later select the blob form),
//   byte 1: bit 0 set when the stored tree and data have the opposite byte order,
//   then the stored tree,
//   the rest: an object's data, read through the stored tree into a sample class with
//   scalars, strings, arrays, nested structures, an object reference and a map; read once
//   searching, then recording a read plan, then replaying it, and the three compared.
enum class TypeTreeFuzzResult
{
    kRejected,          // too short, or ReadTypeTree refused the tree
    kRead,              // read, walked, written back to an equal tree, object data read
    kRoundTripMismatch, // read, but writing it back and reading again gave another tree
    kPlanMismatch,      // reading the data with a read plan gave other values than without
};

TypeTreeFuzzResult ReadTypeTreeFuzzInput(const std::uint8_t* data, std::size_t size);

// A well-formed input: the sample class's own tree and the data of a filled-in sample (the data
// is written in the machine's byte order even when the tree is stored swapped).
dynamic_array<std::uint8_t> MakeTypeTreeFuzzSeed(int fileFormatVersion, bool swap);
