#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
struct Event
{
    std::int32_t m_Count = 0;
    std::uint32_t m_Mask = 0;
    float m_Ratio = 0.0f;
    double m_Precise = 0.0;
    bool m_Enabled = false;
    std::uint8_t m_Flag = 0;
    std::int64_t m_Big = 0;
    std::uint64_t m_Hash = 0;
    basic_string m_Name;
    Vector2f m_Position;
    dynamic_array<std::int16_t> m_Values;

    static const char* TypeName() { return "Event"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(m_Count, "count");
        transfer.Transfer(m_Mask, "mask");
        transfer.Transfer(m_Ratio, "ratio");
        transfer.Transfer(m_Precise, "precise");
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Transfer(m_Flag, "flag", kMetaJsonByteAsBool);
        transfer.Transfer(m_Big, "big");
        transfer.Transfer(m_Hash, "hash", kMetaJsonHexadecimal64);
        transfer.Transfer(m_Name, "name");
        transfer.Transfer(m_Position, "position");
        transfer.Transfer(m_Values, "values");
    }
};

Event SampleEvent()
{
    Event event;
    event.m_Count = -3;
    event.m_Mask = 4000000000u;
    event.m_Ratio = 0.1f;
    // Its shortest text reads back as another double unless it is parsed at full precision.
    event.m_Precise = 2e-23;
    event.m_Enabled = true;
    event.m_Flag = 5;
    event.m_Big = -9000000000LL;
    event.m_Hash = 0x0123456789abcdefULL;
    event.m_Name = "a \"b\"";
    event.m_Position = Vector2f(0, 2);
    event.m_Values.PushBack(7);
    event.m_Values.PushBack(-8);
    return event;
}

template <class T>
std::string WriteRoot(T& value, TransferFlags options = 0, int outputFlags = 0)
{
    JsonWriteTransfer transfer(options);
    value.Transfer(transfer);
    basic_string text("old contents");
    transfer.OutputToString(text, outputFlags);
    return std::string(text.c_str(), text.size());
}
} // namespace

TEST(JsonWriteTransfer, CompactTextInTransferOrder)
{
    Event event = SampleEvent();
    EXPECT_EQ(WriteRoot(event),
              R"({"serializedVersion":"2","count":-3,"mask":4000000000,)"
              R"("ratio":0.10000000149011612,"precise":2e-23,"enabled":true,"flag":true,)"
              R"("big":-9000000000,"hash":"efcdab8967452301","name":"a \"b\"",)"
              R"("position":{"x":0.0,"y":2.0},"values":[7,-8]})");
}

TEST(JsonWriteTransfer, WrittenTextReadsBackToTheSameValues)
{
    Event event = SampleEvent();
    const std::string text = WriteRoot(event);
    Event read;
    JsonReadTransfer transfer(text.c_str(), 0, kMemTempAlloc);
    read.Transfer(transfer);
    EXPECT_EQ(read.m_Count, event.m_Count);
    EXPECT_EQ(read.m_Mask, event.m_Mask);
    EXPECT_EQ(read.m_Ratio, event.m_Ratio);
    EXPECT_EQ(read.m_Precise, event.m_Precise);
    EXPECT_EQ(read.m_Enabled, event.m_Enabled);
    EXPECT_EQ(read.m_Flag, 1);
    EXPECT_EQ(read.m_Big, event.m_Big);
    EXPECT_EQ(read.m_Hash, event.m_Hash);
    EXPECT_STREQ(read.m_Name.c_str(), event.m_Name.c_str());
    EXPECT_EQ(read.m_Position.y, 2.0f);
    ASSERT_EQ(read.m_Values.size(), 2u);
    EXPECT_EQ(read.m_Values[1], -8);
}

