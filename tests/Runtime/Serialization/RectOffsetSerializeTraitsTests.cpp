#include "Runtime/Serialization/GeometrySerializeTraits.h"

#include "tests/Runtime/Serialization/ValueTypeTransferChecks.h"

#include <gtest/gtest.h>

TEST(RectOffsetSerializeTraits, StoredForms)
{
    const RectOffset offset{1, -2, 300, 2147483647};
    CheckBinaryTransfers(offset, {0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,
                                  0x2C, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F},
                         "Holder Base (RectOffset v (int m_Left, int m_Right, int m_Top, "
                         "int m_Bottom))");
    CheckJsonTransfers(offset, R"({"v":{"m_Left":1,"m_Right":-2,"m_Top":300,)"
                               R"("m_Bottom":2147483647}})");
}

TEST(RectOffsetSerializeTraits, JsonReadsMembersByName)
{
    struct Case
    {
        const char* json;
        RectOffset expected;
    };
    const Case cases[] = {
        {R"({"v":{"m_Bottom":-7,"m_Left":6}})", {6, 2, 3, -7}},
        {R"({"v":{"m_Top":"12"}})", {1, 2, 12, 4}},
        {R"({"v":{"left":9}})", {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadValueJson(c.json, RectOffset{1, 2, 3, 4}), c.expected) << c.json;
}
