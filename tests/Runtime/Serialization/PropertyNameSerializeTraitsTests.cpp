#include "Runtime/Serialization/PropertyNameSerializeTraits.h"

#include "tests/Runtime/Serialization/ValueTypeTransferChecks.h"

#include <gtest/gtest.h>

TEST(PropertyNameSerializeTraits, StoredForms)
{
    CheckBinaryTransfers(PropertyName(-5), {0xFB, 0xFF, 0xFF, 0xFF},
                         "Holder Base (string v (int id))");
    CheckJsonTransfers(PropertyName(-5), R"({"v":{"id":-5}})");
    CheckJsonTransfers(PropertyName(123456789), R"({"v":{"id":123456789}})");
}

TEST(PropertyNameSerializeTraits, JsonWithoutAnIdKeepsTheName)
{
    for (const char* json : {R"({"v":{}})", R"({"v":{"name":"x"}})", R"({})"})
        EXPECT_EQ(ReadValueJson(json, PropertyName(7)), PropertyName(7)) << json;
}
