#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Text/GUIStyleTextRendering.h"
#include "tests/Runtime/Text/TextTestFixture.h"

// GUI styles measuring their text through the text module, with the atlas font of the fixture:
// letters advance 5, line spacing 12.

using namespace TextRendering;

class GUIStyleTextTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        CreateIMGUIStates();
        InstallGUIStyleText();
        m_Font = MakeAtlasFont();
        m_Style.m_Font = m_Font->GetInstanceID();
    }
    void TearDown() override
    {
        RemoveGUIStyleText();
        DestroyIMGUIStates();
        TextTest::TearDown();
    }
    static GUIContentData Content(const char16_t* text)
    {
        GUIContentData content;
        content.text = text;
        return content;
    }
    static IMGUIState& State() { return *GetIMGUIState(0); }

    Font* m_Font = nullptr;
    GUIStyle m_Style;
};

TEST_F(GUIStyleTextTest, TextMeasuresWithTheStyleFontAndPadding)
{
    const float three = m_Style.CalcSize(State(), Content(u"abc")).x;
    const float four = m_Style.CalcSize(State(), Content(u"abcd")).x;
    EXPECT_GT(three, 0.0f);
    EXPECT_FLOAT_EQ(four - three, 5.0f);
    m_Style.m_Padding.left = 3;
    m_Style.m_Padding.right = 4;
    EXPECT_FLOAT_EQ(m_Style.CalcSize(State(), Content(u"abc")).x, three + 7.0f);
    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 12.0f);
}

TEST_F(GUIStyleTextTest, AStyleWithoutALiveFontFallsBackToTheBuiltinFontOrMeasuresNothing)
{
    m_Style.m_Font = 0;
    EXPECT_EQ(m_Style.CalcSize(State(), Content(u"abc")).x, 0.0f);
    EXPECT_EQ(m_Style.GetLineHeight(), 0.0f);
    UseBuiltinFont(m_Font);
    EXPECT_FLOAT_EQ(m_Style.GetLineHeight(), 12.0f);
    m_Style.m_Font = 999999; // no such object
    EXPECT_GT(m_Style.CalcSize(State(), Content(u"abc")).x, 0.0f);
}

TEST_F(GUIStyleTextTest, CharactersThatFitAndCursorIndicesFollowTheAdvances)
{
    struct Case
    {
        float width;
        int fits;
    };
    for (const Case c : {Case{0.0f, 0}, Case{4.9f, 0}, Case{5.0f, 1}, Case{12.0f, 2},
                         Case{30.0f, 6}, Case{-1.0f, 0}})
        EXPECT_EQ(m_Style.GetNumCharactersThatFitWithinWidth(u"abcdef", c.width), c.fits)
            << c.width;
    const Rectf rect{0, 0, 200, 40};
    const GUIContentData content = Content(u"abcdef");
    EXPECT_EQ(m_Style.GetCursorStringIndex(State(), rect, content, Vector2f(1000, 5)), 6);
    EXPECT_EQ(m_Style.GetCursorStringIndex(State(), rect, content, Vector2f(-10, 5)), 0);
    const float second = m_Style.GetCursorPixelPosition(State(), rect, content, 2).x;
    EXPECT_FLOAT_EQ(m_Style.GetCursorPixelPosition(State(), rect, content, 3).x - second, 5.0f);
}
