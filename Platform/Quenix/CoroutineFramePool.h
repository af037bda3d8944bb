#pragma once

#include <cstddef>

namespace Quenix
{
// The frames of script coroutines come from per-thread free lists by size class, so that
// starting a coroutine does not reach the heap once a frame of its size was freed before.
void* AllocateCoroutineFrame(std::size_t size);
void FreeCoroutineFrame(void* frame, std::size_t size) noexcept;
} // namespace Quenix
