// The text mesh component and the GUI layer's text, over the fixture's atlas font (pixel scale
// 0.1; "ab" is a 10 x 10 block).
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Text/TextTestFixture.h"

using namespace TextRendering;
using namespace TextRenderingPrivate;

namespace
{
class Screen640 final : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
};
} // namespace

class TextComponentsTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeAtlasFont();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        SetScreenManager(m_PreviousScreen);
        TextTest::TearDown();
    }
    TextMesh& MakeTextMesh(const char* text)
    {
        GameObject& gameObject = Make("Text", Vector3f(), "TextMesh", "MeshRenderer");
        TextMesh& mesh = Get<TextMesh>(gameObject);
        mesh.m_Text = text;
        mesh.m_Font = PPtr<Font>(m_Font->GetInstanceID());
        return mesh;
    }
    GUIText& MakeGUIText(const char* text, const Vector3f& position)
    {
        GameObject& gameObject = Make("Label", position, "GUIText");
        GUIText& label = Get<GUIText>(gameObject);
        label.m_Text = text;
        label.m_Font = PPtr<Font>(m_Font->GetInstanceID());
        label.m_Material = PPtr<Material>(Produce<Material>()->GetInstanceID());
        return label;
    }

    Font* m_Font = nullptr;
    Screen640 m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
};

TEST_F(TextComponentsTest, TextMeshPlacesTheBlockByAnchorAlignmentAndSize)
{
    struct Case
    {
        std::int16_t anchor, alignment;
        float characterSize, offsetZ;
        Vector3f centre, extent;
    };
    const Case cases[] = {
        // Upper left: starts at x = 0, its top at y = 0, reaching down.
        {0, 0, 1.0f, 0.0f, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        // Middle centre: centred on the origin.
        {4, 0, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        // Upper left, centred lines: the block still starts at x = 0.
        {0, 1, 1.0f, 0.0f, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        {0, 0, 2.0f, 2.0f, {1.0f, -1.0f, 2.0f}, {1.0f, 1.0f, 0.0f}},
        {0, 0, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        TextMesh& text = MakeTextMesh("ab");
        text.m_Anchor = c.anchor;
        text.m_Alignment = c.alignment;
        text.m_CharacterSize = c.characterSize;
        text.m_OffsetZ = c.offsetZ;
        text.ApplyToMesh();
        Mesh* mesh = text.GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), 12u);
        const AABB& bounds = mesh->GetBounds();
        const std::string label = std::to_string(c.anchor) + "/" + std::to_string(c.alignment) +
                                  "/" + std::to_string(c.characterSize);
        EXPECT_NEAR(bounds.m_Center.x, c.centre.x, 1e-5f) << label;
        EXPECT_NEAR(bounds.m_Center.y, c.centre.y, 1e-5f) << label;
        EXPECT_NEAR(bounds.m_Center.z, c.centre.z, 1e-5f) << label;
        EXPECT_NEAR(bounds.m_Extent.x, c.extent.x, 1e-5f) << label;
        EXPECT_NEAR(bounds.m_Extent.y, c.extent.y, 1e-5f) << label;
        std::vector<float> positions(3 * mesh->GetVertexCount());
        mesh->ExtractPositions(positions.data());
        for (std::size_t v = 0; v < positions.size(); v += 3)
            EXPECT_EQ(positions[v + 2], c.offsetZ) << label;
    }
}

TEST_F(TextComponentsTest, TextMeshHandsItsMeshToTheRenderer)
{
    TextMesh& text = MakeTextMesh("ab");
    text.ActivateAfterLoad(kAwakeAddedOrCloned);
    MeshRenderer& renderer = Get<MeshRenderer>(*text.GetGameObject());
    EXPECT_EQ(renderer.GetSharedMeshID(), text.GetMesh()->GetInstanceID());
}

TEST_F(TextComponentsTest, TextMeshStoredFieldsRoundTrip)
{
    TextMesh& text = MakeTextMesh("hello");
    text.m_Anchor = 4;
    text.m_FontSize = 20;
    text.m_RichText = false;
    text.m_Color = ColorRGBA32(1, 2, 3, 4);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(text);
    TextMesh& copy = MakeTextMesh("");
    ReadObjectBytes(copy, bytes);
    EXPECT_STREQ(copy.m_Text.c_str(), "hello");
    EXPECT_EQ(copy.m_Anchor, 4);
    EXPECT_EQ(copy.m_FontSize, 20);
    EXPECT_FALSE(copy.m_RichText);
    EXPECT_EQ(copy.m_Color.b, 3);
    EXPECT_EQ(copy.m_Font.GetInstanceID(), m_Font->GetInstanceID());
}

TEST_F(TextComponentsTest, GUITextScreenRectFollowsPositionAndAnchor)
{
    GUIText& corner = MakeGUIText("ab", Vector3f(0.25f, 0.0f, 0.0f));
    Rectf rect = corner.GetScreenRect(Rectf{0, 0, 640, 480});
    EXPECT_EQ(rect.x, 160.0f);
    EXPECT_EQ(rect.width, 10.0f);
    EXPECT_EQ(rect.y, -10.0f);

    GUIText& centred = MakeGUIText("ab", Vector3f(0.5f, 0.5f, 0.0f));
    centred.m_Anchor = 4;
    centred.m_PixelOffset = Vector2f(3.0f, 4.0f);
    rect = centred.GetScreenRect(Rectf{0, 0, 640, 480});
    EXPECT_EQ(rect.x + rect.width / 2.0f, 323.0f);
    EXPECT_EQ(rect.y + rect.height / 2.0f, 244.0f);

    GUIText& empty = MakeGUIText("", Vector3f(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(empty.GetScreenRect(Rectf{0, 0, 640, 480}), Rectf());
}

TEST_F(TextComponentsTest, GUITextWithoutAnyFontReportsIt)
{
    GUIText& label = MakeGUIText("ab", Vector3f());
    label.m_Font = PPtr<Font>();
    ScopedLogCapture capture;
    const auto [font, material] = label.GetFontAndMaterial();
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(material, nullptr);
    EXPECT_TRUE(capture.Contains("Couldn't load default font!"));
}
