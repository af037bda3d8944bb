// Choosing and opening faces: names with style suffixes, the system font index and the
// synthetic style transform.
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "tests/Runtime/Text/TextTestFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <tuple>

using namespace TextRendering;

namespace
{
std::vector<std::tuple<std::string, bool, bool>>& FinderCalls()
{
    static std::vector<std::tuple<std::string, bool, bool>> calls;
    return calls;
}

OSFontInfo RecordingFinder(const char* family, bool bold, bool italic)
{
    FinderCalls().emplace_back(family, bold, italic);
    return FindOSFont(family, bold, italic);
}
} // namespace

class FontFacesTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        FinderCalls().clear();
        SetSystemFontFinder(&RecordingFinder);
        // Each test starts from an empty system font index.
        ForgetSystemFonts();
    }
    static bool HaveDejaVu() { return !FindOSFont("DejaVu Sans", false, false).filePath.empty(); }
};

TEST_F(FontFacesTest, SyntheticStyleOnlyWhereTheFaceLacksIt)
{
    struct Case
    {
        std::int32_t requested, face;
        long xx, xy;
    };
    const Case cases[] = {
        {0, 0, 0x10000, 0},           {kFontStyleBold, 0, 0x14000, 0},
        {kFontStyleBold, kFontStyleBold, 0x10000, 0}, {kFontStyleItalic, 0, 0x10000, 0x4000},
        {3, kFontStyleItalic, 0x14000, 0},            {3, 3, 0x10000, 0},
    };
    for (const Case& c : cases)
    {
        long xx = 0, xy = 0;
        SyntheticStyleTransform(c.requested, c.face, xx, xy);
        EXPECT_EQ(xx, c.xx) << c.requested << " on " << c.face;
        EXPECT_EQ(xy, c.xy) << c.requested << " on " << c.face;
    }
}

TEST_F(FontFacesTest, RenderingModesPickTheirLoadFlags)
{
    EXPECT_EQ(LoadFlagsForRenderingMode(0), FT_LOAD_NO_HINTING);
    EXPECT_EQ(LoadFlagsForRenderingMode(1), FT_LOAD_DEFAULT);
    EXPECT_EQ(LoadFlagsForRenderingMode(2), FT_LOAD_TARGET_MONO);
    EXPECT_EQ(LoadFlagsForRenderingMode(3), FT_LOAD_NO_HINTING);
    ScopedLogCapture capture;
    EXPECT_EQ(LoadFlagsForRenderingMode(7), FT_LOAD_NO_HINTING);
    EXPECT_TRUE(capture.Contains("Unknown font rendering mode."));
}

TEST_F(FontFacesTest, StyleSuffixesOfANameAreSearchedAsStyle)
{
    if (!HaveDejaVu())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    FaceCache cache;
    FT_FaceRec_* face =
        FindFaceForCharacter(cache, {basic_string("DejaVu Sans Bold Italic")}, {}, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(EngineStyleOfFace(*face), 3);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    const auto asked = std::make_tuple(std::string("DejaVu Sans"), true, true);
    EXPECT_NE(std::find(FinderCalls().begin(), FinderCalls().end(), asked), FinderCalls().end());
}

TEST_F(FontFacesTest, UnknownFamilyIsAskedForOnce)
{
    FaceCache first, second;
    EXPECT_EQ(LoadSystemFace(first, FaceKey{basic_string("No Such Family"), 0}), nullptr);
    EXPECT_EQ(LoadSystemFace(second, FaceKey{basic_string("No Such Family"), 0}), nullptr);
    EXPECT_EQ(FinderCalls().size(), 1u);
    EXPECT_EQ(first.Size(), 0u); // nothing installed: no slot
}

TEST_F(FontFacesTest, FallbackNameServedByAnotherFamilyResolvesThroughIt)
{
    if (!HaveDejaVu())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    FaceCache cache;
    FT_FaceRec_* face = LoadSystemFace(cache, FaceKey{basic_string("Helvetica"), kFontStyleBold});
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    EXPECT_EQ(EngineStyleOfFace(*face), kFontStyleBold);
}

TEST_F(FontFacesTest, BoldRequestFallsBackToTheRegularFaceThatHasTheCharacter)
{
    FaceCache cache;
    if (!HaveDejaVu())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // Only a regular face is known for the family: the bold request takes it.
    FT_FaceRec_*& slot = cache.Slot(FaceKey{basic_string("Mine"), 0});
    ASSERT_EQ(FT_New_Face(GetFreeTypeLibrary(), kDejaVuSansPath, 0, &slot), 0);
    cache.Slot(FaceKey{basic_string("Mine"), kFontStyleBold}) = nullptr; // remembered as missing
    EXPECT_EQ(cache.FindWithCharacter(FaceKey{basic_string("Mine"), kFontStyleBold}, {}, 'A'), slot);
    EXPECT_EQ(cache.FindWithCharacter(FaceKey{basic_string("Mine"), 0}, {}, 0x4E00), nullptr);
}

TEST_F(FontFacesTest, EmbeddedItalicFaceAnswersRegularRequestsToo)
{
    std::vector<char> data = ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf");
    if (data.empty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    Font* font = MakeDynamicFont(16, std::move(data));
    FT_FaceRec_* italic = nullptr;
    FT_FaceRec_* regular = nullptr;
    ASSERT_TRUE(font->Core().m_FaceCache->Lookup(FaceKey{basic_string("DejaVu Sans"), 2}, italic));
    ASSERT_TRUE(font->Core().m_FaceCache->Lookup(FaceKey{basic_string("DejaVu Sans"), 0}, regular));
    EXPECT_NE(italic, nullptr);
    EXPECT_NE(regular, nullptr);
}

TEST_F(FontFacesTest, DefaultFallbackNamesWrapThePlatformList)
{
    const std::vector<basic_string>& names = DefaultFallbackFontNames();
    ASSERT_EQ(names.size(), 9u + 18u + 1u);
    EXPECT_STREQ(names.front().c_str(), "Arial");
    EXPECT_STREQ(names[8].c_str(), "Nirmala UI");
    EXPECT_STREQ(names[9].c_str(), GetPlatformFallbackFonts()[0]);
    EXPECT_STREQ(names.back().c_str(), "LastResort");
}
