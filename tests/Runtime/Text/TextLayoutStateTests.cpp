// Layout of the atlas font of the fixture (size 10, ascent 8, descent -2, line spacing 12;
// letters advance 5, the space 4), checked against positions worked out by hand. The first
// baseline lies at y = 8; a later line moves down by 1 x (leading 2 + ascent 8 + descent 2) = 12.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/TextLayoutState.h"
#include "tests/Runtime/Text/TextTestFixture.h"

#include <cfloat>

using namespace TextRendering;

namespace
{
struct Laid
{
    std::vector<std::uint16_t> text;
    std::vector<UIVertex> vertices;
    TextLayoutState state;
    bool result = false;
};
} // namespace

class TextLayoutTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeAtlasFont();
    }

    std::unique_ptr<Laid> Lay(const char* text, TextLayoutSettings settings = {})
    {
        auto laid = std::make_unique<Laid>();
        laid->text = U16(text);
        laid->vertices.resize(4 * (laid->text.size() + 1));
        if (settings.limits.y == 0.0f)
            settings.limits.y = FLT_MAX;
        laid->state.Init(laid->text.data(), std::int32_t(laid->text.size()), *m_Font, settings,
                         laid->vertices);
        laid->state.Prepare();
        laid->result = laid->state.Layout(nullptr);
        return laid;
    }
    static std::vector<float> CursorXs(const Laid& laid)
    {
        std::vector<float> xs;
        for (const Vector2f& p : laid.state.CursorPositions())
            xs.push_back(p.x);
        return xs;
    }
    static std::vector<float> CursorYs(const Laid& laid)
    {
        std::vector<float> ys;
        for (const Vector2f& p : laid.state.CursorPositions())
            ys.push_back(p.y);
        return ys;
    }

    Font* m_Font = nullptr;
};

TEST_F(TextLayoutTest, EmptyTextIsOneLineWithAZeroAreaQuad)
{
    auto laid = Lay("");
    EXPECT_TRUE(laid->result);
    EXPECT_EQ(laid->state.VertexCount(), 4);
    ASSERT_EQ(laid->state.Lines().size(), 1u);
    ASSERT_EQ(laid->state.CursorPositions().size(), 1u);
    EXPECT_EQ(laid->state.CursorPositions()[0].x, 0.0f);
    const Rectf extents = laid->state.ComputeExtents();
    EXPECT_EQ(extents.width, 0.0f);
    EXPECT_EQ(extents.height, 10.0f); // ascent 8 minus descent -2
    for (const UIVertex& v : laid->vertices)
        EXPECT_EQ(v.position.x, 0.0f);
}

TEST_F(TextLayoutTest, LineBreakStartsTheNextLineAtZero)
{
    auto laid = Lay("ab\ncd");
    EXPECT_EQ(CursorXs(*laid), (std::vector<float>{0, 5, 10, 0, 5, 10}));
    EXPECT_EQ(CursorYs(*laid), (std::vector<float>{0, 0, 0, 12, 12, 12}));
    EXPECT_EQ(laid->state.Advances()[2], 0.0f);
    // The line break's own quad has no area.
    const UIVertex* brk = &laid->vertices[8];
    for (int k = 1; k < 4; ++k)
    {
        EXPECT_EQ(brk[k].position.x, brk[0].position.x);
        EXPECT_EQ(brk[k].position.y, brk[0].position.y);
    }
    ASSERT_EQ(laid->state.Lines().size(), 2u);
    EXPECT_EQ(laid->state.Lines()[0].startCharIdx, 0);
    EXPECT_EQ(laid->state.Lines()[1].startCharIdx, 3);
    EXPECT_EQ(laid->state.Lines()[0].height, 12);
    EXPECT_EQ(laid->state.Lines()[0].topY, 0.0f);
    EXPECT_EQ(laid->state.Lines()[1].topY, 12.0f);
    EXPECT_EQ(laid->state.Lines()[0].leading, 2.0f);
    const Rectf extents = laid->state.ComputeExtents();
    EXPECT_EQ(extents.y, 0.0f);
    EXPECT_EQ(extents.height, 22.0f);
    EXPECT_EQ(extents.width, 10.0f);
    // The glyph quad of "c": 4 wide, 7 tall above the second baseline (y = 20).
    const UIVertex* c = &laid->vertices[12];
    EXPECT_EQ(c[0].position.x, 0.0f);
    EXPECT_EQ(c[0].position.y, 13.0f);
    EXPECT_EQ(c[2].position.x, 4.0f);
    EXPECT_EQ(c[2].position.y, 20.0f);
}

