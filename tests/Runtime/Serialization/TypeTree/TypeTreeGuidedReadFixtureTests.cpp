#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/CommonString.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTestBytes.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTransferTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>

// Stored trees and object data written byte by byte, read into a class whose layout has moved
// on: a renamed field, a changed type, a dropped field and a new one.
namespace
{
constexpr std::uint32_t kCommon = kCommonStringBit;

// The running layout. m_Velocity was stored as "m_Speed"; m_Spin was an int; m_Missing is new;
// the stored "m_Extra" is gone.
struct Ball
{
    std::int32_t velocity = -1;
    float spin = -1;
    basic_string tag;
    std::int32_t missing = 7;
    std::uint8_t last = 0;

    static const char* TypeName() { return "Ball"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(velocity, "m_Velocity");
        transfer.Transfer(spin, "m_Spin");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(missing, "m_Missing");
        transfer.Transfer(last, "m_Last");
    }
};

// Blob form, format version 17: Base(Ball) { m_Extra float; m_Speed int; m_Spin int;
// m_Tag string; m_Last UInt8 }.
TypeTreeTestBytes StoredBallTree(bool bigEndian)
{
    const char pool[] = "Ball\0m_Extra\0m_Speed\0m_Spin\0m_Tag\0m_Last";
    TypeTreeTestBytes bytes(bigEndian);
    bytes.U32(9).U32(sizeof(pool));
    bytes.BlobNode(1, 0, 0, 0, kCommon | CommonString::kBase, -1, 0, 0x8000);
    bytes.BlobNode(1, 1, 0, kCommon | CommonString::kFloat, 5, 4, 1, 0);
    bytes.BlobNode(1, 1, 0, kCommon | CommonString::kInt, 13, 4, 2, 0);
    bytes.BlobNode(1, 1, 0, kCommon | CommonString::kInt, 21, 4, 3, 0);
    bytes.BlobNode(1, 1, 0, kCommon | CommonString::kString, 28, -1, 4, 0x8000);
    bytes.BlobNode(1, 2, 1, kCommon | CommonString::kArray, kCommon | CommonString::kArray, -1, 5,
                   0x4001);
    bytes.BlobNode(1, 3, 0, kCommon | CommonString::kInt, kCommon | CommonString::kSize, 4, 6, 1);
    bytes.BlobNode(1, 3, 0, kCommon | CommonString::kChar, kCommon | CommonString::kData, 1, 7, 1);
    bytes.BlobNode(1, 1, 0, kCommon | CommonString::kUInt8, 34, 1, 8, 0);
    bytes.Raw(pool, sizeof(pool));
    return bytes;
}

// m_Extra 9.5, m_Speed 11, m_Spin 3, m_Tag "abc" (padded to 4), m_Last 200.
TypeTreeTestBytes StoredBallData(bool bigEndian)
{
    std::uint32_t extraBits = 0;
    const float extra = 9.5f;
    std::memcpy(&extraBits, &extra, sizeof(extraBits));
    TypeTreeTestBytes bytes(bigEndian);
    bytes.U32(extraBits).I32(11).I32(3).I32(3).Raw("abc", 3).U8(0).U8(200);
    return bytes;
}

dynamic_array<std::uint8_t> ToArray(const TypeTreeTestBytes& bytes)
{
    dynamic_array<std::uint8_t> array;
    for (std::uint8_t byte : bytes.Bytes())
        array.PushBack(byte);
    return array;
}

struct ByteOrderCase
{
    const char* label;
    bool storedBigEndian;
};

class TypeTreeGuidedReadFixture : public testing::TestWithParam<ByteOrderCase>
{
protected:
    void SetUp() override
    {
        RegisterBuiltinConverters();
        RegisterRenamedField("Ball", "m_Speed", "m_Velocity");
    }

    // The machine is little-endian: big-endian fixtures are the swapped ones.
    bool Swapped() const { return GetParam().storedBigEndian; }

    TypeTree ReadStoredTree() const
    {
        const TypeTreeTestBytes bytes = StoredBallTree(Swapped());
        const std::uint8_t* cursor = bytes.Begin();
        TypeTree tree;
        EXPECT_TRUE(ReadTypeTree(tree, cursor, bytes.End(), 17, Swapped()));
        EXPECT_EQ(cursor, bytes.End());
        return tree;
    }

