#include "Runtime/Serialization/TypeTree/CommonString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct CheckValue
{
    const char* text;
    std::int32_t offset;
};

// Offsets stored by trees written elsewhere: they pin the order and spelling of the table.
const CheckValue kCheckValues[] = {
    {"AABB", 0},     {"Array", 49},   {"Base", 55},          {"Generic Quenix", 183},
    {"int", 224},    {"m_Name", 433}, {"PPtr<Object>", 643}, {"string", 850},
    {"vector", 991}, {"Type*", 1061},
};

TEST(CommonString, CheckValuesAreFoundByTextAndNameTheirText)
{
    for (const CheckValue& check : kCheckValues)
    {
        SCOPED_TRACE(check.text);
        EXPECT_EQ(FindCommonStringOffset(check.text), check.offset);
        EXPECT_STREQ(CommonStringText(static_cast<std::uint32_t>(check.offset)), check.text);
    }
}

TEST(CommonString, BufferHoldsEveryStringOnceThenAFinalNul)
{
    int count = 0;
    std::size_t offset = 0;
    while (kCommonStringBuffer[offset] != '\0')
    {
        const char* text = kCommonStringBuffer + offset;
        EXPECT_EQ(FindCommonStringOffset(std::string(text).c_str()), std::int32_t(offset)) << text;
        EXPECT_TRUE(IsCommonStringStart(static_cast<std::uint32_t>(offset)));
        offset += std::strlen(text) + 1;
        ++count;
    }
    EXPECT_EQ(count, kCommonStringCount);
    EXPECT_EQ(offset + 1, kCommonStringBufferSize);
}

TEST(CommonString, OtherTextsAndPartsOfStringsAreNotCommon)
{
    for (const char* text : {"", "Int", "in", "ints", "m_name", "PPtr<Object", "Type"})
        EXPECT_EQ(FindCommonStringOffset(text), -1) << text;
    EXPECT_EQ(FindCommonStringOffset(nullptr), -1);

    // A pointer into the middle of "Array" is the text "rray", which is no common string.
    EXPECT_EQ(FindCommonStringOffset(kCommonStringBuffer + 50), -1);
    EXPECT_FALSE(IsCommonStringStart(50));
    EXPECT_FALSE(IsCommonStringStart(1067));
}

TEST(CommonString, PointersIntoTheBufferAreRecognised)
{
    EXPECT_TRUE(IsCommonStringPointer(CommonStringText(CommonString::kInt)));
    const std::string copy = "int";
    EXPECT_FALSE(IsCommonStringPointer(copy.c_str()));
    EXPECT_EQ(FindCommonStringOffset(copy.c_str()), std::int32_t(CommonString::kInt));
    EXPECT_STREQ(CommonStringText(5000), "");
}
} // namespace
