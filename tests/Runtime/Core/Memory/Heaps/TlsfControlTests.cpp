#include "Runtime/Core/Memory/Heaps/TlsfControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr std::size_t kPoolBytes = 64 * 1024;

bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

class TlsfControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Memory.reset(new std::uint64_t[kPoolBytes / sizeof(std::uint64_t)]);
        m_Control = TlsfControl::Create(m_Memory.get(), kPoolBytes);
        ASSERT_NE(m_Control, nullptr);
    }

    std::size_t FreeBytes() const
    {
        std::size_t free = 0;
        m_Control->Walk(
            [&](void*, std::size_t size, bool used)
            {
                if (!used)
                    free += size;
            });
        return free;
    }

    int BlockCount() const
    {
        int count = 0;
        m_Control->Walk([&](void*, std::size_t, bool) { ++count; });
        return count;
    }

    std::unique_ptr<std::uint64_t[]> m_Memory;
    TlsfControl* m_Control = nullptr;
};
} // namespace

TEST(TlsfControlCreate, RefusesPoolsBelowTheMinimum)
{
    EXPECT_EQ(TlsfControl::MinimumPoolBytes(), 6576u);
    std::vector<std::uint64_t> memory(TlsfControl::MinimumPoolBytes() / 8);
    testing::internal::CaptureStdout();
    EXPECT_EQ(TlsfControl::Create(memory.data(), TlsfControl::MinimumPoolBytes() - 8), nullptr);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("tlsf_create: Pool size must be at least 6576 bytes."),
              std::string::npos)
        << printed;
    EXPECT_NE(TlsfControl::Create(memory.data(), TlsfControl::MinimumPoolBytes()), nullptr);
}

TEST_F(TlsfControlTest, NewPoolIsOneFreeBlock)
{
    EXPECT_EQ(BlockCount(), 1);
    EXPECT_TRUE(m_Control->Check());
}

TEST_F(TlsfControlTest, AllocationsAreAlignedSizedAndDisjoint)
{
    struct Case
    {
        std::size_t size;
        std::size_t align;
    };
    const Case cases[] = {{1, 8},    {17, 16},    {24, 8},      {255, 32},
                          {256, 64}, {1000, 128}, {3000, 4096}, {40, 8}};
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (const Case& c : cases)
    {
        char* pointer = static_cast<char*>(m_Control->AllocateAligned(c.size, c.align));
        ASSERT_NE(pointer, nullptr) << c.size;
        EXPECT_TRUE(IsAligned(pointer, c.align)) << c.size << " " << c.align;
        EXPECT_GE(TlsfControl::BlockSize(pointer), c.size);
        std::memset(pointer, 0x5c, c.size);
        for (auto& [other, size] : blocks)
            EXPECT_TRUE(pointer + c.size <= other || other + size <= pointer);
        blocks.emplace_back(pointer, c.size);
        EXPECT_TRUE(m_Control->Check());
    }
    for (auto& block : blocks)
        m_Control->Free(block.first);
    EXPECT_TRUE(m_Control->Check());
    EXPECT_EQ(BlockCount(), 1) << "freed neighbours must merge back into one block";
}

TEST_F(TlsfControlTest, RefusesWhatThePoolCannotHold)
{
    EXPECT_EQ(m_Control->Allocate(0), nullptr);
    EXPECT_EQ(m_Control->Allocate(kPoolBytes), nullptr);
    EXPECT_EQ(m_Control->Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(m_Control->AllocateAligned(SIZE_MAX - 100, 64), nullptr);
    EXPECT_TRUE(m_Control->Check());
}

TEST_F(TlsfControlTest, FreeMergesWithBothNeighbours)
{
    void* a = m_Control->Allocate(100);
    void* b = m_Control->Allocate(100);
    void* c = m_Control->Allocate(100);
    void* guard = m_Control->Allocate(100);
    std::size_t freeBefore = FreeBytes();
    m_Control->Free(a);
    m_Control->Free(c);
    int before = BlockCount();
    m_Control->Free(b);
    EXPECT_EQ(BlockCount(), before - 2);
    EXPECT_GT(FreeBytes(), freeBefore);
    EXPECT_TRUE(m_Control->Check());
    m_Control->Free(guard);
    EXPECT_EQ(BlockCount(), 1);
}

TEST_F(TlsfControlTest, ReallocateGrowsInPlaceIntoAFreeNeighbour)
{
    char* a = static_cast<char*>(m_Control->Allocate(64));
    std::memset(a, 7, 64);
    EXPECT_EQ(m_Control->Reallocate(a, 1000, 8), a);
    EXPECT_GE(TlsfControl::BlockSize(a), 1000u);
    EXPECT_EQ(a[63], 7);
    EXPECT_EQ(m_Control->Reallocate(a, 32, 8), a);
    EXPECT_TRUE(m_Control->Check());
}

TEST_F(TlsfControlTest, ReallocateMovesKeepingContentsAndAlignment)
{
    // The blocker takes the space right after the block, so growing must move it.
    char* a = static_cast<char*>(m_Control->Allocate(64));
    void* blocker = m_Control->Allocate(32);
    for (int i = 0; i < 64; ++i)
        a[i] = static_cast<char>(i);
    char* moved = static_cast<char*>(m_Control->Reallocate(a, 2000, 64));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    EXPECT_TRUE(IsAligned(moved, 64));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(moved[i], static_cast<char>(i));
    EXPECT_EQ(m_Control->Reallocate(moved, kPoolBytes, 64), nullptr);
    EXPECT_GE(TlsfControl::BlockSize(moved), 2000u) << "a failed reallocation keeps the block";
    m_Control->Free(moved);
    m_Control->Free(blocker);
    EXPECT_EQ(BlockCount(), 1);
}

TEST_F(TlsfControlTest, RandomWorkloadKeepsTheHeapConsistent)
{
    std::mt19937 random(1234);
    std::vector<std::pair<unsigned char*, std::size_t>> live;
    for (int step = 0; step < 4000; ++step)
    {
        if (live.empty() || random() % 3 != 0)
        {
            std::size_t size = 1 + random() % 700;
            std::size_t align = std::size_t(8) << (random() % 4);
            auto* pointer = static_cast<unsigned char*>(m_Control->AllocateAligned(size, align));
            if (pointer == nullptr)
                continue;
            ASSERT_TRUE(IsAligned(pointer, align));
            std::memset(pointer, static_cast<int>(size & 0xff), size);
            live.emplace_back(pointer, size);
        }
        else
        {
            std::size_t index = random() % live.size();
            auto [pointer, size] = live[index];
            for (std::size_t i = 0; i < size; ++i)
            {
                ASSERT_EQ(pointer[i], size & 0xff) << "block contents were overwritten";
            }
            m_Control->Free(pointer);
            live[index] = live.back();
            live.pop_back();
        }
        if (step % 100 == 0)
        {
            ASSERT_TRUE(m_Control->Check());
        }
    }
    for (auto& block : live)
        m_Control->Free(block.first);
    EXPECT_TRUE(m_Control->Check());
    EXPECT_EQ(BlockCount(), 1);
}
