#include "Runtime/Serialization/Blob/BlobWriteTransfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A 12-byte pointee and a 24-byte root holding one pointer to it:
//   root: int32 a, int32 b, pointer (8), int32 c, 4 bytes of padding.
struct Child
{
    std::int32_t x, y, z;
};

struct Root
{
    std::int32_t a, b;
    const Child* child;
    std::int32_t c;
};

void WriteChild(BlobWriteTransfer& transfer, const Child& child)
{
    const bool pushed = transfer.IsTopLevel();
    if (pushed)
        transfer.PushBlock(sizeof(Child), &child, 8);
    transfer.AlignCursor(7);
    transfer.TransferBasicData(child.x);
    transfer.TransferBasicData(child.y);
    transfer.TransferBasicData(child.z);
    if (pushed)
        transfer.PopBlock();
}

void WritePointerTo(BlobWriteTransfer& transfer, const Child* child,
                    BlobPointerRecord* record = nullptr)
{
    BlobPointerRecord local{};
    BlobPointerRecord& used = record ? *record : local;
    transfer.WriteOffsetPtr(child != nullptr, &used, 8);
    if (child != nullptr)
        WriteChild(transfer, *child);
    transfer.FoldDuplicate(used, 8);
}

void WriteRoot(BlobWriteTransfer& transfer, const Root& root, std::uint64_t rootSize = 24)
{
    transfer.PushBlock(rootSize, &root, 16);
    transfer.AlignCursor(15);
    transfer.TransferBasicData(root.a);
    transfer.TransferBasicData(root.b);
    WritePointerTo(transfer, root.child);
    transfer.TransferBasicData(root.c);
    transfer.PopBlock();
}

template <class T>
T ReadAt(const dynamic_array<std::uint8_t>& output, std::size_t position)
{
    T value;
    std::memcpy(&value, output.data() + position, sizeof(T));
    return value;
}

TEST(BlobWriteTransfer, PointeeFollowsItsPointerAndIsReachedByItsOffset)
{
    const Child child{7, 8, 9};
    const Root root{1, 2, &child, 3};
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, 0, -2);
    ASSERT_TRUE(transfer.Uses64BitPointers());
    WriteRoot(transfer, root);

    ASSERT_EQ(output.size(), 36u);
    EXPECT_EQ(transfer.BlockDepth(), 0u);
    EXPECT_FALSE(transfer.HasFailed());
    EXPECT_EQ(ReadAt<std::int32_t>(output, 0), 1);
    EXPECT_EQ(ReadAt<std::int32_t>(output, 4), 2);
    const auto offset = ReadAt<std::uint64_t>(output, 8);
    EXPECT_EQ(offset, 24u - 8u);
    EXPECT_EQ(ReadAt<std::int32_t>(output, 16), 3);
    EXPECT_EQ(ReadAt<std::int32_t>(output, 20), 0); // padding stays zero
    // Used in place: the pointee is at the pointer's position plus its offset.
    EXPECT_EQ(ReadAt<std::int32_t>(output, 8 + offset), 7);
    EXPECT_EQ(ReadAt<std::int32_t>(output, 8 + offset + 8), 9);
}

TEST(BlobWriteTransfer, NullPointerWritesZeroAndAddsNothing)
{
    const Root root{1, 2, nullptr, 3};
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, 0, -2);
    transfer.PushBlock(24, &root, 16);
    transfer.AdvanceCursor(8);
    BlobPointerRecord record{};
    transfer.WriteOffsetPtr(false, &record, 8);
    EXPECT_FALSE(transfer.IsTopLevel());
    EXPECT_EQ(transfer.Cursor(), 16u);
    EXPECT_EQ(output.size(), 24u);
    EXPECT_EQ(ReadAt<std::uint64_t>(output, 8), 0u);
    EXPECT_EQ(record.pointerPosition, kBlobNullPointerRecord);
    EXPECT_EQ(record.targetOffset, kBlobNullPointerRecord);
    EXPECT_EQ(record.outputSizeBeforeTarget, kBlobNullPointerRecord);
}

TEST(BlobWriteTransfer, PointerWidthFollowsTheTargetPlatform)
{
    struct Case
    {
        std::int32_t platform;
        std::uint64_t width;
    };
    for (const Case& check :
         {Case{-2, 8}, Case{19, 8}, Case{24, 8}, Case{25, 8}, Case{9, 4}, Case{13, 4}})
    {
        SCOPED_TRACE(check.platform);
        dynamic_array<std::uint8_t> output;
        BlobWriteTransfer transfer(output, 0, check.platform);
        transfer.PushBlock(16, nullptr, 16);
        transfer.WriteOffsetPtr(true, nullptr, 4);
        EXPECT_EQ(transfer.Cursor(), check.width);
        EXPECT_TRUE(transfer.IsTopLevel());
        // The target is the output's end: 16 bytes past the pointer at position 0.
        if (check.width == 4)
            EXPECT_EQ(ReadAt<std::uint32_t>(output, 0), 16u);
        else
            EXPECT_EQ(ReadAt<std::uint64_t>(output, 0), 16u);
    }
}

