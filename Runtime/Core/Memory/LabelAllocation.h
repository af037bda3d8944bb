#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>

// Bit 0 of the allocation options: the caller accepts failure, so no out-of-memory report is
// written and null is returned.
inline constexpr int kAllocateOptionNone = 0;
inline constexpr int kAllocateOptionReturnNullIfOutOfMemory = 1;

// The engine's allocation entry points. `file` and `line` name the allocating source place;
// they appear only in the out-of-memory report. `align` is a power of two; the memory is
// always aligned to at least 16.
void* LabelAllocate(std::size_t size, std::size_t align, MemLabelIdentifier label, int options,
                    const char* file, int line);
void* LabelAllocateNoOptions(std::size_t size, MemLabelIdentifier label, std::size_t align,
                             const char* file, int line);
// Frees memory with the label it was allocated with; null is ignored.
void LabelFree(void* pointer, MemLabelIdentifier label);
void LabelFreeNoThrow(void* pointer, MemLabelIdentifier label) noexcept;
void* LabelReallocate(void* pointer, std::size_t size, std::size_t align, MemLabelIdentifier label,
                      int options, const char* file, int line);

#define VELTA_MALLOC_ALIGNED(label, size, align)                                                   \
    LabelAllocate((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VELTA_MALLOC(label, size) VELTA_MALLOC_ALIGNED(label, size, 16)
#define VELTA_FREE(label, pointer) LabelFree((pointer), (label))
#define VELTA_REALLOC_ALIGNED(label, pointer, size, align)                                         \
    LabelReallocate((pointer), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)

// Writes the out-of-memory report (with the memory overview of every registered allocator)
// to the console and the log. It only reports; the failing call returns null.
void ReportOutOfMemory(std::size_t size, std::size_t align, MemLabelIdentifier label, int line,
                       const char* file);

// Zero-filled system-heap memory for count x elementSize bytes, or null after logging
// "Overflow in memory allocator." when the product overflows. Freed with `free`.
void* CheckedArrayAllocate(std::size_t count, std::size_t elementSize);
