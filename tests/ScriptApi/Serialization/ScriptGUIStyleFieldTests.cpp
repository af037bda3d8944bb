#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Scripting/ScriptingGUIStyle.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"

#include <string>
#include <vector>

namespace Game
{
// A script class with a GUIStyle field between two ints and an array of styles.
class StyleHolder : public Quenix::Object
{
    QUENIX_CLASS(StyleHolder, Quenix::Object);

public:
    std::int32_t before = 0;
    Quenix::Ref<VeltaEngine::GUIStyle> style;
    std::int32_t after = 0;
    Quenix::Array<Quenix::Ref<VeltaEngine::GUIStyle>> styles;
};

const Quenix::ClassInfo& StyleHolder::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&StyleHolder::before, "before"),
                                               Quenix::DescribeField(&StyleHolder::style, "style"),
                                               Quenix::DescribeField(&StyleHolder::after, "after"),
                                               Quenix::DescribeField(&StyleHolder::styles, "styles")};
    static const Quenix::ClassInfo info = Quenix::DescribeClass<StyleHolder>("", "StyleHolder", fields);
    return info;
}

// An older version of the holder whose "style" was an int.
class OldStyleHolder : public Quenix::Object
{
    QUENIX_CLASS(OldStyleHolder, Quenix::Object);

public:
    std::int32_t before = 0;
    std::int32_t style = 0;
    std::int32_t after = 0;
};

const Quenix::ClassInfo& OldStyleHolder::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&OldStyleHolder::before, "before"),
                                               Quenix::DescribeField(&OldStyleHolder::style, "style"),
                                               Quenix::DescribeField(&OldStyleHolder::after, "after")};
    static const Quenix::ClassInfo info = Quenix::DescribeClass<OldStyleHolder>("", "OldStyleHolder", fields);
    return info;
}
} // namespace Game

namespace
{
using Game::OldStyleHolder;
using Game::StyleHolder;

constexpr std::int32_t kTexture = 4100;
constexpr std::int32_t kFont = 4200;

// Moves every reference it is handed by a fixed amount.
class ShiftIds : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t) override
    {
        seen.push_back(instanceId);
        return instanceId == 0 ? 0 : instanceId + 1;
    }
    std::vector<std::int32_t> seen;
};

// The script runtime with the immediate-mode GUI module, so that the field tables have their
// GUIStyle row.
class ScriptGUIStyleFieldTest : public ScriptFieldTransferTest
{
protected:
    void SetUp() override
    {
        Quenix::Image& game = Quenix::RegisterImage("Game.dll");
        if (game.FindClass("", "StyleHolder") == nullptr)
            game.AddClass(StyleHolder::StaticClass());
        if (game.FindClass("", "OldStyleHolder") == nullptr)
            game.AddClass(OldStyleHolder::StaticClass());
        m_OwnsModule = GetIIMGUIInterface() == nullptr;
        if (m_OwnsModule)
            IMGUIModule::Startup();
        ScriptFieldTransferTest::SetUp();
    }
    void TearDown() override
    {
        ScriptFieldTransferTest::TearDown();
        if (m_OwnsModule)
            IMGUIModule::Shutdown();
    }

    static GUIStyle& Record(const Quenix::Ref<VeltaEngine::GUIStyle>& style)
    {
        GUIStyle* record = ScriptGUIStyleRecordOf(style.Get());
        EXPECT_NE(record, nullptr);
        static GUIStyle none;
        return record != nullptr ? *record : none;
    }

