#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the type-tree fuzz target and its corpus replay share. An input is
//   byte 0: file format version (10 and 12 or later select the blob form),
//   byte 1: bit 0 set when the stored tree has the opposite byte order,
//   the rest: the stored tree.
enum class TypeTreeFuzzResult
{
    kRejected,          // too short, or ReadTypeTree refused the tree
    kRead,              // read, walked, and written back to an equal tree
    kRoundTripMismatch, // read, but writing it back and reading again gave another tree
};

TypeTreeFuzzResult ReadTypeTreeFuzzInput(const std::uint8_t* data, std::size_t size);
