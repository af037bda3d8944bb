#include "Runtime/Serialization/Json/JsonReadTransfer.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Reads the member "v" of the text into a value that starts as initial.
template <class T>
T ReadMember(const char* text, T initial, TransferMetaFlags metaFlags = kMetaNone)
{
    JsonReadTransfer transfer(text, 0, kMemTempAlloc);
    transfer.Transfer(initial, "v", metaFlags);
    return initial;
}

std::string ReadStringMember(const char* text)
{
    basic_string value("unchanged");
    value = ReadMember(text, value);
    return std::string(value.c_str(), value.size());
}

struct Settings
{
    std::int32_t m_Count = -1;
    float m_Ratio = -1.0f;
    basic_string m_Name;
    Vector3f m_Position;
    dynamic_array<std::int32_t> m_Values;

    static const char* TypeName() { return "JsonSettings"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "count");
        transfer.Transfer(m_Ratio, "ratio");
        transfer.Transfer(m_Name, "name");
        transfer.Transfer(m_Position, "position");
        transfer.Transfer(m_Values, "values");
    }
};

struct Versioned
{
    std::int32_t m_SeenVersion = 0;
    static const char* TypeName() { return "JsonVersioned"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        m_SeenVersion = transfer.GetVersion();
    }
};
struct FlagHolder
{
    std::uint8_t m_Flag = 9;
    static const char* TypeName() { return "FlagHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Flag, "flag");
    }
};
} // namespace

TEST(JsonReadTransfer, SignedIntegerConversions)
{
    const struct
    {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {R"({"v":12})", 12},          {R"({"v":-5})", -5},   {R"({"v":"12"})", 12},
        {R"({"v":"  -12abc"})", -12}, {R"({"v":"abc"})", 0}, {R"({"v":-3.7})", 0},
        {R"({"v":3.7})", 3},          {R"({"v":1e2})", 100}, {R"({"v":true})", 0},
        {R"({"v":null})", 0},         {R"({"v":[1]})", 0},   {R"({"v":{}})", 0},
        {R"({"v":-5000000000})", 0},  {R"({"v":""})", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMember<std::int32_t>(c.text, 77), c.expected) << c.text;
}

TEST(JsonReadTransfer, NarrowAndUnsignedConversions)
{
    EXPECT_EQ(ReadMember<std::uint32_t>(R"({"v":4294967296})", 1), 4294967295u);
    EXPECT_EQ(ReadMember<std::uint32_t>(R"({"v":4294967295})", 1), 4294967295u);
    EXPECT_EQ(ReadMember<std::uint32_t>(R"({"v":-1})", 1), 0u);
    EXPECT_EQ(ReadMember<std::uint16_t>(R"({"v":65537})", 1), 1);
    EXPECT_EQ(ReadMember<std::int8_t>(R"({"v":-2})", 1), -2);
    EXPECT_EQ(ReadMember<std::int16_t>(R"({"v":"300"})", 1), 300);
    // A boolean gives a byte only under the flag.
    EXPECT_EQ(ReadMember<std::uint8_t>(R"({"v":true})", 7, kMetaJsonByteAsBool), 1);
    EXPECT_EQ(ReadMember<std::uint8_t>(R"({"v":false})", 7, kMetaJsonByteAsBool), 0);
    EXPECT_EQ(ReadMember<std::uint8_t>(R"({"v":true})", 7), 0);
}

TEST(JsonReadTransfer, FloatingPointConversions)
{
    EXPECT_EQ(ReadMember<float>(R"({"v":"1e3"})", 5), 1.0f);
    EXPECT_EQ(ReadMember<float>(R"({"v":1e3})", 5), 1000.0f);
    EXPECT_EQ(ReadMember<float>(R"({"v":"-2.5x"})", 5), -2.5f);
    EXPECT_EQ(ReadMember<float>(R"({"v":7})", 5), 7.0f);
    EXPECT_EQ(ReadMember<float>(R"({"v":false})", 5), 0.0f);
    EXPECT_TRUE(std::isnan(ReadMember<float>(R"({"v":NaN})", 5)));
    EXPECT_EQ(ReadMember<double>(R"({"v":-Infinity})", 5), -INFINITY);
    EXPECT_EQ(ReadMember<double>(R"({"v":0.1})", 5), 0.1);
    // Numbers read exactly: the shortest text of a double gives that double, and a zero with a
    // large exponent is zero.
    EXPECT_EQ(ReadMember<double>(R"({"v":2e-23})", 5), 2e-23);
    EXPECT_EQ(ReadMember<double>(R"({"v":0e300})", 5), 0.0);
    EXPECT_TRUE(std::signbit(ReadMember<double>(R"({"v":-0.0e-400})", 5)));
    EXPECT_EQ(ReadMember<double>(R"({"v":Inf})", 5), INFINITY);
    EXPECT_EQ(ReadMember<double>(R"({"v":18446744073709551616})", 5), 18446744073709551616.0);
    EXPECT_EQ(ReadMember<double>(R"({"v":-9223372036854775809})", 5), -9223372036854775808.0);
    // Text is read with float precision, also into a double.
    EXPECT_EQ(ReadMember<double>(R"({"v":"0.1"})", 5), static_cast<double>(0.1f));
}

// Integers keep every digit up to 64 bits; longer ones become the nearest double, and numbers
// that round beyond the double range or below its smallest value the infinity or zero of their
// sign.
TEST(JsonReadTransfer, NumbersAtTheEdgesOfTheirWidths)
{
    EXPECT_EQ(ReadMember<std::int32_t>(R"({"v":-2147483648})", 5), INT32_MIN);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":-2147483649})", 5), -2147483649LL);
    EXPECT_EQ(ReadMember<std::uint32_t>(R"({"v":4294967295})", 5), 4294967295u);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":-9223372036854775807})", 5), -9223372036854775807LL);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":-9223372036854775808})", 5), INT64_MIN);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":9223372036854775807})", 5), INT64_MAX);
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":9999999999999999999})", 5), 9999999999999999999ULL);
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":18446744073709551615})", 5), UINT64_MAX);
    EXPECT_EQ(ReadMember<double>(R"({"v":-9999999999999999999})", 5), -9999999999999999999.0);
    EXPECT_EQ(ReadMember<double>(R"({"v":-0})", 5), 0.0);
    EXPECT_EQ(ReadMember<double>(R"({"v":1.7976931348623159e308})", 5), INFINITY);
    EXPECT_EQ(ReadMember<double>(R"({"v":-1.7976931348623159e308})", 5), -INFINITY);
    EXPECT_EQ(ReadMember<double>(R"({"v":1e-400})", 5), 0.0);
    EXPECT_EQ(ReadMember<double>(R"({"v":4.9406564584124654e-324})", 5), 4.9406564584124654e-324);
    EXPECT_EQ(ReadMember<double>(R"({"v":1.7976931348623157e308})", 5), 1.7976931348623157e308);
}

