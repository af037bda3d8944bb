#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"
#include "tests/ScriptApi/Serialization/ScriptFieldTreeTestClasses.h"

#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <string>

using namespace Quenix;
using namespace Quenix::Literals;
using Game::StValues;

namespace
{
class ScriptFieldTypeTreeTest : public ScriptFieldTransferTest
{
protected:
    void SetUp() override
    {
        Game::RegisterScriptFieldTreeTestClasses();
        ScriptFieldTransferTest::SetUp();
        RegisterBuiltinConverters();
    }
};

struct NodeCase
{
    const char* path;
    const char* type;
    std::int32_t byteSize;
    std::uint32_t flagsSet;   // all of these
    std::uint32_t flagsClear; // none of these
    std::int16_t version;
};

constexpr std::uint32_t kAligns = kTypeTreeAlignBytesFlag;

TEST_F(ScriptFieldTypeTreeTest, FieldsGiveTheStoredLayouts)
{
    const NodeCase cases[] = {
        {"flag", "UInt8", 1, 0x100 | kAligns, 0, 1},
        {"byte", "UInt8", 1, kAligns, 0x100, 1},
        {"letter", "UInt16", 2, 0x2000000 | kAligns, 0, 1},
        {"small", "SInt16", 2, kAligns, 0, 1},
        {"number", "int", 4, 0, kAligns, 1},
        {"wide", "SInt64", 8, 0, kAligns, 1},
        {"precise", "double", 8, 0, kAligns, 1},
        {"name", "string", -1, 0, kAligns, 1},
        {"name.Array", "Array", -1, kAligns | 1, 0, 1},
        {"name.Array.data", "char", 1, 0, 0, 1},
        {"color", "ColorRGBA", 16, 0x200000, 0, 1},
        {"color.a", "float", 4, 1, 0, 1},
        {"color32", "ColorRGBA", 4, 0, 0x200000, 2},
        {"color32.rgba", "unsigned int", 4, 1, 0, 1},
        {"bounds", "AABB", 24, 0, 0x200000, 1},
        {"bounds.m_Extent", "Vector3f", 12, 0x200000, 0, 1},
        {"rect", "Rectf", 16, 0, 0, 2},
        {"rect.height", "float", 4, 0, 0, 1},
        {"position", "Vector3f", 12, 0x200000, 0, 1},
        {"bytes", "vector", -1, kAligns, 0, 1},
        {"bytes.Array", "Array", -1, kAligns, 0, 1},
        {"bytes.Array.data", "UInt8", 1, 0, kAligns, 1},
        {"shorts", "vector", -1, kAligns, 0, 1},
        {"shorts.Array", "Array", -1, 0, kAligns, 1},
        {"floats", "vector", -1, 0, kAligns, 1},
        {"floats.Array.size", "int", 4, 0, 0, 1},
        {"numbers.Array.data", "int", 4, 0, 0, 1},
        {"words.Array.data", "string", -1, 0, 0, 1},
        {"words.Array.data.Array.data", "char", 1, 0, 0, 1},
        {"inner", "SfInner", -1, 0, 0, 1},
        {"inner.count", "int", 4, 0, 0, 1},
        {"points", "SfPoint", -1, 0, 0, 1},
        {"points.Array.data", "SfPoint", 8, 0, 0, 1},
        {"points.Array.data.offset.c", "int", 4, 0, 0, 1},
        {"inners.Array.data.label", "string", -1, 0, 0, 1},
        {"target", "PPtr<$Object>", 12, 0, 0, 1},
        {"target.m_FileID", "int", 4, 1, 0, 1},
        {"target.m_PathID", "SInt64", 8, 1, 0, 1},
    };
    Ref<StValues> values = New<StValues>();
    const TypeTree tree = BuildTree(values.Get());
    for (const NodeCase& expected : cases)
    {
        SCOPED_TRACE(expected.path);
        const TypeTreeIterator node = tree.Root().FindChildByPath(expected.path);
        ASSERT_FALSE(node.IsNull());
        EXPECT_STREQ(node.Type(), expected.type);
        EXPECT_EQ(node.Node().m_ByteSize, expected.byteSize);
        EXPECT_EQ(node.Node().m_MetaFlag & expected.flagsSet, expected.flagsSet);
        EXPECT_EQ(node.Node().m_MetaFlag & expected.flagsClear, 0u);
        EXPECT_EQ(node.Node().m_Version, expected.version);
    }
}

TEST_F(ScriptFieldTypeTreeTest, ValuesNeverChangeTheTreeButNullClassFieldsAreFilled)
{
    Ref<StValues> empty = New<StValues>();
    const TypeTree emptyTree = BuildTree(empty.Get());
    EXPECT_TRUE(empty->inner); // made while the tree was built
    Ref<StValues> full = Game::MakeFilledStValues();
    const TypeTree fullTree = BuildTree(full.Get());
    EXPECT_TRUE(EqualTypeTrees(emptyTree.Root(), fullTree.Root()));
}

// The tree describes exactly the bytes that the stream writer gives, so a read guided by it
// brings back every value.
TEST_F(ScriptFieldTypeTreeTest, GuidedReadOfTheCurrentLayoutGivesBackEveryValue)
{
    Ref<StValues> source = Game::MakeFilledStValues();
    const TypeTree tree = BuildTree(source.Get());
    const ByteVector bytes = Write(source.Get());

    Ref<StValues> copy = New<StValues>();
    GuidedRead(tree, bytes, copy.Get());
    EXPECT_EQ(Write(copy.Get()), bytes);
    EXPECT_EQ(copy->letter, u'A');
    EXPECT_EQ(copy->numbers.Count(), 2);
    EXPECT_EQ(copy->inners[1]->count, 2);
    EXPECT_EQ(copy->color32.b, 3);
    EXPECT_TRUE(Logged().empty());
}

// An older version of StValues, as a native class writes it: "number" was a short, "ratio" an
// int, "name" was called "title", "precise" was a float and "flag" did not exist.
struct OldValues
{
    std::int16_t number = 0;
    std::int32_t ratio = 0;
    basic_string title;
    float precise = 0;
    std::vector<std::int32_t> numbers;
    std::vector<float> floats;

