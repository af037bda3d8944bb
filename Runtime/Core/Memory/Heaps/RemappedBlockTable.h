#pragma once

#include <cstddef>

// Blocks of the default heaps that reallocations have grown large live in mappings of their
// own, which later reallocations resize with mremap: the kernel moves the pages, so growing an
// array of megabytes copies nothing (the system heap would copy it whole). The table lists
// those mappings; it is consulted only for blocks of at least kRemappedBlockSmallest bytes.
//
// A block is moved into a mapping when a reallocation asks for kRemapFrom bytes or more, and
// back to the system heap when one asks for less than kRemappedBlockSmallest, so every mapped
// block is at least that large.
namespace RemappedBlockTable
{
inline constexpr std::size_t kRemapFrom = std::size_t(1) << 20;
inline constexpr std::size_t kRemappedBlockSmallest = kRemapFrom / 2;

// A new mapping of at least `size` bytes holding the first `copied` bytes of `source`, or null
// when the system refuses it or the table is full (the caller keeps its block then).
void* MapCopy(const void* source, std::size_t copied, std::size_t size);
// Whether `block` starts a listed mapping; if so, its size.
bool Find(const void* block, std::size_t* size);
// The listed mapping resized to at least `size` bytes, moved when it must be; null, with the
// mapping left as it was, when the system refuses.
void* Resize(void* block, std::size_t size);
// Unmaps `block` when it is a listed mapping; answers whether it was.
bool Unmap(void* block);
} // namespace RemappedBlockTable