TEST(JsonReadTransfer, BoolConversions)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        {R"({"v":true})", true},   {R"({"v":false})", false}, {R"({"v":"TRUE"})", true},
        {R"({"v":"yes"})", false}, {R"({"v":2})", true},      {R"({"v":0})", false},
        {R"({"v":0.5})", true},    {R"({"v":null})", false},  {R"({"v":"true "})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMember<bool>(c.text, !c.expected), c.expected) << c.text;
}

TEST(JsonReadTransfer, StringConversions)
{
    EXPECT_EQ(ReadStringMember(R"({"v":42})"), "42");
    EXPECT_EQ(ReadStringMember(R"({"v":-42})"), "-42");
    EXPECT_EQ(ReadStringMember(R"({"v":5000000000})"), "5000000000");
    EXPECT_EQ(ReadStringMember(R"({"v":18446744073709551615})"), "18446744073709551615");
    EXPECT_EQ(ReadStringMember(R"({"v":1.5})"), "1.500000");
    EXPECT_EQ(ReadStringMember(R"({"v":true})"), "true");
    EXPECT_EQ(ReadStringMember(R"({"v":null})"), "");
    EXPECT_EQ(ReadStringMember(R"({"v":[1,2]})"), "");
    EXPECT_EQ(ReadStringMember(R"({"v":"a\u0000b"})"), std::string("a\0b", 3));
}

TEST(JsonReadTransfer, SixtyFourBitIntegers)
{
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":-9000000000})", 1), -9000000000LL);
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":18446744073709551615})", 1), ~0ULL);
    // Hexadecimal text: bytes in memory order, high nibble first.
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":"0100000000000080"})", 1, kMetaJsonHexadecimal64),
              0x8000000000000001ULL);
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":"ABcd"})", 1, kMetaJsonHexadecimal64), 0xCDABULL);
    // Short or broken text gives the bytes before the first bad digit and never reads past it.
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":"12345"})", 1, kMetaJsonHexadecimal64), 0x3412ULL);
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":"12zz56"})", 1, kMetaJsonHexadecimal64), 0x12ULL);
    // Nodes that hold no integer give defined values.
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":2.9})", 1), 2);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":1e300})", 1), INT64_MAX);
    EXPECT_EQ(ReadMember<std::uint64_t>(R"({"v":-1e300})", 1), 0u);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":null})", 1), 0);
    EXPECT_EQ(ReadMember<std::int64_t>(R"({"v":7})", 1, kMetaJsonHexadecimal64), 7);
}

