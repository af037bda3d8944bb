#include "Runtime/GfxDevice/GlslSourceUtilities.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace
{
TEST(GlslIsArrayZeroName, RecognisesTheFirstElementOfAnArray)
{
    struct Case
    {
        const char* name;
        int arraySize;
        bool flag;
        bool result;
    };
    const Case cases[] = {
        {"lights[0]", 1, true, true}, {"a[0]", 0, true, true},     {"[0]", 1, false, false},
        {"lights", 4, false, true},   {"lights", 1, false, false}, {"x[1]", 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool flag = !c.flag;
        EXPECT_EQ(GlslIsArrayZeroName(c.name, std::strlen(c.name), c.arraySize, &flag), c.result);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(GlslSplitAtIfdef, ALongerKeywordWithTheSamePrefixDoesNotMatch)
{
    const std::string source = "a\n#ifdef VERTEXLIGHT\nx\n#endif\nb\n";
    std::string rest;
    EXPECT_EQ(GlslSplitAtIfdef("VERTEX", source, &rest), "");
    EXPECT_EQ(rest, source);
}

TEST(GlslSplitAtIfdef, NestedBlocksAreReturnedWholeAndTheRestIsWhatIsOutside)
{
    const std::string source = "head\n#ifdef VERTEX\nv1\n#ifdef FOG\nf\n#endif\nv2\n#endif\n"
                               "middle\n#ifdef VERTEX\nv3\n#endif\ntail\n";
    std::string rest;
    EXPECT_EQ(GlslSplitAtIfdef("VERTEX", source, &rest), "\nv1\n#ifdef FOG\nf\n#endif\nv2\n\nv3\n");
    EXPECT_EQ(rest, "head\n\nmiddle\n\ntail\n");
    EXPECT_EQ(GlslSplitAtIfdef("VERTEX", source, nullptr),
              "\nv1\n#ifdef FOG\nf\n#endif\nv2\n\nv3\n");
}

TEST(GlslSplitAtIfdef, AnUnterminatedBlockEndsTheSearch)
{
    const std::string source = "#ifdef VERTEX\nv1\n#endif\n#ifdef VERTEX\nv2\n";
    std::string rest;
    EXPECT_EQ(GlslSplitAtIfdef("VERTEX", source, &rest), "\nv1\n");
    EXPECT_EQ(rest, "\n#ifdef VERTEX\nv2\n");
}

TEST(GlslComputeUniformOffsets, OffsetsRunOverEveryListAndTheCacheStartsAsNaN)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_TestA", 0, 0, 0, 4, -1, nullptr);
    layout.AddMatrixParam("_TestB", 1, 2, 0, 4, 4, -1, 1, nullptr);
    const int buffer = layout.AddConstantBuffer(1, 16, 0);
    layout.AddVectorParam("_TestC", 0, 3, 0, 2, buffer, nullptr);
    dynamic_array<float> cache;
    const std::vector<std::uint32_t> offsets = GlslComputeUniformOffsets(cache, layout);
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], 4u);
    EXPECT_EQ(offsets[2], 36u);
    ASSERT_EQ(cache.size(), 42u);
    for (float value : cache)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), 0x7FC00000u);
}
} // namespace
