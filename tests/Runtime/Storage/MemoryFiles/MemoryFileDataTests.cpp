#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"
#include "Runtime/Storage/MemoryFiles/SingleBlockMemoryFileData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<std::uint8_t> ReadAll(MemoryFileData& data)
{
    std::vector<std::uint8_t> bytes(data.Length());
    EXPECT_EQ(data.Read(0, bytes.size(), bytes.data()), bytes.size());
    return bytes;
}
} // namespace

TEST(MultiBlocksMemoryFileData, SparseWriteReadsZerosBeforeIt)
{
    auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
    const std::uint8_t bytes[3] = {7, 8, 9};
    EXPECT_EQ(data->Write(100000, 3, bytes), 3u);
    EXPECT_EQ(data->Length(), 100003u);
    const std::vector<std::uint8_t> all = ReadAll(*data);
    for (std::size_t i = 0; i < 100000; ++i)
        ASSERT_EQ(all[i], 0) << i;
    EXPECT_EQ(all[100002], 9);
    data->Release();
}

TEST(MultiBlocksMemoryFileData, WritesAcrossBlocksAndShrinks)
{
    auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
    std::vector<std::uint8_t> bytes(20000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(data->Write(0, bytes.size(), bytes.data()), bytes.size());
    EXPECT_EQ(ReadAll(*data), bytes);

    data->SetLength(100);
    EXPECT_EQ(data->Length(), 100u);
    EXPECT_EQ(ReadAll(*data), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100));

    // Growing again shows zeros, not the bytes that were cut off.
    data->SetLength(200);
    const std::vector<std::uint8_t> grown = ReadAll(*data);
    EXPECT_EQ(grown[150], 0);
    data->Release();
}

TEST(MultiBlocksMemoryFileData, CloneIsIndependentAndContiguousViewMatches)
{
    auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 16);
    const char text[] = "a text longer than one block";
    data->Write(0, sizeof(text), text);
    MemoryFileData* copy = data->Clone();
    data->Write(0, 1, "X");
    EXPECT_EQ(ReadAll(*copy)[0], 'a');

    void* content = nullptr;
    ASSERT_TRUE(copy->LockContiguous(&content));
    EXPECT_STREQ(static_cast<const char*>(content), text);
    copy->UnlockContiguous(content);
    copy->Release();
    data->Release();
}

TEST(MultiBlocksMemoryFileData, WritesFarPastAnySensibleSizeAreRefused)
{
    auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
    for (const std::uint64_t position : {UINT64_MAX - 1, std::uint64_t(1) << 50})
        EXPECT_EQ(data->Write(position, 4, "abcd"), 0u) << position;
    EXPECT_EQ(data->Length(), 0u);
    data->SetLength(std::uint64_t(1) << 50);
    EXPECT_EQ(data->Length(), 0u);
    data->Release();
}

TEST(SingleBlockMemoryFileData, WrappedBlockCannotGrow)
{
    struct Case
    {
        std::uint64_t position;
        std::uint64_t expectedWritten;
    };
    for (const Case& test : {Case{95, 5}, Case{100, 0}, Case{0, 10}})
    {
        std::vector<std::uint8_t> memory(100, 1);
        auto* data =
            MemoryFileData::Create<SingleBlockMemoryFileData>(kMemFile, memory.data(), 100, false);
        const std::uint8_t bytes[10] = {};
        EXPECT_EQ(data->Write(test.position, 10, bytes), test.expectedWritten) << test.position;
        EXPECT_EQ(data->Length(), 100u);
        data->Release();
    }
}

TEST(SingleBlockMemoryFileData, OwnedBlockGrowsAndSetLengthCopiesWrappedMemory)
{
    auto* data = MemoryFileData::Create<SingleBlockMemoryFileData>(kMemFile, nullptr, 4, false);
    EXPECT_EQ(data->Length(), 0u);
    EXPECT_EQ(data->Write(2, 3, "xyz"), 3u);
    EXPECT_EQ(ReadAll(*data), (std::vector<std::uint8_t>{0, 0, 'x', 'y', 'z'}));
    data->Release();

    char memory[4] = {'a', 'b', 'c', 'd'};
    auto* wrapped = MemoryFileData::Create<SingleBlockMemoryFileData>(kMemFile, memory, 4, false);
    wrapped->SetLength(8);
    EXPECT_EQ(wrapped->Write(6, 2, "ef"), 2u);
    EXPECT_EQ(memory[0], 'a');
    EXPECT_EQ(ReadAll(*wrapped)[7], 'f');
    wrapped->Release();
}

TEST(SingleBlockMemoryFileData, TakesOwnershipOfGivenMemory)
{
    void* memory = VELTA_MALLOC(kMemFile, 8);
    auto* data = MemoryFileData::Create<SingleBlockMemoryFileData>(kMemFile, memory, 8, true);
    EXPECT_EQ(data->Write(4, 8, "12345678"), 8u);
    EXPECT_EQ(data->Length(), 12u);
    data->Release();
}