    static void Fill(GUIStyle& style, const char* name)
    {
        style.m_Name = name;
        style.states[GUIStyle::kNormal].m_Background = kTexture;
        style.states[GUIStyle::kOnFocused].m_TextColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1);
        style.m_Padding.left = 3;
        style.m_Overflow.bottom = -2;
        style.m_Font = kFont;
        style.m_FontSize = 14;
        style.m_Alignment = 4;
        style.m_WordWrap = 1;
        style.m_RichText = 0;
        style.m_ImagePosition = 2;
        style.m_ContentOffset = Vector2f(1.5f, -1);
        style.m_FixedHeight = 20;
        style.m_StretchWidth = 0;
        style.m_StretchHeight = 1;
    }

    static void ExpectFilled(const GUIStyle& style, const char* name)
    {
        EXPECT_STREQ(style.m_Name.c_str(), name);
        EXPECT_EQ(style.states[GUIStyle::kNormal].m_Background, kTexture);
        EXPECT_EQ(style.states[GUIStyle::kHover].m_Background, 0);
        EXPECT_FLOAT_EQ(style.states[GUIStyle::kOnFocused].m_TextColor.g, 0.5f);
        EXPECT_FLOAT_EQ(style.states[GUIStyle::kNormal].m_TextColor.a, 1);
        EXPECT_EQ(style.m_Padding.left, 3);
        EXPECT_EQ(style.m_Overflow.bottom, -2);
        EXPECT_EQ(style.m_Font, kFont);
        EXPECT_EQ(style.m_FontSize, 14);
        EXPECT_EQ(style.m_Alignment, 4);
        EXPECT_EQ(style.m_WordWrap, 1);
        EXPECT_EQ(style.m_RichText, 0);
        EXPECT_EQ(style.m_ImagePosition, 2);
        EXPECT_FLOAT_EQ(style.m_ContentOffset.x, 1.5f);
        EXPECT_FLOAT_EQ(style.m_FixedHeight, 20);
        EXPECT_EQ(style.m_StretchWidth, 0);
        EXPECT_EQ(style.m_StretchHeight, 1);
    }

    // A holder whose style and both array styles are filled (the array's second slot named "b").
    static Quenix::Ref<StyleHolder> Holder()
    {
        Quenix::Ref<StyleHolder> holder = Quenix::New<StyleHolder>();
        holder->before = 5;
        holder->after = 7;
        holder->style = Quenix::New<VeltaEngine::GUIStyle>();
        Fill(Record(holder->style), "main");
        holder->styles = Quenix::Array<Quenix::Ref<VeltaEngine::GUIStyle>>::New(2);
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            holder->styles[i] = Quenix::New<VeltaEngine::GUIStyle>();
            Fill(Record(holder->styles[i]), i == 0 ? "a" : "b");
        }
        return holder;
    }

    static void ExpectHolder(const StyleHolder& holder)
    {
        EXPECT_EQ(holder.before, 5);
        EXPECT_EQ(holder.after, 7);
        ASSERT_NE(holder.style.Get(), nullptr);
        ExpectFilled(Record(holder.style), "main");
        ASSERT_EQ(holder.styles.Length(), 2u);
        ASSERT_NE(holder.styles[1].Get(), nullptr);
        ExpectFilled(Record(holder.styles[1]), "b");
    }

    bool m_OwnsModule = false;
};

TEST_F(ScriptGUIStyleFieldTest, StreamRoundTripGivesNullFieldsAndSlotsTheirStyles)
{
    const ByteVector bytes = Write(Holder().Get());
    // before, the style (352 bytes with a name of up to four bytes), after, the count and two
    // styles.
    EXPECT_EQ(bytes.size(), 4 + 352 + 4 + 4 + 2 * 352u);
    Quenix::Ref<StyleHolder> read = Quenix::New<StyleHolder>();
    EXPECT_EQ(Read<StreamReadTransfer>(bytes, read.Get()), bytes.size());
    ExpectHolder(*read);
}

