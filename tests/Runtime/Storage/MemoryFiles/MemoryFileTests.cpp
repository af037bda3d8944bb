#include "Runtime/Storage/MemoryFiles/MemoryFile.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"

#include <gtest/gtest.h>

TEST(MemoryFile, SeekFromEndCountsBackAndPastEndFails)
{
    MemoryFile file(kMemFile, nullptr, kFileOpenReadWrite);
    std::uint64_t written = 0;
    ASSERT_TRUE(file.Write(10, "0123456789", &written));
    EXPECT_EQ(written, 10u);

    struct Case
    {
        std::int64_t offset;
        SeekOrigin origin;
        bool succeeds;
        std::uint64_t position;
    };
    for (const Case& test :
         {Case{4, kSeekEnd, true, 6}, Case{11, kSeekBegin, false, 6},
          Case{-2, kSeekCurrent, true, 4}, Case{-5, kSeekCurrent, false, 4},
          Case{10, kSeekBegin, true, 10}, Case{INT64_MAX, kSeekCurrent, false, 10},
          Case{INT64_MIN, kSeekEnd, false, 10}})
    {
        EXPECT_EQ(file.Seek(test.offset, test.origin), test.succeeds) << test.offset;
        EXPECT_EQ(file.Position(), test.position) << test.offset;
    }
}

TEST(MemoryFile, ModeDecidesWhatIsAllowed)
{
    auto* data = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
    data->Write(0, 5, "hello");
    {
        MemoryFile reader(kMemFile, data, kFileOpenRead);
        std::uint64_t count = 0;
        EXPECT_FALSE(reader.Write(1, "x", &count));
        EXPECT_FALSE(reader.SetLength(0));
        char buffer[8] = {};
        EXPECT_TRUE(reader.ReadAt(1, 8, buffer, &count));
        EXPECT_EQ(count, 4u);
        EXPECT_STREQ(buffer, "ello");
        EXPECT_TRUE(reader.ReadAt(5, 1, buffer, &count));
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(data->RefCount(), 2);
    }
    {
        MemoryFile writer(kMemFile, data, kFileOpenWrite);
        char buffer[1];
        std::uint64_t count = 0;
        EXPECT_FALSE(writer.Read(1, buffer, &count));
        EXPECT_TRUE(writer.Close());
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_FALSE(writer.Write(1, "x", &count));
        EXPECT_EQ(writer.Length(), 0u);
    }
    EXPECT_EQ(data->RefCount(), 1);
    data->Release();
}
