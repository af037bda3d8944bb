#include "Runtime/Core/Threads/ReadWriteLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
void WaitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

TEST(ReadWriteLock, ReadersShareTheLock)
{
    ReadWriteLock lock;
    lock.ReadLock();
    std::atomic<bool> otherHolds{false};
    std::thread other(
        [&]
        {
            lock.ReadLock();
            otherHolds.store(true);
            lock.ReadUnlock();
        });
    other.join();
    EXPECT_TRUE(otherHolds.load());
    EXPECT_EQ(lock.ActiveReaders(), 1u);
    lock.ReadUnlock();
    EXPECT_EQ(lock.ActiveReaders(), 0u);
}

// A writer waits for the readers, and while it waits new readers queue behind it; when it
// leaves, every queued reader is let in at once.
TEST(ReadWriteLock, WaitingWriterHoldsBackNewReaders)
{
    ReadWriteLock lock;
    lock.ReadLock();
    std::atomic<int> order{0};
    std::atomic<int> writerAt{0};
    std::atomic<int> readersIn{0};

    std::thread writer(
        [&]
        {
            lock.WriteLock();
            writerAt.store(++order);
            lock.WriteUnlock();
        });
    WaitUntil([&] { return lock.Writers() == 1; });

    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(
            [&]
            {
                lock.ReadLock();
                ++readersIn;
                lock.ReadUnlock();
            });
    WaitUntil([&] { return lock.WaitingReaders() == 3; });
    EXPECT_EQ(readersIn.load(), 0);
    EXPECT_EQ(writerAt.load(), 0);

    lock.ReadUnlock();
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(writerAt.load(), 1);
    EXPECT_EQ(readersIn.load(), 3);
    EXPECT_EQ(lock.ActiveReaders() + lock.WaitingReaders() + lock.Writers(), 0u);
}

// Writers exclude each other and the readers: readers never see a half-made update.
TEST(ReadWriteLock, WritersAndReadersUnderContention)
{
    ReadWriteLock lock;
    int first = 0;
    int second = 0;
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    WriteLockScope scope(lock);
                    ++first;
                    ++second;
                }
            });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    ReadLockScope scope(lock);
                    if (first != second)
                        torn.store(true);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(torn.load());
    EXPECT_EQ(first, 6000);
    EXPECT_EQ(lock.ActiveReaders() + lock.WaitingReaders() + lock.Writers(), 0u);
}
} // namespace
