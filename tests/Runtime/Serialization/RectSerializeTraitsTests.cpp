#include "Runtime/Serialization/GeometrySerializeTraits.h"

#include "tests/Runtime/Serialization/ValueTypeTransferChecks.h"

#include <gtest/gtest.h>

TEST(RectSerializeTraits, StoredForms)
{
    const Rectf rect{1.5f, -2.0f, 640.0f, 480.0f};
    CheckBinaryTransfers(rect, {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                                0x00, 0x00, 0x20, 0x44, 0x00, 0x00, 0xF0, 0x43},
                         "Holder Base (Rectf v v2 (float x, float y, float width, float height))");
    CheckJsonTransfers(rect, R"({"v":{"serializedVersion":"2","x":1.5,"y":-2.0,)"
                             R"("width":640.0,"height":480.0}})");
}

TEST(RectSerializeTraits, JsonReadsMembersByName)
{
    struct Case
    {
        const char* json;
        Rectf expected;
    };
    const Case cases[] = {
        {R"({"v":{"height":8,"x":5}})", {5, 2, 3, 8}},
        {R"({"v":{"serializedVersion":"1","width":0.25}})", {1, 2, 0.25f, 4}},
        {R"({"v":{}})", {1, 2, 3, 4}},
        {R"({"w":{"x":9}})", {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadValueJson(c.json, Rectf{1, 2, 3, 4}), c.expected) << c.json;
}
