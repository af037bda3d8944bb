#include "Runtime/Storage/Files/GUID.h"

#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/Files/Hash128Text.h"

#include <gtest/gtest.h>

TEST(GUID, TextWritesEachWordLeastSignificantNibbleFirst)
{
    GUID guid;
    guid.data[0] = 0x12345678;
    guid.data[1] = 0x0000000F;
    guid.data[2] = 0xA0000000;
    guid.data[3] = 0xDEADBEEF;
    EXPECT_STREQ(GUIDText(guid).c_str(), "87654321f00000000000000afeebdaed");
}

TEST(GUID, NewIdentifiersAreRandomVersionFourUuids)
{
    GUID first;
    GUID second;
    NewGUID(first);
    NewGUID(second);
    EXPECT_FALSE(first.IsZero());
    EXPECT_FALSE(first == second);
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(first.data);
    EXPECT_EQ(bytes[6] >> 4, 4);
    EXPECT_EQ(bytes[8] >> 6, 2);
}

TEST(Hash128Text, BytesInOrderAsTwoDigits)
{
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 17);
    EXPECT_STREQ(Hash128Text(bytes).c_str(), "00112233445566778899aabbccddeeff");
    ZeroHash128(bytes);
    EXPECT_STREQ(Hash128Text(bytes).c_str(), "00000000000000000000000000000000");
}

TEST(GUID, TransfersAsFourWords)
{
    GUID guid;
    guid.data[0] = 1;
    guid.data[3] = 0x01020304;
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    guid.Transfer(transfer);
    ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[12], 4);
    EXPECT_EQ(bytes[15], 1);
}
