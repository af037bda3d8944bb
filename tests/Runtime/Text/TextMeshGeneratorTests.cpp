// The cache of generated texts and the meshes it fills.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SubMesh.h"
#include "tests/Runtime/Text/TextTestFixture.h"

using namespace TextRendering;

class TextMeshGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeAtlasFont();
    }
    TextMeshGenerator* Get(const char* text, const TextMeshSettings& settings = {})
    {
        const std::vector<std::uint16_t> units = U16(text);
        return GetTextMeshGenerator(units.data(), std::int32_t(units.size()), m_Font, settings);
    }
    Font* m_Font = nullptr;
};

TEST_F(TextMeshGeneratorTest, SameInputsShareARecordAndAColourMakesAnother)
{
    TextMeshGenerator* first = Get("score");
    EXPECT_EQ(Get("score"), first);
    TextMeshSettings red;
    red.color = 0xFF0000FFu;
    TextMeshGenerator* second = Get("score", red);
    EXPECT_NE(second, first);
    TextMeshSettings anyAnchor;
    anyAnchor.anchor = 9;
    anyAnchor.alignment = 1; // ignored with anchor 9
    EXPECT_EQ(Get("score", anyAnchor), first);
    EXPECT_EQ(TextMeshGenerator::CachedCount(), 2u);
}

TEST_F(TextMeshGeneratorTest, UnusedRecordsGoAfterFiveFrames)
{
    Get("old");
    Frame() = 3;
    TextMeshGenerator* recent = Get("recent");
    Frame() = 7; // "old" unused for 6 frames, "recent" for 4
    TextMeshGenerator::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator::CachedCount(), 1u);
    EXPECT_EQ(Get("recent"), recent);
    Frame() = 12; // looked up 5 frames ago: kept
    TextMeshGenerator::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator::CachedCount(), 1u);
}

TEST_F(TextMeshGeneratorTest, SizeOverridesOnAtlasFontsWarnAndAreIgnored)
{
    ScopedLogCapture capture;
    TextMeshSettings settings;
    settings.fontSize = 30;
    settings.fontStyle = 1;
    TextMeshGenerator* record = Get("ab", settings);
    EXPECT_TRUE(capture.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(record->GetSettings().fontSize, 0);
    EXPECT_EQ(record->GetSettings().fontStyle, 0);
    EXPECT_EQ(Get("ab"), record);
}

TEST_F(TextMeshGeneratorTest, MeshHoldsTheQuadsBoundsAndSubMeshes)
{
    TextMeshSettings settings;
    settings.richText = true;
    TextMeshGenerator* record = Get("a<material=1>b</material>", settings);
    Mesh* mesh = record->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4u * 26u);
    EXPECT_EQ(mesh->GetHideFlags(), 61u);
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    std::uint32_t count = 0;
    mesh->GetSubMeshIndices(0, count);
    EXPECT_EQ(count, 6u);
    mesh->GetSubMeshIndices(1, count);
    EXPECT_EQ(count, 6u);
    const Rectf& extents = record->GetExtents();
    EXPECT_EQ(extents.width, 10.0f);
    EXPECT_EQ(extents.height, 10.0f);
    EXPECT_EQ(mesh->GetBounds().m_Center.x, 5.0f);
    EXPECT_EQ(mesh->GetBounds().m_Extent.y, 5.0f);
}

TEST_F(TextMeshGeneratorTest, TooLongTextIsCutOnce)
{
    const std::string text(20000, 'a');
    ScopedLogCapture capture;
    TextMeshGenerator* record = Get(text.c_str());
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(record->GetCursorPositions().size(), 16383u);
    EXPECT_EQ(record->GetMesh()->GetVertexCount(), 65532u);
    EXPECT_EQ(record->GetCursorPosition(Rectf(), 19000).x, 16382.0f * 5.0f);
}

TEST_F(TextMeshGeneratorTest, AnchorPlacesTheBlockInTheRectangle)
{
    struct Case
    {
        std::int32_t anchor;
        float x, y;
    };
    // Rectangle (10, 20, 100, 50); the block is 10 high.
    const Case cases[] = {{0, 10, 20}, {1, 60, 20}, {2, 110, 20}, {4, 60, 40},
                          {6, 10, 60}, {8, 110, 60}};
    for (const Case& c : cases)
    {
        TextMeshSettings settings;
        settings.anchor = c.anchor;
        const Vector2f offset = Get("ab", settings)->GetTextOffset(Rectf{10, 20, 100, 50});
        EXPECT_EQ(offset.x, c.x) << c.anchor;
        EXPECT_EQ(offset.y, c.y) << c.anchor;
    }
}

TEST_F(TextMeshGeneratorTest, MissingFontWithoutBuiltinGivesNothing)
{
    const std::vector<std::uint16_t> units = U16("x");
    EXPECT_EQ(GetTextMeshGenerator(units.data(), 1, nullptr, TextMeshSettings()), nullptr);
    UseBuiltinFont(m_Font);
    EXPECT_NE(GetTextMeshGenerator(units.data(), 1, nullptr, TextMeshSettings()), nullptr);
}
