#include "Runtime/Serialization/StreamReadTransfer.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"
#include "tests/Runtime/Serialization/StreamTransferTestTypes.h"

#include <gtest/gtest.h>

namespace
{
void ExpectSampleRecord(const TestRecord& record)
{
    const TestRecord expected = MakeSampleRecord();
    EXPECT_EQ(record.m_Flag, expected.m_Flag);
    EXPECT_EQ(record.m_Enabled, expected.m_Enabled);
    EXPECT_EQ(record.m_Number, expected.m_Number);
    EXPECT_STREQ(record.m_Name.c_str(), "abc");
    ASSERT_EQ(record.m_Values.size(), 2u);
    EXPECT_EQ(record.m_Values[0], 1.0f);
    EXPECT_EQ(record.m_Values[1], -2.0f);
    EXPECT_EQ(record.m_Small, expected.m_Small);
    EXPECT_EQ(record.m_Big, expected.m_Big);
    EXPECT_EQ(record.m_Ratio, expected.m_Ratio);
    ASSERT_EQ(record.m_Labels.size(), 2u);
    EXPECT_STREQ(record.m_Labels.at(1).c_str(), "");
    EXPECT_STREQ(record.m_Labels.at(2).c_str(), "x");
    ASSERT_EQ(record.m_Targets.size(), 1u);
    EXPECT_EQ(record.m_Targets[0].m_InstanceID, 10);
    EXPECT_EQ(record.m_Owner.m_InstanceID, -4);
}

struct BytesField
{
    std::uint32_t length;
    bool skip;
    ByteVector read;
    std::uint32_t after = 0;
    static const char* TypeName() { return "BytesField"; }
    void Transfer(StreamReadTransfer& transfer)
    {
        read.assign(length, 0);
        transfer.ReadBytesAligned(length, skip ? nullptr : read.data());
        transfer.Transfer(after, "after");
    }
};
} // namespace

TEST(StreamReadTransfer, ReadsWhatTheWriterWrote)
{
    TestRecord record = MakeSampleRecord();
    const ByteVector bytes = WriteToBytes(record);
    TestRecord read;
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, read), bytes.size());
    ExpectSampleRecord(read);
}

TEST(StreamReadTransfer, ReadsAHandBuiltTextAndArray)
{
    TextField text;
    const ByteVector textBytes = {0x05, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0};
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(textBytes, text), 12u);
    EXPECT_STREQ(text.text.c_str(), "hello");

    FloatArrayField floats;
    const ByteVector floatBytes = {0x01, 0, 0, 0, 0x00, 0x00, 0x40, 0x40};
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(floatBytes, floats), 8u);
    ASSERT_EQ(floats.values.size(), 1u);
    EXPECT_EQ(floats.values[0], 3.0f);
}

TEST(StreamReadTransfer, StoredBoolOtherThanZeroReadsTrue)
{
    struct Flag
    {
        bool value = false;
        static const char* TypeName() { return "Flag"; }
        void Transfer(StreamReadTransfer& transfer) { transfer.TransferBasicData(value); }
    } flag;
    ReadFromBytes<StreamReadTransfer>({0x02}, flag);
    EXPECT_TRUE(flag.value);
}

TEST(StreamReadTransfer, ReadBytesAlignedSkipsOrCopiesAndAlignsOnlyWhenNotEmpty)
{
    const ByteVector bytes = {1, 2, 3, 0, 9, 0, 0, 0};
    BytesField copied{3, false, {}};
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, copied), 8u);
    EXPECT_EQ(copied.read, (ByteVector{1, 2, 3}));
    EXPECT_EQ(copied.after, 9u);

    BytesField skipped{3, true, {}};
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, skipped), 8u);
    EXPECT_EQ(skipped.after, 9u);

    BytesField empty{0, false, {}};
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>({7, 0, 0, 0}, empty), 4u);
    EXPECT_EQ(empty.after, 7u);
}

TEST(StreamReadTransfer, TruncatedDataReadsAsZerosLogsOnceAndEndsShort)
{
    TestRecord record = MakeSampleRecord();
    ByteVector bytes = WriteToBytes(record);
    bytes.resize(30);
    ScopedLogCapture capture;
    TestRecord read;
    read.m_Big = 99;
    const std::uint64_t end = ReadFromBytes<StreamReadTransfer>(bytes, read);
    EXPECT_LT(end, 30u + 1);
    EXPECT_EQ(read.m_Number, 0x01020304);
    EXPECT_EQ(read.m_Big, 0);
    EXPECT_TRUE(read.m_Labels.empty());
    // The first failing read is past both the object and the data: two messages, then none.
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Contains("'MemoryStream' is corrupted!"));
}

TEST(StreamReadTransfer, CountsThatCannotFitAreRefusedBeforeAnythingIsAllocated)
{
    const struct
    {
        const char* what;
        ByteVector bytes;
    } cases[] = {
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"negative count", {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"count beyond the rest", {0x05, 0, 0, 0, 0, 0, 0x80, 0x3F}},
    };
    for (const auto& c : cases)
    {
        ScopedLogCapture capture;
        FloatArrayField floats;
        ReadFromBytes<StreamReadTransfer>(c.bytes, floats);
        EXPECT_TRUE(floats.values.empty()) << c.what;
        // Past the object and the data alike: the one failing range test logs twice.
        EXPECT_EQ(capture.Count(), 2u) << c.what;

        TextField text;
        ReadFromBytes<StreamReadTransfer>(c.bytes, text);
        EXPECT_TRUE(text.text.empty()) << c.what;
    }
}
