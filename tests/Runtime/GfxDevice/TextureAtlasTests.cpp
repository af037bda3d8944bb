#include "Runtime/GfxDevice/TextureAtlas.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
AtlasLayout Pack(const std::vector<const AtlasSource*>& sources, int maxSize, int padding = 0,
                 AtlasFormatSupport support = {})
{
    AtlasLayout layout;
    EXPECT_TRUE(PackTexturesIntoAtlasLayout(sources.data(), int(sources.size()), maxSize, padding,
                                            false, support, layout));
    return layout;
}

bool Overlap(const AtlasRect& a, const AtlasRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(TextureAtlas, TwoEqualSquaresSitSideBySide)
{
    AtlasSource a{512, 512}, b{512, 512};
    const AtlasLayout layout = Pack({&a, &b}, 2048);
    EXPECT_EQ(layout.width, 1024);
    EXPECT_EQ(layout.height, 512);
    EXPECT_EQ(layout.rects[0], (AtlasRect{0.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(layout.rects[1], (AtlasRect{0.5f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(layout.format, kTexFormatARGB32);
}

TEST(TextureAtlas, RepeatedAndNullSourcesShareOrTakeNoSpace)
{
    AtlasSource a{256, 128}, b{64, 64};
    const AtlasLayout layout = Pack({&a, nullptr, &b, &a}, 2048);
    ASSERT_EQ(layout.rects.size(), 4u);
    EXPECT_EQ(layout.pixelRects.size(), 2u);
    EXPECT_EQ(layout.rects[0], layout.rects[3]);
    EXPECT_EQ(layout.rects[1], AtlasRect());
    EXPECT_FALSE(Overlap(layout.rects[0], layout.rects[2]));

    AtlasLayout empty;
    const AtlasSource* none[] = {nullptr, nullptr};
    EXPECT_TRUE(PackTexturesIntoAtlasLayout(none, 2, 2048, 0, false, {}, empty));
    EXPECT_EQ(empty.rects, (std::vector<AtlasRect>{AtlasRect(), AtlasRect()}));
}

TEST(TextureAtlas, AnOversizedSourceIsHalvedAndNotKeptCompressed)
{
    AtlasSource wide{4096, 64, kTexFormatDXT1};
    const AtlasLayout layout = Pack({&wide}, 2048);
    EXPECT_EQ(layout.width, 2048);
    EXPECT_EQ(layout.pixelRects[0].width, 2048.0f);
    EXPECT_EQ(layout.compressedPath, 0);
    EXPECT_EQ(layout.format, kTexFormatARGB32);
}

TEST(TextureAtlas, BlockCompressedSourcesStartOnMultiplesOfFour)
{
    std::vector<AtlasSource> sources = {{30, 30, kTexFormatDXT1}, {18, 6, kTexFormatDXT1},
                                        {10, 14, kTexFormatDXT1}, {6, 6, kTexFormatDXT1}};
    std::vector<const AtlasSource*> pointers;
    for (const AtlasSource& source : sources)
        pointers.push_back(&source);
    const AtlasLayout layout = Pack(pointers, 2048, 1);
    EXPECT_EQ(layout.compressedPath, 1);
    EXPECT_EQ(layout.format, kTexFormatDXT1);
    for (const AtlasRect& rect : layout.pixelRects)
    {
        EXPECT_EQ(std::fmod(rect.x, 4.0f), 0.0f);
        EXPECT_EQ(std::fmod(rect.y, 4.0f), 0.0f);
    }

    AtlasSource dxt5{16, 16, kTexFormatDXT5};
    pointers.push_back(&dxt5);
    EXPECT_EQ(Pack(pointers, 2048).format, kTexFormatDXT5);
    AtlasSource mipped{16, 16, kTexFormatDXT1, true};
    pointers.back() = &mipped;
    EXPECT_EQ(Pack(pointers, 2048).compressedPath, 0);
}

TEST(TextureAtlas, SixteenBitSourcesKeepASupportedSixteenBitFormat)
{
    AtlasSource a{32, 32, kTexFormatARGB4444}, b{32, 32, kTexFormatRGBA4444};
    EXPECT_EQ(Pack({&a, &b}, 2048, 0, {false, true}).format, kTexFormatRGBA4444);
    EXPECT_EQ(Pack({&a, &b}, 2048, 0, {true, true}).format, kTexFormatARGB4444);
    EXPECT_EQ(Pack({&a, &b}, 2048, 0, {false, false}).format, kTexFormatARGB32);
}

TEST(TextureAtlas, ManySourcesFillWithoutOverlapAndWithPadding)
{
    std::vector<AtlasSource> sources;
    for (int i = 0; i < 40; ++i)
        sources.push_back({8 + (i * 37) % 90, 8 + (i * 53) % 70});
    std::vector<const AtlasSource*> pointers;
    for (const AtlasSource& source : sources)
        pointers.push_back(&source);
    const AtlasLayout layout = Pack(pointers, 1024, 2);
    for (size_t i = 0; i < layout.pixelRects.size(); ++i)
    {
        const AtlasRect& a = layout.pixelRects[i];
        EXPECT_LE(a.x + a.width, float(layout.width));
        EXPECT_LE(a.y + a.height, float(layout.height));
        for (size_t j = i + 1; j < layout.pixelRects.size(); ++j)
        {
            AtlasRect padded = a;
            padded.width += 2.0f;
            padded.height += 2.0f;
            EXPECT_FALSE(Overlap(padded, layout.pixelRects[j])) << i << " and " << j;
        }
    }
}

TEST(TextureAtlas, SourcesShrinkWhenTheLargestAtlasIsTooSmall)
{
    AtlasSource a{64, 64}, b{64, 64};
    const AtlasLayout layout = Pack({&a, &b}, 64);
    EXPECT_EQ(layout.width, 64);
    EXPECT_EQ(layout.height, 64);
    EXPECT_LT(layout.pixelRects[0].width, 64.0f);
    EXPECT_FALSE(Overlap(layout.pixelRects[0], layout.pixelRects[1]));
}

TEST(TextureAtlas, SourcesThatCannotShrinkFailAfterTheShrinkSteps)
{
    std::vector<AtlasSource> tiny(5, AtlasSource{4, 4});
    std::vector<const AtlasSource*> pointers;
    for (const AtlasSource& source : tiny)
        pointers.push_back(&source);
    AtlasLayout layout;
    EXPECT_FALSE(PackTexturesIntoAtlasLayout(pointers.data(), 5, 8, 0, false, {}, layout));
}

TEST(TextureAtlas, NegativePaddingIsRefused)
{
    AtlasSource a{16, 16};
    const AtlasSource* sources[] = {&a};
    AtlasLayout layout;
    ScopedLogCapture capture;
    EXPECT_FALSE(PackTexturesIntoAtlasLayout(sources, 1, 64, -1, false, {}, layout));
    EXPECT_TRUE(capture.Contains("padding"));
}
} // namespace