// The style's first bytes by hand: the name, then the normal state's background and colour.
TEST_F(ScriptGUIStyleFieldTest, ByteReversedStreamReadsEachScalarReversed)
{
    StreamBytes swapped(true);
    swapped.I32(5).I32(2).U8('o').U8('k').Align().I32(kTexture).I64(0);
    swapped.F32(0).F32(0).F32(0).F32(1);
    for (int state = 1; state < 8; ++state)
        swapped.I32(0).I64(0).F32(0).F32(0).F32(0).F32(1);
    for (int offset = 0; offset < 16; ++offset)
        swapped.I32(offset == 8 ? 3 : 0);
    swapped.I32(kFont).I64(0).I32(14).I32(0).I32(4).U8(1).U8(0).Align();
    swapped.I32(0).I32(2).F32(1.5f).F32(-1).F32(0).F32(20).U8(0).U8(1).Align();
    swapped.I32(7).I32(0);
    Quenix::Ref<StyleHolder> read = Quenix::New<StyleHolder>();
    EXPECT_EQ(Read<StreamReadSwapTransfer>(swapped.Get(), read.Get()), swapped.Get().size());
    const GUIStyle& style = Record(read->style);
    EXPECT_STREQ(style.m_Name.c_str(), "ok");
    EXPECT_EQ(style.states[GUIStyle::kNormal].m_Background, kTexture);
    EXPECT_EQ(style.m_Padding.left, 3);
    EXPECT_EQ(style.m_Font, kFont);
    EXPECT_EQ(style.m_FontSize, 14);
    EXPECT_EQ(style.m_RichText, 0);
    EXPECT_FLOAT_EQ(style.m_ContentOffset.x, 1.5f);
    EXPECT_EQ(style.m_StretchHeight, 1);
    EXPECT_EQ(read->after, 7);
}

// A stream cut inside the style leaves the field as it was.
TEST_F(ScriptGUIStyleFieldTest, CutStreamLeavesTheFieldAlone)
{
    ByteVector bytes = Write(Holder().Get());
    bytes.resize(100);
    Quenix::Ref<StyleHolder> read = Quenix::New<StyleHolder>();
    Read<StreamReadTransfer>(bytes, read.Get());
    EXPECT_EQ(read->style.Get(), nullptr);
}

TEST_F(ScriptGUIStyleFieldTest, TreeHasTheStoredLayoutAndGuidesTheRead)
{
    Quenix::Ref<StyleHolder> holder = Holder();
    const TypeTree tree = BuildTree(holder.Get());
    const TypeTreeIterator node = tree.Root().FindChildByPath("style");
    ASSERT_FALSE(node.IsNull());
    EXPECT_STREQ(node.Type(), "GUIStyle");
    const char* const members[] = {
        "m_Name",          "m_Normal",     "m_Hover",       "m_Active",        "m_Focused",     "m_OnNormal",
        "m_OnHover",       "m_OnActive",   "m_OnFocused",   "m_Border",        "m_Margin",      "m_Padding",
        "m_Overflow",      "m_Font",       "m_FontSize",    "m_FontStyle",     "m_Alignment",   "m_WordWrap",
        "m_RichText",      "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth", "m_FixedHeight",
        "m_StretchWidth", "m_StretchHeight"};
    TypeTreeIterator child = node.FirstChild();
    for (const char* member : members)
    {
        ASSERT_FALSE(child.IsNull()) << member;
        EXPECT_STREQ(child.Name(), member);
        child = child.Next();
    }
    EXPECT_TRUE(child.IsNull());
    const TypeTreeIterator background = node.FindChildByPath("m_Normal.m_Background");
    ASSERT_FALSE(background.IsNull());
    EXPECT_STREQ(background.Type(), "PPtr<Texture2D>");
    EXPECT_STREQ(node.FindChildByPath("m_Font").Type(), "PPtr<Font>");
    EXPECT_STREQ(node.FindChildByPath("m_WordWrap").Type(), "bool");
    // Alignment after the name, the rich-text flag and the last flag (and inside the name).
    for (const char* aligned : {"m_Name", "m_RichText", "m_StretchHeight"})
        EXPECT_TRUE(node.FindChildByPath(aligned).Node().AlignsAfter()) << aligned;
    EXPECT_FALSE(node.FindChildByPath("m_WordWrap").Node().AlignsAfter());
    EXPECT_FALSE(node.FindChildByPath("m_Font").Node().AlignsAfter());
    EXPECT_EQ(node.FindChildByPath("m_Font.m_FileID").Node().m_MetaFlag & 1u, 1u);
    EXPECT_EQ(node.FindChildByPath("m_Font.m_PathID").Node().m_ByteSize, 8);
    EXPECT_NE(node.FindChildByPath("m_Normal.m_TextColor").Node().m_MetaFlag & 0x200000u, 0u);
    EXPECT_NE(node.FindChildByPath("m_ContentOffset").Node().m_MetaFlag & 0x200000u, 0u);
    EXPECT_STREQ(tree.Root().FindChildByPath("styles.Array.data").Type(), "GUIStyle");

    Quenix::Ref<StyleHolder> read = Quenix::New<StyleHolder>();
    GuidedRead(tree, Write(holder.Get()), read.Get());
    ExpectHolder(*read);
}