TEST(JsonReadTransfer, MissingMembersKeepTheirValues)
{
    Settings settings;
    settings.m_Name = "old";
    settings.m_Values.PushBack(9);
    JsonReadTransfer transfer(R"({"ratio":0.5,"position":{"x":1,"z":3}})", 0, kMemTempAlloc);
    settings.m_Position = Vector3f(7, 8, 9);
    settings.Transfer(transfer);
    EXPECT_EQ(settings.m_Count, -1);
    EXPECT_EQ(settings.m_Ratio, 0.5f);
    EXPECT_STREQ(settings.m_Name.c_str(), "old");
    EXPECT_EQ(settings.m_Position.x, 1.0f);
    EXPECT_EQ(settings.m_Position.y, 8.0f);
    EXPECT_EQ(settings.m_Position.z, 3.0f);
    ASSERT_EQ(settings.m_Values.size(), 1u);
    EXPECT_FALSE(transfer.DidReadLastProperty());
}

TEST(JsonReadTransfer, DidReadAndHasMember)
{
    JsonReadTransfer transfer(R"({"a":1,"a":2,"B":3})", 0, kMemTempAlloc);
    EXPECT_TRUE(transfer.HasMember("a"));
    EXPECT_FALSE(transfer.HasMember("b"));
    std::int32_t value = 0;
    transfer.Transfer(value, "a");
    EXPECT_TRUE(transfer.DidReadLastProperty());
    EXPECT_EQ(value, 1) << "the first of two members of one name wins";
    transfer.Transfer(value, "b");
    EXPECT_FALSE(transfer.DidReadLastProperty());
    EXPECT_EQ(value, 1);
}

TEST(JsonReadTransfer, TextThatDoesNotParseReadsNothingAndReportsNothing)
{
    const char* texts[] = {
        "", "   ", R"({"count":1)", R"({"count":1} x)", "nonsense", R"({"count":01})"};
    for (const char* text : texts)
    {
        ScopedLogCapture capture;
        Settings settings;
        JsonReadTransfer transfer(text, 0, kMemTempAlloc);
        EXPECT_TRUE(transfer.HasParseError()) << text;
        settings.Transfer(transfer);
        EXPECT_EQ(settings.m_Count, -1) << text;
        EXPECT_EQ(capture.Count(), 0u) << text;
    }
}

// Nesting far beyond what a recursive parse survives on the stack: a complete document parses
// (and is freed), an unclosed one is a syntax error; both read in place too.
TEST(JsonReadTransfer, DeepNestingParsesWithoutRecursion)
{
    constexpr std::size_t kDepth = 100000;
    const std::string closed =
        R"({"count":7,"deep":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
    const std::string objects = []
    {
        std::string text;
        for (std::size_t i = 0; i < kDepth; ++i)
            text += R"({"a":)";
        return text + "1" + std::string(kDepth, '}');
    }();
    const std::string unclosed = R"({"count":7,"deep":)" + std::string(kDepth, '[');
    const struct
    {
        const std::string* text;
        bool parses;
    } cases[] = {{&closed, true}, {&objects, true}, {&unclosed, false}};
    for (const auto& entry : cases)
    {
        for (bool inPlace : {false, true})
        {
            std::string buffer = *entry.text;
            Settings settings;
            JsonReadTransfer transfer(buffer.data(), 0, kMemTempAlloc, inPlace);
            EXPECT_EQ(transfer.HasParseError(), !entry.parses) << inPlace;
            settings.Transfer(transfer);
            EXPECT_EQ(settings.m_Count, entry.text == &closed ? 7 : -1) << inPlace;
        }
    }
}

TEST(JsonReadTransfer, ReadsInPlace)
{
    char text[] = R"({"name":"inside","count":4})";
    Settings settings;
    {
        JsonReadTransfer transfer(text, 0, kMemTempAlloc, true);
        settings.Transfer(transfer);
    }
    EXPECT_STREQ(settings.m_Name.c_str(), "inside");
    EXPECT_EQ(settings.m_Count, 4);
}

