#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Text/DynamicFontTexture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptApi/VeltaEngine/CharacterInfo.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/TextGenerator.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The Font, CharacterInfo and TextGenerator script classes over engine fonts: glyph requests and
// metrics, layouts copied into script lists, the reuse of an unchanged layout, and the engine's
// notice that a font texture was rebuilt.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;
using ScriptFont = VeltaEngine::Font;
using ScriptGenerator = VeltaEngine::TextGenerator;
using VeltaEngine::CharacterInfo;
using VeltaEngine::TextGenerationSettings;

class FontScriptTest : public UIScriptTest
{
protected:
    void TearDown() override
    {
        ScriptFont::AnyFontTextureRebuilt = nullptr;
        UIScriptTest::TearDown();
    }


    // A font of glyph rectangles made offline, without any glyph.
    TextRendering::Font* MakeAtlasFont()
    {
        TextRendering::Font* font = Produce<TextRendering::Font>();
        font->SetName("Atlas");
        font->m_FontSize = 10;
        font->ActivateAfterLoad(kAwakeAddedOrCloned);
        return font;
    }

    static TextGenerationSettings SettingsFor(const Ref<ScriptFont>& font)
    {
        TextGenerationSettings settings;
        settings.font = font;
        settings.textColor = VeltaEngine::Color(1, 1, 1, 1);
        settings.pointSize = 16;
        settings.pixelScale = 1.0f;
        settings.spacingFactor = 1.0f;
        settings.layoutFlag1 = true;
        settings.layoutExtents = VeltaEngine::Vector2(300, 60);
        settings.layoutPivot = VeltaEngine::Vector2(0.5f, 0.5f);
        return settings;
    }

    static TextRendering::TextGenerator& NativeOf(const Ref<ScriptGenerator>& generator)
    {
        return *static_cast<TextRendering::TextGenerator*>(generator->m_Ptr);
    }
};

#define SKIP_WITHOUT(font)                                                                         \
    if ((font) == nullptr)                                                                         \
    GTEST_SKIP() << "DejaVu Sans is not installed"

std::vector<std::string> g_Calls;

void AnyRebuilt(Ref<ScriptFont> font)
{
    g_Calls.push_back(std::string("any:") + (font.Get() != nullptr ? "font" : "null"));
}

void OwnRebuilt()
{
    g_Calls.push_back("own");
}

TEST_F(FontScriptTest, GlyphMetricsAreThereOnceRequested)
{
    TextRendering::Font* native = MakeDejaVuFont(16);
    SKIP_WITHOUT(native);
    Ref<ScriptFont> font = Script<ScriptFont>(native);
    EXPECT_TRUE(font->get_dynamic());
    EXPECT_EQ(font->get_fontSize(), 16);
    ASSERT_EQ(font->get_fontNames().Length(), 1);
    EXPECT_EQ(font->get_fontNames()[0], String::FromUtf8("DejaVu Sans"));

    CharacterInfo info;
    info.index = -7;
    EXPECT_FALSE(font->GetCharacterInfo(u'A', info, 20, 0));
    EXPECT_EQ(info.index, -7);

    font->RequestCharactersInTexture(String::FromUtf8("A"), 20, 0);
    ASSERT_TRUE(font->GetCharacterInfo(u'A', info, 20, 0));
    EXPECT_EQ(info.index, 'A');
    EXPECT_EQ(info.size, 20);
    EXPECT_GT(info.advance, 5.0f);
    EXPECT_GT(info.vert.get_width(), 0.0f);
    EXPECT_GT(info.uv.get_width(), 0.0f);
    // Another size is another glyph.
    EXPECT_FALSE(font->GetCharacterInfo(u'A', info, 30, 0));
}

