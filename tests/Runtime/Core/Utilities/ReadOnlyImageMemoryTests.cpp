#include "Runtime/Core/Utilities/ReadOnlyImageMemory.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
char g_WritableText[] = "changes";
const char kConstantTable[] = "never changes";
} // namespace

TEST(ReadOnlyImageMemory, LiteralsAndConstantsAreReadOnlyAndWritableMemoryIsNot)
{
    EXPECT_TRUE(IsReadOnlyImageMemory("a literal"));
    EXPECT_TRUE(IsReadOnlyImageMemory(kConstantTable));

    char onTheStack[8] = "stack";
    const auto onTheHeap = std::make_unique<char[]>(8);
    EXPECT_FALSE(IsReadOnlyImageMemory(g_WritableText));
    EXPECT_FALSE(IsReadOnlyImageMemory(onTheStack));
    EXPECT_FALSE(IsReadOnlyImageMemory(onTheHeap.get()));
    EXPECT_FALSE(IsReadOnlyImageMemory(nullptr));
}
