#include "Runtime/Core/Memory/StaticArena.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(StaticArenaTest, AllocationsAreAlignedAndRewindable)
{
    alignas(64) static unsigned char storage[256];
    StaticArena arena(storage, sizeof(storage));
    void* first = arena.Allocate(3, 1);
    void* second = arena.Allocate(8, 32);
    EXPECT_EQ(first, storage);
    EXPECT_EQ(second, storage + 32);
    const std::size_t mark = arena.Mark();
    arena.Allocate(100, 8);
    arena.Rewind(mark);
    EXPECT_EQ(arena.Allocate(1, 1), storage + 40);
    EXPECT_EQ(arena.Allocate(arena.Capacity() - arena.Used(), 1), storage + 41);
}

TEST(StaticArenaDeathTest, RunningPastTheEndStopsTheProcess)
{
    alignas(64) static unsigned char storage[64];
    StaticArena arena(storage, sizeof(storage));
    arena.Allocate(60, 1);
    EXPECT_DEATH(arena.Allocate(8, 8), "Static allocator arena exhausted");
    EXPECT_DEATH(arena.Allocate(SIZE_MAX, 1), "Static allocator arena exhausted");
}
} // namespace