TEST(BlobWriteTransfer, SwappedTargetsReverseValuesAndPointers)
{
    const Child child{0x01020304, 0, 0};
    const Root root{0x11223344, 0, &child, 0};
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, kTransferSwapEndianess, -2);
    WriteRoot(transfer, root);
    ASSERT_EQ(output.size(), 36u);
    const std::uint8_t expectedA[] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(std::memcmp(output.data(), expectedA, 4), 0);
    const std::uint8_t expectedPointer[] = {0, 0, 0, 0, 0, 0, 0, 16};
    EXPECT_EQ(std::memcmp(output.data() + 8, expectedPointer, 8), 0);
    const std::uint8_t expectedX[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(std::memcmp(output.data() + 24, expectedX, 4), 0);
}

TEST(BlobWriteTransfer, BlocksStartAlignedAndGapsAreZero)
{
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, 0, -2);
    transfer.PushBlock(5, nullptr, 1);
    const std::uint8_t filler = 0xFF;
    for (int i = 0; i < 5; ++i)
        transfer.TransferBasicData(filler);
    transfer.PushBlock(4, nullptr, 16);
    transfer.TransferBasicData(std::int32_t(-1));
    transfer.PopBlock();
    transfer.PopBlock();
    ASSERT_EQ(output.size(), 20u);
    for (std::size_t i = 5; i < 16; ++i)
        EXPECT_EQ(output[i], 0) << i;
    EXPECT_EQ(ReadAt<std::int32_t>(output, 16), -1);
}

TEST(BlobWriteTransfer, AlignCursorCountsFromTheBlockOffset)
{
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, 0, -2);
    transfer.PushBlock(4, nullptr, 1);
    transfer.PushBlock(32, nullptr, 4); // starts at 4
    transfer.AlignCursor(7);
    EXPECT_EQ(transfer.Cursor(), 4u);
    transfer.AlignCursor(7);
    EXPECT_EQ(transfer.Cursor(), 4u);
    transfer.AdvanceCursor(1);
    transfer.AlignCursor(15);
    EXPECT_EQ(transfer.Cursor(), 12u);
}

TEST(BlobWriteTransfer, FoldingPointsAtAnEarlierEqualCopy)
{
    const Child same{5, 6, 7};
    for (bool fold : {false, true})
    {
        SCOPED_TRACE(fold ? "folding" : "not folding");
        dynamic_array<std::uint8_t> output;
        BlobWriteTransfer transfer(output, 0, -2);
        transfer.SetFoldDuplicates(fold);
        transfer.PushBlock(16, nullptr, 16);
        BlobPointerRecord first{}, second{};
        WritePointerTo(transfer, &same, &first);
        WritePointerTo(transfer, &same, &second);
        transfer.PopBlock();

        EXPECT_EQ(ReadAt<std::uint64_t>(output, 0), 16u);
        if (fold)
        {
            // The second copy is dropped and its pointer aims at the first one.
            EXPECT_EQ(output.size(), 28u);
            EXPECT_EQ(ReadAt<std::uint64_t>(output, 8), 16u - 8u);
        }
        else
        {
            EXPECT_EQ(output.size(), 44u);
            EXPECT_EQ(ReadAt<std::uint64_t>(output, 8), 32u - 8u);
        }
    }
}

TEST(BlobWriteTransfer, FoldingKeepsACopyWithoutAnEqualEarlierOne)
{
    const Child one{1, 2, 3};
    const Child other{4, 5, 6};
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, 0, -2);
    transfer.SetFoldDuplicates(true);
    transfer.PushBlock(16, nullptr, 16);
    WritePointerTo(transfer, &one);
    WritePointerTo(transfer, &other);
    transfer.PopBlock();
    EXPECT_EQ(output.size(), 44u);
    EXPECT_EQ(ReadAt<std::int32_t>(output, 32), 4);
}

TEST(BlobWriteTransfer, WritesOutsideTheTopBlockAreDropped)
{
    dynamic_array<std::uint8_t> output;
    BlobWriteTransfer transfer(output, 0, -2);
    transfer.TransferBasicData(std::int32_t(1)); // no block yet
    EXPECT_TRUE(transfer.HasFailed());
    EXPECT_EQ(output.size(), 0u);

    BlobWriteTransfer sized(output, 0, -2);
    sized.PushBlock(6, nullptr, 16);
    sized.TransferBasicData(std::int32_t(0x01010101));
    sized.TransferBasicData(std::int32_t(0x02020202)); // would pass the block's end
    sized.WriteOffsetPtr(true, nullptr, 8);
    EXPECT_TRUE(sized.HasFailed());
    ASSERT_EQ(output.size(), 6u);
    EXPECT_EQ(output[4], 0);
    EXPECT_EQ(output[5], 0);
}
} // namespace
