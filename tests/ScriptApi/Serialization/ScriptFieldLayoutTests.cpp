#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ManagedWrappers.h"

using namespace Quenix;
using namespace Quenix::Literals;
using Game::SfInner;
using Game::SfLayout;
using Game::SfPoint;

namespace
{
Ref<SfInner> MakeInner(std::int32_t count, const char* label)
{
    Ref<SfInner> inner = New<SfInner>();
    inner->count = count;
    inner->label = label != nullptr ? String::FromUtf8(label) : String();
    return inner;
}

Ref<SfLayout> MakeLayout()
{
    Ref<SfLayout> layout = New<SfLayout>();
    layout->flag = true;
    layout->number = 5;
    layout->name = "abc"_qs;
    layout->shorts = Array<std::int16_t>::New(3);
    for (int i = 0; i < 3; ++i)
        layout->shorts[i] = static_cast<std::int16_t>(i + 1);
    layout->matrix.SetElementAt(0, 1, 5.0f);
    layout->small = Game::SfSmallEnum::B;
    layout->values = List<std::int32_t>::New();
    layout->values.Add(10);
    layout->values.Add(20);
    layout->inner = MakeInner(3, "x");
    layout->point.x = 1.5f;
    layout->point.offset.c = 9;
    layout->inners = Array<Ref<SfInner>>::New(2);
    layout->inners[0] = MakeInner(1, "a");
    layout->words = Array<String>::New(2);
    layout->words[0] = "hi"_qs;
    layout->points = Array<SfPoint>::New(1);
    layout->points[0].x = 2.0f;
    layout->points[0].offset.c = 4;
    layout->position = VeltaEngine::Vector3(1, 2, 3);
    layout->precise = 0.25;
    return layout;
}

ByteVector ExpectedLayoutBytes()
{
    StreamBytes bytes;
    bytes.U8(1).Align().I32(5).Text("abc");
    bytes.I32(3).I16(1).I16(2).I16(3).Align();
    for (int i = 0; i < 16; ++i)
        bytes.F32(i == 1 ? 5.0f : 0.0f); // row 0, column 1 comes second
    bytes.U8(7).Align();
    bytes.I32(2).I32(10).I32(20);
    bytes.I32(3).Text("x");
    bytes.F32(1.5f).I32(9);
    bytes.I32(2).I32(1).Text("a").I32(0).I32(0); // the null element is written as a new one
    bytes.I32(2).Text("hi").Text("");
    bytes.I32(1).F32(2.0f).I32(4);
    bytes.F32(1).F32(2).F32(3);
    bytes.I32(0).I64(0);
    bytes.F64(0.25);
    return bytes.Get();
}

std::string Utf8(const String& text)
{
    return text.IsNull() ? std::string("<null>") : ToUtf8(text);
}
} // namespace

TEST_F(ScriptFieldTransferTest, WritingLaysTheFieldsOutInDeclarationOrderWithTheirAlignment)
{
    Ref<SfLayout> layout = MakeLayout();
    EXPECT_EQ(Write(layout.Get()), ExpectedLayoutBytes());
    // A null element of a class-typed array is replaced by a new instance, which stays.
    ASSERT_NE(layout->inners[1], nullptr);
    EXPECT_EQ(layout->inners[1]->count, 0);
}