TEST_F(TextLayoutTest, AlignmentMovesEachLineAroundZero)
{
    struct Case
    {
        int alignment;
        std::vector<float> xs;
        float extentX;
    };
    // "ab" is 10 wide, "c" 5: right-aligned lines end at 0, centred ones straddle it (the
    // offset -2.5 of "c" rounds to -2).
    const Case cases[] = {
        {0, {0, 5, 10, 0, 5}, 0.0f},
        {1, {-5, 0, 5, -2, 3}, -5.0f},
        {2, {-10, -5, 0, -5, 0}, -10.0f},
    };
    for (const Case& c : cases)
    {
        TextLayoutSettings settings;
        settings.alignment = c.alignment;
        auto laid = Lay("ab\nc", settings);
        EXPECT_EQ(CursorXs(*laid), c.xs) << c.alignment;
        EXPECT_EQ(laid->state.ComputeExtents().x, c.extentX) << c.alignment;
        EXPECT_EQ(laid->state.ComputeExtents().width, 10.0f) << c.alignment;
    }
}

TEST_F(TextLayoutTest, WrapBreaksBeforeTheWordAndLeavesTheSpaceBehind)
{
    // "abc def" is 15 + 4 + 15 = 34 wide; with a limit of 30 "def" moves to the second line.
    struct Case
    {
        int alignment;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {0, {0, 5, 10, 15, 0, 5, 10, 15}},
        // The trailing space is not measured: the first line ends at 15 before the space.
        {2, {-15, -10, -5, 0, -15, -10, -5, 0}},
        {1, {-7, -2, 3, 8, -7, -2, 3, 8}},
    };
    for (const Case& c : cases)
    {
        TextLayoutSettings settings;
        settings.alignment = c.alignment;
        settings.limits.x = 30.0f;
        auto laid = Lay("abc def", settings);
        EXPECT_TRUE(laid->result);
        EXPECT_EQ(CursorXs(*laid), c.xs) << c.alignment;
        EXPECT_EQ(CursorYs(*laid), (std::vector<float>{0, 0, 0, 0, 12, 12, 12, 12}));
        ASSERT_EQ(laid->state.Lines().size(), 2u);
        EXPECT_EQ(laid->state.Lines()[1].startCharIdx, 4);
    }
}

TEST_F(TextLayoutTest, WordWiderThanTheLimitBreaksInsideAndFails)
{
    TextLayoutSettings settings;
    settings.limits.x = 12.0f;
    auto laid = Lay("abcdefg", settings);
    EXPECT_FALSE(laid->result);
    EXPECT_EQ(CursorXs(*laid), (std::vector<float>{0, 5, 0, 5, 0, 5, 0, 5}));
    EXPECT_EQ(CursorYs(*laid), (std::vector<float>{0, 0, 12, 12, 24, 24, 36, 36}));
}

TEST_F(TextLayoutTest, TabsAdvanceToTheNextStop)
{
    // The space advances 4: a tab size of 2 makes stops every 8.
    struct Case
    {
        const char* text;
        int tabSize;
        int index;
        float x;
    };
    const Case cases[] = {
        {"a\tb", 2, 2, 8.0f},  // from 5 to 8
        {"\t\tb", 2, 2, 16.0f}, // from 8 to 16: a tab always moves on
        {"ab\tc", 2, 3, 16.0f},
        {"ab\tc", 0, 3, 0.0f},  // a tab width of 0 sends the pen back to 0
    };
    for (const Case& c : cases)
    {
        TextLayoutSettings settings;
        settings.tabSize = c.tabSize;
        auto laid = Lay(c.text, settings);
        EXPECT_EQ(laid->state.CursorPositions()[std::size_t(c.index)].x, c.x) << c.text;
    }
}

TEST_F(TextLayoutTest, KerningAppliesAcrossSpacesButNotAfterAQuad)
{
    m_Font->Core().m_KerningValues[{'a', 'v'}] = -1.0f;
    struct Case
    {
        const char* text;
        bool rich;
        int glyph;  // the character whose quad is checked
        float left; // the left edge of its quad
    };
    const Case cases[] = {
        {"av", false, 1, 4.0f},
        {"a v", false, 2, 8.0f},
        {"a\nv", false, 2, -1.0f}, // the previous glyph survives the line break
        {"a<quad>v", true, 7, 15.0f}, // quad 10 wide: no kerning after it
    };
    for (const Case& c : cases)
    {
        TextLayoutSettings settings;
        settings.richText = c.rich;
        auto laid = Lay(c.text, settings);
        EXPECT_EQ(laid->vertices[std::size_t(4 * c.glyph)].position.x, c.left) << c.text;
    }
}

