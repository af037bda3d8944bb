#include "Runtime/Core/Memory/BatchAllocation.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace
{
bool IsAligned(const void* pointer, std::size_t align)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % align == 0;
}

TEST(BatchAllocationTest, EntriesAreLaidOutAlignedOneAfterAnother)
{
    char* bytes = nullptr;
    double* values = nullptr;
    std::uint16_t* shorts = nullptr;
    BatchAllocation batch;
    EXPECT_EQ(batch.BlockAlignment(), 4u);
    EXPECT_EQ(batch.Add(bytes, 3), 0);
    EXPECT_EQ(batch.Add(values, 2, 32), 1);
    batch.AlignTo64();
    EXPECT_EQ(batch.Add(shorts, 5), 2);
    // 3 bytes, raised to 32 for 16 bytes of doubles (48), raised to 64, then 10 bytes.
    EXPECT_EQ(batch.TotalSize(), 74u);
    EXPECT_EQ(batch.BlockAlignment(), 64u);

    void* block = batch.Commit(kMemDefault);
    ASSERT_NE(block, nullptr);
    auto* base = static_cast<unsigned char*>(block);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(bytes), base);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(values), base + 32);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(shorts), base + 64);
    EXPECT_TRUE(IsAligned(block, 64));
    values[1] = 2.5;
    shorts[4] = 7;
    LabelFree(block, kMemDefault);
}

TEST(BatchAllocationTest, AChildEntryFillsAPointerInsideItsParentsArray)
{
    struct Node
    {
        int count;
        float* weights;
    };
    Node* node = nullptr;
    BatchAllocation batch;
    const int parent = batch.Add(node, 1);
    batch.Add(reinterpret_cast<void*>(offsetof(Node, weights)), parent, sizeof(float), 8, 16);

    void* block = batch.Commit(kMemDefault);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<void*>(node), block);
    ASSERT_NE(node->weights, nullptr);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(node->weights),
              static_cast<unsigned char*>(block) + 16);
    node->weights[7] = 1.0f;
    LabelFree(block, kMemDefault);
}

TEST(BatchAllocationTest, RefusedEntriesMakeTheCommitFail)
{
    const struct
    {
        const char* what;
        std::size_t elementSize, count, alignment;
        int parent;
    } cases[] = {
        {"size overflow", SIZE_MAX / 2, 3, 16, -1},
        {"alignment not a power of two", 4, 4, 24, -1},
        {"unknown parent", 4, 4, 16, 5},
    };
    for (const auto& c : cases)
    {
        void* destination = nullptr;
        BatchAllocation batch;
        EXPECT_EQ(batch.Add(&destination, c.parent, c.elementSize, c.count, c.alignment), -1)
            << c.what;
        EXPECT_EQ(batch.Commit(kMemDefault), nullptr) << c.what;
        EXPECT_EQ(destination, nullptr);
    }

    BatchAllocation full;
    void* pointers[BatchAllocation::kMaxEntries + 1] = {};
    for (void*& pointer : pointers)
        full.Add(&pointer, -1, 1, 1, 4);
    EXPECT_EQ(full.EntryCount(), BatchAllocation::kMaxEntries);
    EXPECT_EQ(full.Commit(kMemDefault), nullptr);
}
} // namespace