TEST_F(ScriptFieldTransferTest, ReadingHandBuiltBytesFillsEveryField)
{
    Ref<SfLayout> layout = New<SfLayout>();
    const ByteVector bytes = ExpectedLayoutBytes();
    EXPECT_EQ(Read<StreamReadTransfer>(bytes, layout.Get()), bytes.size());
    EXPECT_TRUE(layout->flag);
    EXPECT_EQ(layout->number, 5);
    EXPECT_EQ(Utf8(layout->name), "abc");
    ASSERT_EQ(layout->shorts.Length(), 3);
    EXPECT_EQ(layout->shorts[2], 3);
    EXPECT_EQ(layout->matrix.GetElementAt(0, 1), 5.0f);
    EXPECT_EQ(layout->matrix.GetElementAt(1, 0), 0.0f);
    EXPECT_EQ(layout->small, Game::SfSmallEnum::B);
    ASSERT_EQ(layout->values.get_Count(), 2);
    EXPECT_EQ(layout->values[1], 20);
    // The nested object was null: it is made before its fields are read.
    ASSERT_NE(layout->inner, nullptr);
    EXPECT_EQ(layout->inner->count, 3);
    EXPECT_EQ(Utf8(layout->inner->label), "x");
    EXPECT_EQ(layout->point.x, 1.5f);
    EXPECT_EQ(layout->point.offset.c, 9);
    ASSERT_EQ(layout->inners.Length(), 2);
    EXPECT_EQ(Utf8(layout->inners[0]->label), "a");
    EXPECT_EQ(layout->inners[1]->count, 0);
    ASSERT_EQ(layout->words.Length(), 2);
    EXPECT_EQ(Utf8(layout->words[0]), "hi");
    EXPECT_EQ(Utf8(layout->words[1]), "");
    ASSERT_EQ(layout->points.Length(), 1);
    EXPECT_EQ(layout->points[0].offset.c, 4);
    EXPECT_EQ(layout->position.z, 3.0f);
    EXPECT_EQ(layout->target, nullptr);
    EXPECT_EQ(layout->precise, 0.25);
}

TEST_F(ScriptFieldTransferTest, ByteSwappedDataReadsAsTheSameValues)
{
    StreamBytes swapped(true);
    swapped.I32(1).Text("ok");
    Ref<SfInner> inner = New<SfInner>();
    Read<StreamReadSwapTransfer>(swapped.Get(), inner.Get());
    EXPECT_EQ(inner->count, 1);
    EXPECT_EQ(Utf8(inner->label), "ok");
}

TEST_F(ScriptFieldTransferTest, NullArraysAndListsAreWrittenEmptyAndReadBackEmpty)
{
    Ref<SfLayout> written = New<SfLayout>();
    const ByteVector bytes = Write(written.Get());
    EXPECT_TRUE(written->shorts.IsNull());
    EXPECT_TRUE(written->values.IsNull());
    Ref<SfLayout> read = New<SfLayout>();
    Read<StreamReadTransfer>(bytes, read.Get());
    ASSERT_FALSE(read->shorts.IsNull());
    EXPECT_EQ(read->shorts.Length(), 0);
    ASSERT_FALSE(read->values.IsNull());
    EXPECT_EQ(read->values.get_Count(), 0);
}

namespace
{
Quenix::Object* ListItems(List<std::int32_t>& list)
{
    Quenix::Object* listObject = *reinterpret_cast<Quenix::Object**>(&list);
    return *reinterpret_cast<Quenix::Object**>(reinterpret_cast<char*>(listObject) + 16);
}
} // namespace

TEST_F(ScriptFieldTransferTest, AListOfTheStoredLengthKeepsItsItemsArray)
{
    Ref<SfLayout> source = MakeLayout();
    source->values.Add(30); // three values
    const ByteVector bytes = Write(source.Get());

    struct Case
    {
        int existing;
        bool keepsItems;
    };
    for (const Case& c : {Case{3, true}, Case{5, false}})
    {
        Ref<SfLayout> target = New<SfLayout>();
        target->values = List<std::int32_t>::New();
        for (int i = 0; i < c.existing; ++i)
            target->values.Add(-1);
        Quenix::Object* before = ListItems(target->values);
        Read<StreamReadTransfer>(bytes, target.Get());
        ASSERT_EQ(target->values.get_Count(), 3) << c.existing;
        EXPECT_EQ(target->values[2], 30);
        EXPECT_EQ(ListItems(target->values) == before, c.keepsItems) << c.existing;
        if (!c.keepsItems)
        {
            EXPECT_EQ(static_cast<ArrayObject*>(ListItems(target->values))->Length(), 3u);
        }
    }
}

