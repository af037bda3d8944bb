#include "Runtime/Serialization/StreamReadSwapTransfer.h"

#include "tests/Runtime/Serialization/SerializationTestHelpers.h"
#include "tests/Runtime/Serialization/StreamTransferTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// MakeSampleRecord as written by a big-endian writer, built by hand.
const ByteVector kBigEndianRecordBytes = {
    0x07, 0x01, 0x00, 0x00,                         // m_Flag, m_Enabled, alignment
    0x01, 0x02, 0x03, 0x04,                         // m_Number
    0x00, 0x00, 0x00, 0x03, 'a',  'b',  'c',  0x00, // m_Name
    0x00, 0x00, 0x00, 0x02,                         // m_Values: count
    0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, // 1.0f, -2.0f
    0x05, 0x06, 0x00, 0x00,                         // m_Small, alignment
    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, // m_Big
    0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // m_Ratio
    0x00, 0x00, 0x00, 0x02,                         // m_Labels
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, //
    'x',  0x00, 0x00, 0x00,                         //
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, // m_Targets
    0xFF, 0xFF, 0xFF, 0xFC,                         // m_Owner
};
} // namespace

TEST(StreamReadSwapTransfer, ReadsDataOfTheOppositeByteOrder)
{
    TestRecord read;
    EXPECT_EQ(ReadFromBytes<StreamReadSwapTransfer>(kBigEndianRecordBytes, read),
              kBigEndianRecordBytes.size());
    const TestRecord expected = MakeSampleRecord();
    EXPECT_EQ(read.m_Number, expected.m_Number);
    EXPECT_STREQ(read.m_Name.c_str(), "abc");
    ASSERT_EQ(read.m_Values.size(), 2u);
    EXPECT_EQ(read.m_Values[1], -2.0f);
    EXPECT_EQ(read.m_Small, expected.m_Small);
    EXPECT_EQ(read.m_Big, expected.m_Big);
    EXPECT_EQ(read.m_Ratio, expected.m_Ratio);
    EXPECT_STREQ(read.m_Labels.at(2).c_str(), "x");
    EXPECT_EQ(read.m_Targets.at(0).m_InstanceID, 10);
    EXPECT_EQ(read.m_Owner.m_InstanceID, -4);
}

TEST(StreamReadSwapTransfer, ArrayCountStoredBigEndianReadsAsOne)
{
    struct Count
    {
        std::int32_t count = 0;
        static const char* TypeName() { return "Count"; }
        void Transfer(StreamReadSwapTransfer& transfer) { transfer.ReadArraySize(count); }
    } count;
    ReadFromBytes<StreamReadSwapTransfer>({0x00, 0x00, 0x00, 0x01}, count);
    EXPECT_EQ(count.count, 1);
}

TEST(StreamReadSwapTransfer, ReadFloatSwapsOneWord)
{
    struct OneFloat
    {
        float value = 0;
        static const char* TypeName() { return "OneFloat"; }
        void Transfer(StreamReadSwapTransfer& transfer) { value = transfer.ReadFloat(); }
    } value;
    ReadFromBytes<StreamReadSwapTransfer>({0x40, 0x49, 0x0F, 0xDB}, value);
    EXPECT_FLOAT_EQ(value.value, 3.14159265f);
}
