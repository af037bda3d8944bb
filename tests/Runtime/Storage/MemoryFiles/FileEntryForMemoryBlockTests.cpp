#include "Runtime/Storage/MemoryFiles/FileEntryForMemoryBlock.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileEntryForMemoryBlock, ReadsTheBlockThroughAnAccessorAndFreesEverythingOnClose)
{
    char bytes[] = "block contents";
    FileEntry entry = FileEntryForMemoryBlock(kMemFile, kFileOpenRead, bytes, 14, false);
    EXPECT_EQ(entry.Handler(), nullptr);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(entry, kFileOpenRead, 0));
    EXPECT_EQ(accessor.Size(), 14u);
    ASSERT_TRUE(accessor.Seek(8, kSeekBegin));
    char buffer[16] = {};
    std::uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(sizeof(buffer), buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "ntents");
    std::uint64_t written = 0;
    EXPECT_FALSE(accessor.Write(1, "x", &written));
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(accessor.Entry().AccessorHandler(), nullptr);
    EXPECT_EQ(accessor.Size(), 0u);
}

TEST(FileEntryForMemoryBlock, OwnedBlockInWriteMode)
{
    void* bytes = VELTA_MALLOC(kMemFile, 4);
    FileEntry entry = FileEntryForMemoryBlock(kMemFile, kFileOpenReadWrite, bytes, 4, true);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(entry, kFileOpenReadWrite, 0));
    std::uint64_t written = 0;
    EXPECT_TRUE(accessor.WriteAt(2, 6, "grown!", &written));
    EXPECT_EQ(accessor.Size(), 8u);
    // The destructor closes the accessor, which frees the adapter, file, store and block.
}