    TransferFlags ReadFlags() const { return Swapped() ? kTransferSwapEndianess : 0; }
};

TEST_P(TypeTreeGuidedReadFixture, ReadsOlderDataFieldByField)
{
    const TypeTree tree = ReadStoredTree();
    dynamic_array<std::uint8_t> data = ToArray(StoredBallData(Swapped()));

    Ball ball;
    ScopedLogCapture capture;
    SafeRead(tree, data, ball, ReadFlags());
    EXPECT_EQ(ball.velocity, 11);          // found under its former name
    EXPECT_EQ(ball.spin, 3.0f);            // stored int converted to float
    EXPECT_STREQ(ball.tag.c_str(), "abc"); // after skipping the dropped m_Extra
    EXPECT_EQ(ball.missing, 7);            // absent: keeps its value
    EXPECT_EQ(ball.last, 200);             // past the string's alignment
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_P(TypeTreeGuidedReadFixture, DataCutShortReadsWhatIsThereAndReportsTheRest)
{
    const TypeTree tree = ReadStoredTree();
    dynamic_array<std::uint8_t> data = ToArray(StoredBallData(Swapped()));
    data.Resize(10); // inside m_Spin

    Ball ball;
    ScopedLogCapture capture;
    SafeRead(tree, data, ball, ReadFlags());
    EXPECT_EQ(ball.velocity, 11);
    EXPECT_EQ(ball.spin, 0.0f);
    EXPECT_STREQ(ball.tag.c_str(), "");
    EXPECT_EQ(ball.last, 0);
    EXPECT_GE(capture.Count(), 1u);
}

// The object ends inside m_Spin but the buffer goes on (the next object's bytes): the value
// that crosses the end is not taken from beyond it.
TEST_P(TypeTreeGuidedReadFixture, ValueCrossingTheObjectEndIsNotReadFromTheNextBytes)
{
    const TypeTree tree = ReadStoredTree();
    dynamic_array<std::uint8_t> data = ToArray(StoredBallData(Swapped()));
    const std::uint64_t objectSize = 10;

    Ball ball;
    ScopedLogCapture capture;
    MemoryCacheReader cacher(data);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, objectSize, ReadFlags(), kMemDefault)
        .InitRead(cacher, 0, objectSize);
    transfer.Transfer(ball, "Base");
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(ball.velocity, 11);
    EXPECT_EQ(ball.spin, 0.0f);
    EXPECT_TRUE(capture.Contains("is corrupted!"));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, TypeTreeGuidedReadFixture,
                         testing::Values(ByteOrderCase{"Native", false},
                                         ByteOrderCase{"Swapped", true}),
                         [](const testing::TestParamInfo<ByteOrderCase>& info)
                         { return info.param.label; });
struct Values
{
    dynamic_array<std::int32_t> values;

    static const char* TypeName() { return "Values"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "m_Values");
    }
};

// A damaged tree whose array has a "size" but no element node: the stored count is still
// checked against the object's bytes before anything is allocated for it.
TEST(TypeTreeGuidedReadFixtureDamaged, ArrayWithoutElementNodeRefusesACountPastTheData)
{
    const char pool[] = "Values\0m_Values";
    TypeTreeTestBytes treeBytes;
    treeBytes.U32(4).U32(sizeof(pool));
    treeBytes.BlobNode(1, 0, 0, 0, kCommon | CommonString::kBase, -1, 0, 0x8000);
    treeBytes.BlobNode(1, 1, 0, kCommon | CommonString::kVector, 7, -1, 1, 0);
    treeBytes.BlobNode(1, 2, 1, kCommon | CommonString::kArray, kCommon | CommonString::kArray, -1,
                       2, 0);
    treeBytes.BlobNode(1, 3, 0, kCommon | CommonString::kInt, kCommon | CommonString::kSize, 4, 3,
                       0);
    treeBytes.Raw(pool, sizeof(pool));
    const std::uint8_t* cursor = treeBytes.Begin();
    TypeTree tree;
    ASSERT_TRUE(ReadTypeTree(tree, cursor, treeBytes.End(), 17, false));

    TypeTreeTestBytes stored;
    stored.I32(0x3fffffff).I32(1);
    dynamic_array<std::uint8_t> data = ToArray(stored);
    Values read;
    ScopedLogCapture capture;
    SafeRead(tree, data, read);
    EXPECT_EQ(read.values.size(), 0u);
    EXPECT_TRUE(capture.Contains("is corrupted!"));
}
} // namespace
