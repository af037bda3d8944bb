#include "Runtime/Web/ConstantString.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

namespace
{
TEST(ConstantString, CopiesShareOneTextThatOutlivesTheOriginal)
{
    ConstantString copy;
    {
        ConstantString original;
        original.Assign("Lantern", kMemString);
        EXPECT_FALSE(original.IsPooledText());
        copy = original;
        EXPECT_EQ(copy.c_str(), original.c_str());
    }
    EXPECT_STREQ(copy.c_str(), "Lantern");
    EXPECT_TRUE(copy == "Lantern");
    EXPECT_FALSE(copy == "Lamp");
}

TEST(ConstantString, EmptyTextsUseThePoolAndAssigningOwnTextIsSafe)
{
    ConstantString text;
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(text.IsPooledText());
    text.Assign("", kMemString);
    EXPECT_TRUE(text.IsPooledText());
    text.Assign(nullptr, kMemString);
    EXPECT_TRUE(text.empty());

    text.Assign("self", kMemString);
    text.Assign(text.c_str(), kMemString);
    EXPECT_STREQ(text.c_str(), "self");
    text.AssignShared(text);
    EXPECT_STREQ(text.c_str(), "self");
    text.Clear();
    EXPECT_TRUE(text.empty());
}
} // namespace
