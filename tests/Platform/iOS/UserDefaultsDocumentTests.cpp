#include "Platform/iOS/UserDefaultsDocument.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
UserDefaultsMap SampleValues()
{
    UserDefaultsMap values;
    values["level"] = UserDefaultsValue::Integer(12);
    values["music"] = UserDefaultsValue::Boolean(true);
    values["volume"] = UserDefaultsValue::Float(0.75f);
    values["ratio"] = UserDefaultsValue::Double(1.0 / 3.0);
    // Its shortest text reads back as another double unless it is parsed at full precision.
    values["tiny"] = UserDefaultsValue::Double(2e-23);
    values["name"] = UserDefaultsValue::String("Ada \"the\" player");
    return values;
}

TEST(UserDefaultsDocument, WrittenValuesReadBackBitForBit)
{
    UserDefaultsMap read;
    std::string error;
    ASSERT_TRUE(ReadUserDefaultsDocument(WriteUserDefaultsDocument(SampleValues()), read, error))
        << error;
    EXPECT_EQ(read, SampleValues());
}

TEST(UserDefaultsDocument, FailedReadLeavesTheValuesUnchanged)
{
    UserDefaultsMap values = SampleValues();
    std::string error;
    EXPECT_FALSE(ReadUserDefaultsDocument("{\"format\": 1}", values, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(values, SampleValues());
}

// Every damaged copy of a valid document either reads completely or is refused; none crashes
// or reads half.
TEST(UserDefaultsDocument, DamagedDocumentsReadWhollyOrNotAtAll)
{
    const std::string document = WriteUserDefaultsDocument(SampleValues());
    std::uint32_t random = 12345;
    auto next = [&random]
    {
        random = random * 1664525u + 1013904223u;
        return random >> 8;
    };
    for (int trial = 0; trial < 2000; ++trial)
    {
        std::string damaged = document;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const std::size_t at = next() % damaged.size();
            switch (next() % 3)
            {
            case 0:
                damaged[at] = char(next());
                break;
            case 1:
                damaged.erase(at, 1 + next() % 8);
                break;
            default:
                damaged.resize(at);
                break;
            }
            if (damaged.empty())
                break;
        }
        UserDefaultsMap values;
        values["untouched"] = UserDefaultsValue::Integer(1);
        std::string error;
        if (!ReadUserDefaultsDocument(damaged, values, error))
        {
            EXPECT_EQ(values.size(), 1u) << damaged;
            EXPECT_FALSE(error.empty());
        }
    }
}
// Well-formed JSON whose values do not fit their stated type is refused as a whole.
TEST(UserDefaultsDocument, ValuesThatDoNotFitTheirTypeAreRefused)
{
    const char* const values[] = {
        R"({"v": {"type": "f", "value": 1e300}})",
        R"({"v": {"type": "f", "value": -1e39}})",
        R"({"v": {"type": "q", "value": 1.5}})",
        R"({"v": {"type": "c", "value": 1}})",
        R"({"v": {"type": "string", "value": 3}})",
        R"({"v": {"type": "x", "value": 3}})",
        R"({"v": {"value": 3}})",
    };
    for (const char* entries : values)
    {
        SCOPED_TRACE(entries);
        const std::string document =
            std::string(R"({"format": "velta-user-defaults", "version": 1, "values": )") + entries +
            "}";
        UserDefaultsMap read = SampleValues();
        std::string error;
        EXPECT_FALSE(ReadUserDefaultsDocument(document, read, error));
        EXPECT_EQ(read, SampleValues());
    }
}

// A damaged file may nest without end; reading it must not exhaust the stack.
TEST(UserDefaultsDocument, DeeplyNestedDocumentIsRefusedWithoutExhaustingTheStack)
{
    const std::string document = std::string(1000000, '[') + std::string(1000000, ']');
    UserDefaultsMap read = SampleValues();
    std::string error;
    EXPECT_FALSE(ReadUserDefaultsDocument(document, read, error));
    EXPECT_EQ(read, SampleValues());
}

TEST(UserDefaultsDocument, FloatAtTheEdgeOfItsRangeIsAccepted)
{
    const std::string document = R"({"format": "velta-user-defaults", "version": 1, "values": )"
                                 R"({"big": {"type": "f", "value": 3.4028234663852886e38}}})";
    UserDefaultsMap read;
    std::string error;
    ASSERT_TRUE(ReadUserDefaultsDocument(document, read, error)) << error;
    EXPECT_EQ(read["big"].real, double(3.4028234663852886e38f));
}
} // namespace