TEST_F(FontScriptTest, CharacterInfoWholeValuesTruncateTowardZero)
{
    CharacterInfo info;
    info.vert = VeltaEngine::Rect(-0.5f, 10.7f, 3.9f, -12.2f);
    info.advance = 7.9f;
    EXPECT_EQ(info.VertXWhole(), 0);
    EXPECT_EQ(info.VertXEndWhole(), 3);
    EXPECT_EQ(info.VertYWhole(), 10);
    EXPECT_EQ(info.VertYEndWhole(), -1);
    EXPECT_EQ(info.WholeAdvance(), 7);

    info.uv = VeltaEngine::Rect(0.25f, 0.5f, 0.125f, 0.25f);
    struct Case
    {
        bool flipped;
        VeltaEngine::Vector2 uv1;
        VeltaEngine::Vector2 uv3;
    };
    const Case cases[] = {
        {false, {0.375f, 0.5f}, {0.25f, 0.75f}},
        {true, {0.25f, 0.75f}, {0.375f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        info.flipped = c.flipped;
        EXPECT_FLOAT_EQ(info.QuadUv0().x, 0.25f);
        EXPECT_FLOAT_EQ(info.QuadUv1().x, c.uv1.x) << c.flipped;
        EXPECT_FLOAT_EQ(info.QuadUv1().y, c.uv1.y) << c.flipped;
        EXPECT_FLOAT_EQ(info.QuadUv2().y, 0.75f);
        EXPECT_FLOAT_EQ(info.QuadUv3().x, c.uv3.x) << c.flipped;
        EXPECT_FLOAT_EQ(info.QuadUv3().y, c.uv3.y) << c.flipped;
    }
}

TEST_F(FontScriptTest, ALayoutCrossesIntoTheScriptListsAsTheEngineMadeIt)
{
    TextRendering::Font* native = MakeDejaVuFont(16);
    SKIP_WITHOUT(native);
    Ref<ScriptGenerator> generator = Quenix::New<ScriptGenerator>();
    // Before any layout: no characters, no lines, an empty vertex list that keeps its array.
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_EQ(generator->get_lineCount(), 0);
    EXPECT_EQ(generator->get_vertices().Count(), 0);
    EXPECT_EQ(generator->get_vertices().Capacity(), 204);

    ASSERT_TRUE(generator->Generate(String::FromUtf8("Hello <b>world</b>"), SettingsFor(Script<ScriptFont>(native))));
    const TextRendering::TextGenerator& engine = NativeOf(generator);
    const auto& vertices = generator->get_vertices();
    ASSERT_EQ(vertices.Count(), std::int32_t(engine.Vertices().size()));
    ASSERT_GT(vertices.Count(), 0);
    EXPECT_EQ(std::memcmp(&vertices[0], engine.Vertices().data(), engine.Vertices().size() * 76), 0);
    EXPECT_EQ(generator->get_characterCount(), std::int32_t(engine.Characters().size()));
    EXPECT_EQ(generator->get_characters().Count(), generator->get_characterCount());
    EXPECT_FLOAT_EQ(generator->get_characters()[1].cursorPos.x, engine.Characters()[1].cursorPos.x);
    EXPECT_EQ(generator->get_lineCount(), 1);
    EXPECT_EQ(generator->get_lines().Count(), 1);
    EXPECT_FLOAT_EQ(generator->get_rectExtents().get_width(), engine.RectExtents().x);
}

TEST_F(FontScriptTest, AnUnchangedLayoutIsReused)
{
    TextRendering::Font* native = MakeDejaVuFont(16);
    SKIP_WITHOUT(native);
    Ref<ScriptGenerator> generator = Quenix::New<ScriptGenerator>();
    TextGenerationSettings settings = SettingsFor(Script<ScriptFont>(native));
    const String text = String::FromUtf8("Twelve chars");
    ASSERT_TRUE(generator->Generate(text, settings));
    const std::int32_t characters = generator->get_characterCount();

    // Lay something else out behind the script side's back: a reuse leaves it there.
    TextRendering::TextGenerationSettings other;
    other.fontSize = 16;
    other.extents = Vector2f(300, 60);
    const std::uint16_t units[] = {'a', 'b'};
    NativeOf(generator).Populate(units, 2, native, other);
    const std::int32_t poked = generator->get_characterCount();
    ASSERT_NE(poked, characters);

    settings.layoutFlag4 = !settings.layoutFlag4;
    settings.textColor.r = 1.0f - 1e-7f;
    EXPECT_TRUE(generator->Generate(text, settings));
    EXPECT_EQ(generator->get_characterCount(), poked);

    generator->Invalidate();
    EXPECT_TRUE(generator->Generate(text, settings));
    EXPECT_EQ(generator->get_characterCount(), characters);

    // Another text lays out again.
    EXPECT_TRUE(generator->Generate(String::FromUtf8("Other"), settings));
    EXPECT_NE(generator->get_characterCount(), characters);
}

TEST_F(FontScriptTest, AFontThatIsNotDynamicDropsSizeAndStyleWithOneWarning)
{
    Ref<ScriptFont> font = Script<ScriptFont>(MakeAtlasFont());
    Ref<ScriptGenerator> generator = Quenix::New<ScriptGenerator>();
    TextGenerationSettings settings = SettingsFor(font);
    settings.pointSize = 20;
    Logged().clear();
    generator->Generate(String::FromUtf8("abc"), settings);
    generator->Generate(String::FromUtf8("abc"), settings);
    std::vector<std::string> warnings;
    for (const LoggedEntry& entry : Logged())
        if (entry.text.find("not dynamic") != std::string::npos)
            warnings.push_back(entry.text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Font 'Atlas'"), std::string::npos);

    // Without a font nothing is laid out.
    settings.font = nullptr;
    EXPECT_FALSE(generator->Generate(String::FromUtf8("abc"), settings));
    EXPECT_EQ(generator->GenerateIfChanged(String::FromUtf8("abc"), settings), 4u);
}

TEST_F(FontScriptTest, AwkwardTextsAndSizesLayOutWithoutFailing)
{
    TextRendering::Font* native = MakeDejaVuFont(16);
    SKIP_WITHOUT(native);
    Ref<ScriptFont> font = Script<ScriptFont>(native);
    struct Case
    {
        std::u16string text;
        std::int32_t size;
    };
    const Case cases[] = {
        {u"", 16},
        {std::u16string(u"lone \xD800 high"), 16},
        {std::u16string(u"\xDC00 lone low"), 16},
        {u"<b>never closed <color=#ff0000>red", 16},
        {u"<size=99999>huge</size>", 16},
        {u"size zero uses the font's", 0},
        {u"negative size", -12},
        {std::u16string(2000, u'W'), 16},
    };
    for (const Case& c : cases)
    {
        Ref<ScriptGenerator> generator = Quenix::New<ScriptGenerator>();
        TextGenerationSettings settings = SettingsFor(font);
        settings.pointSize = c.size;
        generator->Generate(String::FromUtf16(c.text.data(), std::int32_t(c.text.size())), settings);
        EXPECT_EQ(generator->get_vertices().Count() % 4, 0);
        EXPECT_GE(generator->get_lineCount(), 0);
    }
}

TEST_F(FontScriptTest, TheNativeGeneratorGoesOnceAndListsAreRequired)
{
    Ref<ScriptGenerator> generator = Quenix::New<ScriptGenerator>();
    using GetLines = VeltaEngine::InternalCall<"VeltaEngine.TextGenerator::GetLinesInternal(System.Object)",
                                               void(Quenix::Object*, Quenix::Object*)>;
    const auto nullList = RaisedBy([&] { GetLines::Invoke(generator.Get(), nullptr); });
    EXPECT_EQ(nullList.first, "ArgumentException");
    EXPECT_EQ(nullList.second, "The results list cannot be null");

    generator->Dispose();
    EXPECT_EQ(generator->m_Ptr, nullptr);
    generator->Dispose();
    EXPECT_EQ(RaisedBy([&] { generator->get_characterCount(); }),
              (std::pair<std::string, std::string>("NullReferenceException", "GetRef")));
    // The list is checked before the record.
    EXPECT_EQ(RaisedBy([&] { GetLines::Invoke(generator.Get(), nullptr); }).first, "ArgumentException");
}

TEST_F(FontScriptTest, ARebuiltTextureReachesTheStaticHandlersThenTheFontsOwn)
{
    TextRendering::Font* native = MakeAtlasFont();
    g_Calls.clear();
    // A font without a script object gets no call.
    TextRendering::InvokeFontTextureRebuilt(*native);
    ScriptFont::add_AnyFontTextureRebuilt(ScriptFont::AnyFontTextureRebuiltHandler::Bind<&AnyRebuilt>());
    TextRendering::InvokeFontTextureRebuilt(*native);
    EXPECT_TRUE(g_Calls.empty());

    Ref<ScriptFont> font = Script<ScriptFont>(native);
    font->OwnTextureRebuilt = ScriptFont::OwnTextureRebuiltHandler::Bind<&OwnRebuilt>();
    TextRendering::InvokeFontTextureRebuilt(*native);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"any:font", "own"}));

    // Called with null, the static handlers run before the null font raises.
    g_Calls.clear();
    EXPECT_EQ(RaisedBy([] { ScriptFont::InvokeTextureRebuilt_Internal(nullptr); }).first, "NullReferenceException");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"any:null"}));
}
} // namespace