TEST(JsonReadTransfer, ArrayFields)
{
    Settings settings;
    settings.m_Values.PushBack(1);
    settings.m_Values.PushBack(2);
    {
        ScopedLogCapture capture;
        JsonReadTransfer transfer(R"({"values":5})", 0, kMemTempAlloc);
        settings.Transfer(transfer);
        EXPECT_TRUE(capture.Contains("Unexpected node type."));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_EQ(settings.m_Values.size(), 2u);
        EXPECT_TRUE(transfer.DidReadLastProperty());
    }
    {
        JsonReadTransfer transfer(R"({"values":[4,"5",6.5,null]})", 0, kMemTempAlloc);
        settings.Transfer(transfer);
        ASSERT_EQ(settings.m_Values.size(), 4u);
        EXPECT_EQ(settings.m_Values[0], 4);
        EXPECT_EQ(settings.m_Values[1], 5);
        EXPECT_EQ(settings.m_Values[2], 6);
        EXPECT_EQ(settings.m_Values[3], 0);
    }
    {
        JsonReadTransfer transfer(R"({"values":null})", 0, kMemTempAlloc);
        settings.Transfer(transfer);
        EXPECT_EQ(settings.m_Values.size(), 0u);
    }
}

TEST(JsonReadTransfer, EmptyArrayTakesTheReaderLabel)
{
    dynamic_array<std::int32_t> values(kMemDefault);
    JsonReadTransfer transfer(R"({"v":[1,2,3]})", 0, kMemSerialization);
    transfer.Transfer(values, "v");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.GetLabel(), kMemSerialization);
}

TEST(JsonReadTransfer, ArraysOfRecordsReadEachElementByName)
{
    dynamic_array<Vector3f> points;
    JsonReadTransfer transfer(R"({"v":[{"x":1},{"y":2,"x":3},7]})", 0, kMemTempAlloc);
    transfer.Transfer(points, "v");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 1.0f);
    EXPECT_EQ(points[0].y, 0.0f);
    EXPECT_EQ(points[1].x, 3.0f);
    EXPECT_EQ(points[1].y, 2.0f);
    EXPECT_EQ(points[2].x, 0.0f) << "a non-object element leaves a zeroed value";
}

TEST(JsonReadTransfer, VersionOfEachValue)
{
    dynamic_array<Versioned> values;
    JsonReadTransfer transfer(R"({"v":[{"serializedVersion":"3"},{},{"serializedVersion":2}]})", 0,
                              kMemTempAlloc);
    transfer.Transfer(values, "v");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].m_SeenVersion, 3);
    EXPECT_EQ(values[1].m_SeenVersion, 1) << "without the member a value is version 1";
    EXPECT_EQ(values[2].m_SeenVersion, 2);
}

TEST(JsonReadTransfer, FormerFieldNames)
{
    RegisterRenamedField("JsonSettings", "amount", "count");
    Settings settings;
    {
        JsonReadTransfer transfer(R"({"s":{"amount":5}})", 0, kMemTempAlloc);
        transfer.Transfer(settings, "s");
        EXPECT_EQ(settings.m_Count, 5);
    }
    {
        JsonReadTransfer transfer(R"({"s":{"amount":5,"count":6}})", 0, kMemTempAlloc);
        transfer.Transfer(settings, "s");
        EXPECT_EQ(settings.m_Count, 6) << "the current name wins";
    }
}

TEST(JsonReadTransfer, SkippableFieldsUnderTheOption)
{
    const char* text = R"({"v":3})";
    for (const TransferFlags options : {TransferFlags(0), kJsonTransferSkipMarkedFields})
    {
        std::int32_t value = 0;
        JsonReadTransfer transfer(text, options, kMemTempAlloc);
        transfer.Transfer(value, "v", kMetaJsonSkippable);
        EXPECT_EQ(value, options == 0 ? 3 : 0);
    }
}

TEST(JsonReadTransfer, MetaFlagsHoldForNestedFields)
{
    FlagHolder holder;
    JsonReadTransfer transfer(R"({"h":{"flag":true}})", 0, kMemTempAlloc);
    transfer.Transfer(holder, "h", kMetaJsonByteAsBool);
    EXPECT_EQ(holder.m_Flag, 1);
}

TEST(JsonReadTransfer, UnnamedRequestsTakeArrayElementsInTurn)
{
    JsonReadTransfer transfer(R"([10,20])", 0, kMemTempAlloc);
    std::int32_t value = 0;
    transfer.Transfer(value, "named");
    EXPECT_FALSE(transfer.DidReadLastProperty()) << "a named request in an array finds nothing";
    transfer.Transfer(value, nullptr);
    EXPECT_EQ(value, 10);
    transfer.Transfer(value, nullptr);
    EXPECT_EQ(value, 20);
    transfer.Transfer(value, nullptr);
    EXPECT_FALSE(transfer.DidReadLastProperty());
    EXPECT_EQ(value, 20);
}
