#include "tools/shader-writer/MetalProgramText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keyword blocks kept or dropped per keyword set, nested, with their else branches.
TEST(MetalVariantText, KeepsTheLinesOfTheBranchesItsKeywordsChoose)
{
    const std::string text = "#include <metal_stdlib>\n"
                             "a\n"
                             "#ifdef _A\n"
                             "in-a\n"
                             "  #ifndef _B\n"
                             "a-not-b\n"
                             "  #else\n"
                             "a-and-b\n"
                             "  #endif\n"
                             "#else\n"
                             "not-a\n"
                             "#ifdef _B\n"
                             "b-without-a\n"
                             "#endif\n"
                             "#endif\n"
                             "z\n";
    struct Case
    {
        std::vector<std::string> keywords;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "#include <metal_stdlib>\na\nnot-a\nz\n"},
        {{"_A"}, "#include <metal_stdlib>\na\nin-a\na-not-b\nz\n"},
        {{"_A", "_B"}, "#include <metal_stdlib>\na\nin-a\na-and-b\nz\n"},
        {{"_B"}, "#include <metal_stdlib>\na\nnot-a\nb-without-a\nz\n"},
    };
    for (const Case& entry : cases)
    {
        std::string variant, error;
        ASSERT_TRUE(MetalVariantText(text, entry.keywords, variant, error)) << error;
        EXPECT_EQ(variant, entry.expected);
    }
}

TEST(MetalVariantText, ASecondElseIsRefusedWithItsLine)
{
    std::string variant, error;
    EXPECT_FALSE(MetalVariantText("#ifdef _A\n#else\n#else\n#endif\n", {}, variant, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}
} // namespace
