#include "Runtime/Serialization/StreamWriteTransfer.h"

#include "tests/Runtime/Serialization/SerializationTestHelpers.h"
#include "tests/Runtime/Serialization/StreamTransferTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// MakeSampleRecord as stored, little-endian, built by hand.
const ByteVector kSampleRecordBytes = {
    0x07, 0x01, 0x00, 0x00,                         // m_Flag, m_Enabled, alignment
    0x04, 0x03, 0x02, 0x01,                         // m_Number
    0x03, 0x00, 0x00, 0x00, 'a',  'b',  'c',  0x00, // m_Name: length, bytes, alignment
    0x02, 0x00, 0x00, 0x00,                         // m_Values: count
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, // 1.0f, -2.0f
    0x06, 0x05, 0x00, 0x00,                         // m_Small, alignment
    0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, // m_Big
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, // m_Ratio
    0x02, 0x00, 0x00, 0x00,                         // m_Labels: count, in key order
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 1 -> ""
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // 2 -> "x"
    'x',  0x00, 0x00, 0x00,                         //
    0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, // m_Targets: count, 10
    0xFC, 0xFF, 0xFF, 0xFF,                         // m_Owner: -4
};

struct AlignedBytes
{
    int byteCount;
    static const char* TypeName() { return "AlignedBytes"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < byteCount; ++i)
        {
            std::uint8_t byte = 0xAB;
            transfer.Transfer(byte, "byte");
        }
        transfer.Align();
    }
};

struct BytesAligned
{
    ByteVector bytes;
    static const char* TypeName() { return "BytesAligned"; }
    void Transfer(StreamWriteTransfer& transfer)
    {
        transfer.WriteBytesAligned(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }
};
} // namespace

TEST(StreamWriteTransfer, WritesTheDocumentedLayout)
{
    TestRecord record = MakeSampleRecord();
    EXPECT_EQ(WriteToBytes(record), kSampleRecordBytes);
}

TEST(StreamWriteTransfer, AlignPadsWithZerosToTheNextMultipleOfFour)
{
    const struct
    {
        int byteCount;
        std::size_t expectedSize;
    } cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}};
    for (const auto& c : cases)
    {
        AlignedBytes value{c.byteCount};
        const ByteVector bytes = WriteToBytes(value);
        ASSERT_EQ(bytes.size(), c.expectedSize) << c.byteCount;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], i < std::size_t(c.byteCount) ? 0xAB : 0) << c.byteCount;
    }
}

TEST(StreamWriteTransfer, EmptyTextIsFourZeroBytes)
{
    TextField value;
    EXPECT_EQ(WriteToBytes(value), ByteVector(4, 0));
}

TEST(StreamWriteTransfer, WriteBytesAlignedPadsAfterTheBytes)
{
    BytesAligned value{{1, 2, 3, 4, 5}};
    EXPECT_EQ(WriteToBytes(value), (ByteVector{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(StreamWriteTransfer, ValuesStraddlingBlockEdgesKeepTheirBytes)
{
    // 255 single bytes, then words that cross the 256-byte block edge of the memory writer.
    struct Straddling
    {
        static const char* TypeName() { return "Straddling"; }
        void Transfer(StreamWriteTransfer& transfer)
        {
            for (int i = 0; i < 255; ++i)
            {
                std::uint8_t byte = static_cast<std::uint8_t>(i);
                transfer.Transfer(byte, "byte");
            }
            std::uint32_t word = 0xA1B2C3D4;
            transfer.Transfer(word, "word");
            std::uint64_t wide = 0x0102030405060708;
            transfer.Transfer(wide, "wide");
        }
    } value;
    const ByteVector bytes = WriteToBytes(value);
    ASSERT_EQ(bytes.size(), 267u);
    EXPECT_EQ(bytes[254], 254);
    EXPECT_EQ((ByteVector(bytes.begin() + 255, bytes.begin() + 259)),
              (ByteVector{0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(bytes[259], 0x08);
    EXPECT_EQ(bytes[266], 0x01);
}

TEST(StreamWriteTransfer, ArrayOfManyBlocksIsWrittenWhole)
{
    FloatArrayField value;
    for (int i = 0; i < 1000; ++i)
        value.values.PushBack(static_cast<float>(i));
    const ByteVector bytes = WriteToBytes(value);
    ASSERT_EQ(bytes.size(), 4u + 4000u);
    float last = 0;
    std::memcpy(&last, bytes.data() + 4 + 999 * 4, 4);
    EXPECT_EQ(last, 999.0f);
}