TEST(JsonWriteTransfer, NonFiniteNumbersWriteAsWordsAndReadBack)
{
    struct Numbers
    {
        float m_A = std::numeric_limits<float>::quiet_NaN();
        double m_B = INFINITY;
        double m_C = -INFINITY;
        static const char* TypeName() { return "Numbers"; }
    };
    Numbers numbers;
    JsonWriteTransfer transfer(0);
    transfer.Transfer(numbers.m_A, "a");
    transfer.Transfer(numbers.m_B, "b");
    transfer.Transfer(numbers.m_C, "c");
    basic_string text;
    transfer.OutputToString(text, 0);
    EXPECT_STREQ(text.c_str(), R"({"a":NaN,"b":Infinity,"c":-Infinity})");

    Numbers read;
    read.m_A = read.m_B = read.m_C = 0;
    JsonReadTransfer reader(text.c_str(), 0, kMemTempAlloc);
    reader.Transfer(read.m_A, "a");
    reader.Transfer(read.m_B, "b");
    reader.Transfer(read.m_C, "c");
    EXPECT_TRUE(std::isnan(read.m_A));
    EXPECT_EQ(read.m_B, INFINITY);
    EXPECT_EQ(read.m_C, -INFINITY);
}

TEST(JsonWriteTransfer, IndentedText)
{
    JsonWriteTransfer transfer(0);
    Vector2f position(1, 2);
    dynamic_array<std::int32_t> empty;
    basic_string name("{x: [1, 2]}");
    transfer.Transfer(position, "p");
    transfer.Transfer(empty, "e");
    transfer.Transfer(name, "n");
    basic_string text;
    transfer.OutputToString(text, kJsonOutputIndented);
    EXPECT_STREQ(text.c_str(), "{\n"
                               "    \"p\": {\n"
                               "        \"x\": 1.0,\n"
                               "        \"y\": 2.0\n"
                               "    },\n"
                               "    \"e\": [],\n"
                               "    \"n\": \"{x: [1, 2]}\"\n"
                               "}");
}

TEST(JsonWriteTransfer, SkippableFieldsUnderTheOption)
{
    std::int32_t value = 3;
    for (const TransferFlags options : {TransferFlags(0), kJsonTransferSkipMarkedFields})
    {
        JsonWriteTransfer transfer(options);
        transfer.Transfer(value, "v", kMetaJsonSkippable);
        basic_string text;
        transfer.OutputToString(text, 0);
        EXPECT_STREQ(text.c_str(), options == 0 ? R"({"v":3})" : "{}");
    }
}

TEST(JsonWriteTransfer, SameNameTwiceGivesTwoMembers)
{
    JsonWriteTransfer transfer(0);
    std::int32_t a = 1, b = 2;
    transfer.Transfer(a, "v");
    transfer.Transfer(b, "v");
    basic_string text;
    transfer.OutputToString(text, 0);
    EXPECT_STREQ(text.c_str(), R"({"v":1,"v":2})");
}

TEST(JsonWriteTransfer, ParentThatIsNeitherObjectNorArrayDropsTheValue)
{
    ScopedLogCapture capture;
    JsonWriteTransfer transfer(0);
    JsonValue parent(5);
    JsonValue value(7);
    transfer.AddToParent(parent, "v", value);
    EXPECT_TRUE(capture.Contains("Unexpected node type."));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_EQ(parent.GetInt(), 5);
    basic_string text;
    transfer.OutputToString(text, 0);
    EXPECT_STREQ(text.c_str(), "{}");
}

namespace
{
// Arrays of basic elements take the flags of the array field: hexadecimal 64-bit values and
// bytes as booleans apply to every element, as they do to a single value.
TEST(JsonWriteTransfer, ArraysOfBasicElementsTakeTheFlagsOfTheirField)
{
    JsonWriteTransfer transfer(0);
    dynamic_array<std::uint64_t> hashes;
    hashes.PushBack(0x0123456789abcdefULL);
    hashes.PushBack(1);
    dynamic_array<std::uint8_t> bytes;
    bytes.PushBack(0);
    bytes.PushBack(3);
    dynamic_array<float> ratios;
    ratios.PushBack(0.5f);
    ratios.PushBack(-2.0f);
    transfer.Transfer(hashes, "hashes", kMetaJsonHexadecimal64);
    transfer.Transfer(bytes, "bytes", kMetaJsonByteAsBool);
    transfer.Transfer(ratios, "ratios");
    basic_string text;
    transfer.OutputToString(text, 0);
    EXPECT_STREQ(text.c_str(),
                 R"({"hashes":["efcdab8967452301","0100000000000000"],"bytes":[false,true],)"
                 R"("ratios":[0.5,-2.0]})");
}
} // namespace