TEST_F(TextLayoutTest, RichTextTagsTakeNoSpaceAndColourTheirCharacters)
{
    TextLayoutSettings settings;
    settings.richText = true;
    auto laid = Lay("a<color=#ff0000>b</color>c", settings);
    // Tag characters stay in the text as zero-area quads at the pen.
    EXPECT_EQ(laid->state.CursorPositions()[16].x, 5.0f);
    EXPECT_EQ(laid->state.CursorPositions()[17].x, 10.0f);
    EXPECT_EQ(laid->state.CursorPositions()[25].x, 10.0f);
    const UIVertex& b = laid->vertices[4 * 16];
    EXPECT_EQ(b.color[0], 255);
    EXPECT_EQ(b.color[1], 0);
    EXPECT_EQ(b.color[2], 0);
    const UIVertex& c = laid->vertices[4 * 25];
    EXPECT_EQ(c.color[1], 255);
    EXPECT_EQ(laid->state.Indices(0).size(), 3u * 6u);
}

TEST_F(TextLayoutTest, MalformedMarkupIsLaidOutAsText)
{
    TextLayoutSettings settings;
    settings.richText = true;
    auto laid = Lay("<b>x", settings);
    EXPECT_TRUE(laid->state.FormatChanges().empty());
    // "<", "b" and ">" advance like the other characters.
    EXPECT_EQ(laid->state.CursorPositions()[3].x, 15.0f);
}

TEST_F(TextLayoutTest, QuadTagPlacesATexturedRectangle)
{
    TextLayoutSettings settings;
    settings.richText = true;
    auto laid = Lay("<quad material=1 x=0.5 y=0 width=0.5 height=0.25>a", settings);
    // Height: the format size 10; width: 10 x (0.5 / 0.25) = 20.
    EXPECT_EQ(laid->state.Advances()[0], 20.0f);
    EXPECT_EQ(laid->state.MaterialCount(), 2);
    EXPECT_EQ(laid->state.Indices(1).size(), 6u);
    const UIVertex* q = &laid->vertices[0];
    EXPECT_EQ(q[1].position.x - q[0].position.x, 20.0f);
    EXPECT_EQ(q[0].uv0.x, 0.5f);
    EXPECT_EQ(q[0].uv0.y, 0.25f);
    const std::size_t a = laid->text.size() - 1;
    EXPECT_EQ(laid->state.CursorPositions()[a].x, 20.0f);
}

TEST_F(TextLayoutTest, MaterialOutsideTheSlotsFallsBackToTheFirst)
{
    ScopedLogCapture capture;
    TextLayoutSettings settings;
    settings.richText = true;
    auto laid = Lay("<material=9>a</material>", settings);
    EXPECT_TRUE(capture.Contains("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(laid->state.MaterialCount(), 1);
}

TEST_F(TextLayoutTest, HeightLimitCutsAtTheFirstLineThatDoesNotFit)
{
    TextLayoutSettings settings;
    settings.limits.y = 15.0f; // the first line ends at 10, the second at 22
    auto laid = Lay("ab\ncd", settings);
    EXPECT_FALSE(laid->result);
    EXPECT_EQ(laid->state.CursorPositions().size(), 3u);
    EXPECT_EQ(laid->state.VertexCount(), 4 * 3 + 4);
    EXPECT_EQ(laid->state.Lines().size(), 1u);
}

TEST_F(TextLayoutTest, CursorIndexFindsTheNearestCharacterEdge)
{
    TextMeshSettings settings;
    TextMeshGenerator* record = GetTextMeshGenerator(U16("abc\nde").data(), 6, m_Font, settings);
    ASSERT_NE(record, nullptr);
    const Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};
    struct Case
    {
        Vector2f point;
        int index;
    };
    const Case cases[] = {
        {{1.0f, 5.0f}, 0}, {{6.0f, 5.0f}, 1}, {{8.0f, 5.0f}, 2}, {{14.0f, 5.0f}, 3},
        {{40.0f, 5.0f}, 3}, {{6.0f, 17.0f}, 5}, {{-3.0f, 17.0f}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record->GetCursorIndexAtPosition(rect, c.point), c.index)
            << c.point.x << "," << c.point.y;
    const Vector2f cursor = record->GetCursorPosition(Rectf{100.0f, 50.0f, 0.0f, 0.0f}, 5);
    EXPECT_EQ(cursor.x, 105.0f);
    EXPECT_EQ(cursor.y, 62.0f);
    EXPECT_EQ(record->GetCursorPosition(rect, -3).x, 0.0f);
    EXPECT_EQ(record->GetCursorPosition(rect, 99).x, 10.0f); // the end of "de"
}