// A present style node replaces the whole style; a stored int in its place gives the default.
TEST_F(ScriptGUIStyleFieldTest, GuidedReadOfAnotherStoredTypeStoresTheDefaultStyle)
{
    Quenix::Ref<OldStyleHolder> old = Quenix::New<OldStyleHolder>();
    old->before = 5;
    old->style = 9;
    old->after = 7;
    Quenix::Ref<StyleHolder> read = Holder();
    GuidedRead(BuildTree(old.Get()), Write(old.Get()), read.Get());
    const GUIStyle& style = Record(read->style);
    EXPECT_STREQ(style.m_Name.c_str(), "");
    EXPECT_EQ(style.m_RichText, 1);
    EXPECT_EQ(style.m_Font, 0);
    EXPECT_EQ(read->after, 7);
}

TEST_F(ScriptGUIStyleFieldTest, JsonRoundTripAndReferencesAsInstanceIds)
{
    const std::string text = ToJson(Holder().Get());
    EXPECT_NE(text.find("\"m_Font\":{\"instanceID\":" + std::to_string(kFont) + "}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_Background\":{\"instanceID\":" + std::to_string(kTexture) + "}"), std::string::npos);
    Quenix::Ref<StyleHolder> read = Quenix::New<StyleHolder>();
    FromJson(text, read.Get());
    ExpectHolder(*read);
}

// Members missing inside a present style take a new style's values, not the previous ones.
TEST_F(ScriptGUIStyleFieldTest, JsonStyleWithMissingMembersTakesTheDefaults)
{
    Quenix::Ref<StyleHolder> read = Holder();
    FromJson("{\"style\":{\"m_Name\":\"x\",\"m_Font\":{}},\"styles\":[{\"m_FontSize\":3}]}", read.Get());
    const GUIStyle& style = Record(read->style);
    EXPECT_STREQ(style.m_Name.c_str(), "x");
    EXPECT_EQ(style.m_Font, 0);
    EXPECT_EQ(style.m_RichText, 1);
    EXPECT_EQ(style.states[GUIStyle::kNormal].m_Background, 0);
    ASSERT_EQ(read->styles.Length(), 1u);
    EXPECT_EQ(Record(read->styles[0]).m_FontSize, 3);
    EXPECT_EQ(Record(read->styles[0]).m_StretchWidth, 1);
}

TEST_F(ScriptGUIStyleFieldTest, RemapVisitsEveryStateTextureAndTheFontAndWritesBack)
{
    Quenix::Ref<StyleHolder> holder = Holder();
    ShiftIds shift;
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&shift);
    TransferScriptInstance(transfer, holder.Get(), ScriptingClassOfObject(holder.Get()), nullptr);
    // Eight backgrounds then the font, for the field and each array element.
    ASSERT_EQ(shift.seen.size(), 27u);
    EXPECT_EQ(shift.seen[0], kTexture);
    EXPECT_EQ(shift.seen[1], 0);
    EXPECT_EQ(shift.seen[8], kFont);
    EXPECT_EQ(Record(holder->style).states[GUIStyle::kNormal].m_Background, kTexture + 1);
    EXPECT_EQ(Record(holder->style).m_Font, kFont + 1);
    EXPECT_EQ(Record(holder->styles[1]).m_Font, kFont + 1);
}
} // namespace