    static const char* TypeName() { return "QuenixBehaviour"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Align();
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(title, "title");
        transfer.Transfer(precise, "precise");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(floats, "floats");
    }
};

// The tree and the bytes that a native class of the stored layout gives.
template <class Stored>
TypeTree StoredTree(Stored& stored)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(stored, "Base");
    return tree;
}

template <class Stored>
ByteVector StoredBytes(Stored& old)
{
    dynamic_array<std::uint8_t> storage;
    MemoryCacheWriter writer(storage);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    old.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return ByteVector(storage.begin(), storage.end());
}

TEST_F(ScriptFieldTypeTreeTest, OlderVersionIsReadThroughRenamesAndConversions)
{
    RegisterRenamedField("StValues", "title", "name");
    OldValues old;
    old.number = -7;
    old.ratio = 3;
    old.title = "catcher";
    old.precise = 1.25f;
    old.numbers = {4, 5, 6};
    old.floats = {1.0f, 2.0f};

    Ref<StValues> values = New<StValues>();
    values->flag = true;
    values->precise = 9.0;
    values->floats = Array<float>::New(2);
    Array<float> keptArray = values->floats;
    GuidedRead(StoredTree(old), StoredBytes(old), values.Get());

    EXPECT_EQ(values->number, -7);            // SInt16 widened to int
    EXPECT_EQ(values->ratio, 3.0f);           // int widened to float
    EXPECT_EQ(ToUtf8(values->name), "catcher"); // under its former name
    EXPECT_EQ(values->precise, 1.25);         // float to double
    EXPECT_TRUE(values->flag);                // not stored: kept
    ASSERT_TRUE(values->numbers);
    EXPECT_EQ(values->numbers.Count(), 3);    // a null list becomes a list
    EXPECT_EQ(values->numbers[2], 6);
    EXPECT_EQ(values->floats.Get(), keptArray.Get()); // same length: the array is reused
    EXPECT_EQ(values->floats[1], 2.0f);
}

// Stored types that have no conversion: a plain value keeps its value, a string becomes empty.
struct MismatchedValues
{
    float number = 2.5f;
    std::int32_t name = 4;

    static const char* TypeName() { return "QuenixBehaviour"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(name, "name");
    }
};

TEST_F(ScriptFieldTypeTreeTest, StoredTypesWithoutConversionKeepTheValueAndWarnOnce)
{
    MismatchedValues stored;
    const TypeTree tree = StoredTree(stored);
    const ByteVector bytes = StoredBytes(stored);

    for (int run = 0; run < 2; ++run)
    {
        Ref<StValues> values = New<StValues>();
        values->number = 11;
        values->name = "kept"_qs;
        GuidedRead(tree, bytes, values.Get());
        EXPECT_EQ(values->number, 11);
        EXPECT_EQ(ToUtf8(values->name), "");
    }
    EXPECT_EQ(CountLogged(kLogFlagWarning, "'StValues.number'"), 1u);
}

struct StoredNumber
{
    std::int32_t number = 0;
    static const char* TypeName() { return "QuenixBehaviour"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
    }
};

TEST_F(ScriptFieldTypeTreeTest, OppositeByteOrderIsReversed)
{
    StoredNumber stored;
    const TypeTree tree = StoredTree(stored);
    Ref<StValues> values = New<StValues>();
    GuidedRead(tree, ByteVector{1, 2, 3, 4}, values.Get(), kTransferSwapEndianess);
    EXPECT_EQ(values->number, 0x01020304);
}

TEST_F(ScriptFieldTypeTreeTest, AfterDeserializeRunsUnlessCallbacksAreOff)
{
    Ref<Game::SfCallbacks> source = New<Game::SfCallbacks>();
    source->value = 8;
    const TypeTree tree = BuildTree(source.Get());
    EXPECT_EQ(source->before, 0);
    const ByteVector bytes = Write(source.Get());
    const int before = source->before;

    for (const TransferFlags flags : {TransferFlags(0), kTransferNoSerializationCallbacks})
    {
        Ref<Game::SfCallbacks> copy = New<Game::SfCallbacks>();
        GuidedRead(tree, bytes, copy.Get(), flags);
        EXPECT_EQ(copy->value, 8);
        EXPECT_EQ(copy->after, flags == 0 ? 1 : 0);
        EXPECT_EQ(copy->before, 0);
    }
    EXPECT_EQ(source->before, before);
}
} // namespace
