#include "Runtime/Core/Memory/Temp/TLSAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace
{
// Runs the body on a thread of its own, which starts without an arena whatever the test
// process's main thread has.
template <class Body>
void OnFreshThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

StackAllocator* NewArena(std::size_t size)
{
    void* storage = LabelAllocate(sizeof(StackAllocator), alignof(StackAllocator), kMemManager,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    return new (storage) StackAllocator(size, kMemTempOverflow, "ALLOC_TEMP_THREAD");
}

using Holder = TLSAllocator<StackAllocator>;
} // namespace

TEST(TLSAllocator, ThreadWithoutAnArenaIsNotServed)
{
    ScopedLogCapture capture; // another holder may exist in this process
    Holder holder("ALLOC_TEMP_THREAD");
    OnFreshThread(
        [&]
        {
            EXPECT_FALSE(holder.IsAssigned());
            EXPECT_EQ(holder.Allocate(16, 16), nullptr);
            EXPECT_EQ(holder.Reallocate(nullptr, 16, 16), nullptr);
            int local = 0;
            EXPECT_FALSE(holder.TryDeallocate(&local));
            EXPECT_FALSE(holder.OwnsPointer(&local));
            holder.ThreadCleanup();
        });
}

TEST(TLSAllocator, EachThreadUsesItsOwnArena)
{
    ScopedLogCapture capture;
    Holder holder("ALLOC_TEMP_THREAD");
    StackAllocator* firstArena = nullptr;
    void* firstBlock = nullptr;
    OnFreshThread(
        [&]
        {
            firstArena = NewArena(4096);
            holder.AssignThreadAllocator(firstArena);
            EXPECT_TRUE(holder.IsAssigned());
            EXPECT_EQ(Holder::ThreadArena(), firstArena);
            firstBlock = holder.Allocate(100, 16);
            EXPECT_TRUE(firstArena->IsInBuffer(firstBlock));
            EXPECT_TRUE(holder.OwnsPointer(firstBlock));
            EXPECT_EQ(holder.BlockSizeOf(firstBlock), 100u);

            OnFreshThread(
                [&]
                {
                    StackAllocator* secondArena = NewArena(8192);
                    holder.AssignThreadAllocator(secondArena);
                    void* block = holder.Allocate(50, 16);
                    EXPECT_TRUE(secondArena->IsInBuffer(block));
                    EXPECT_EQ(holder.BytesInUse(), 150u) << "sums over both threads";
                    EXPECT_EQ(holder.BytesReserved(), 4096u + 8192u);
                    EXPECT_FALSE(holder.OwnsPointer(firstBlock))
                        << "another thread's arena is not this thread's";
                    holder.Deallocate(block);
                    holder.ThreadCleanup();
                    EXPECT_FALSE(holder.IsAssigned());
                });

            EXPECT_EQ(holder.BytesReserved(), 4096u) << "the ended thread's arena is gone";
            void* grown = holder.Reallocate(firstBlock, 200, 16);
            EXPECT_EQ(grown, firstBlock);
            EXPECT_TRUE(holder.TryDeallocate(grown));
            EXPECT_TRUE(firstArena->IsEmpty());
            holder.ThreadCleanup();
            EXPECT_EQ(Holder::ThreadArena(), nullptr);
        });
    EXPECT_EQ(holder.BytesInUse(), 0u);
    EXPECT_EQ(holder.BytesReserved(), 0u);
}

TEST(TLSAllocator, OnlyOneHolderMayExist)
{
    ScopedLogCapture outer;
    Holder first("ALLOC_TEMP_THREAD");
    ScopedLogCapture capture;
    Holder second("ALLOC_TEMP_THREAD");
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("Only one instance of the TLS allocator is allowed because of TLS "
                                 "implementation"));
}