TEST_F(ScriptFieldTransferTest, DamagedDataIsReadUpToTheDamageAndTheRestKeepsItsDefaults)
{
    const ByteVector whole = ExpectedLayoutBytes();
    struct Case
    {
        const char* what;
        std::size_t keep;
    };
    // Cut inside the list's items, and inside the string's bytes.
    for (const Case& c : {Case{"list", 4 + 4 + 8 + 12 + 64 + 4 + 8}, Case{"string", 4 + 4 + 5}})
    {
        Logged().clear();
        ByteVector cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        Ref<SfLayout> layout = New<SfLayout>();
        layout->precise = 9.0;
        layout->position = VeltaEngine::Vector3(7, 7, 7);
        Read<StreamReadTransfer>(cut, layout.Get());
        EXPECT_TRUE(layout->flag) << c.what;
        EXPECT_EQ(layout->number, 5) << c.what;
        EXPECT_EQ(layout->precise, 9.0) << c.what;
        EXPECT_EQ(layout->position.x, 7.0f) << c.what;
        EXPECT_EQ(layout->inner, nullptr) << c.what;
        // The one failing access reports (once per range test it fails); nothing after it does.
        const std::size_t reports = CountLogged(kLogFlagError, "corrupted");
        EXPECT_GE(reports, 1u) << c.what;
        EXPECT_LE(reports, 3u) << c.what;
    }
}

TEST_F(ScriptFieldTransferTest, ANegativeOrOversizedCountLeavesTheArrayAlone)
{
    for (std::int32_t count : {-1, 0x7FFFFFFF})
    {
        StreamBytes bytes;
        bytes.U8(1).Align().I32(5).Text("abc").I32(count);
        Ref<SfLayout> layout = New<SfLayout>();
        Read<StreamReadTransfer>(bytes.Get(), layout.Get());
        EXPECT_EQ(Utf8(layout->name), "abc") << count;
        EXPECT_TRUE(layout->shorts.IsNull()) << count;
    }
}

TEST_F(ScriptFieldTransferTest, AnObjectReferenceTravelsAsItsInstanceId)
{
    GameObject* gameObject = MakeGameObject("Target");
    ScriptingObject* wrapper = GetOrCreateManagedWrapper(gameObject);
    ASSERT_NE(wrapper, nullptr);
    Ref<SfLayout> layout = New<SfLayout>();
    layout->target = Ref<VeltaEngine::Object>(static_cast<VeltaEngine::Object*>(wrapper));
    const ByteVector bytes = Write(layout.Get());

    Ref<SfLayout> read = New<SfLayout>();
    Read<StreamReadTransfer>(bytes, read.Get());
    EXPECT_EQ(static_cast<ScriptingObject*>(read->target.Get()), wrapper);

    // An id that names no object reads as null.
    ByteVector unknown = bytes;
    const std::size_t at = bytes.size() - 8 - 12;
    const std::int32_t missing = 0x3FFFFFF0;
    std::memcpy(unknown.data() + at, &missing, sizeof(missing));
    Ref<SfLayout> dangling = New<SfLayout>();
    dangling->target = Ref<VeltaEngine::Object>(static_cast<VeltaEngine::Object*>(wrapper));
    Read<StreamReadTransfer>(unknown, dangling.Get());
    EXPECT_EQ(dangling->target.Get(), nullptr);
}

TEST_F(ScriptFieldTransferTest, SerializationCallbacksRunOnlyInTheirDirection)
{
    struct Case
    {
        TransferFlags flags;
        int before;
        int after;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{kTransferNoSerializationCallbacks, 0, 0}})
    {
        Ref<Game::SfCallbacks> written = New<Game::SfCallbacks>();
        written->value = 4;
        const ByteVector bytes = Write(written.Get(), c.flags);
        EXPECT_EQ(written->before, c.before);
        EXPECT_EQ(written->after, 0);
        Ref<Game::SfCallbacks> read = New<Game::SfCallbacks>();
        Read<StreamReadTransfer>(bytes, read.Get(), c.flags);
        EXPECT_EQ(read->value, 4);
        EXPECT_EQ(read->before, 0);
        EXPECT_EQ(read->after, c.after);
    }
}
