#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTestBytes.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTransferTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
constexpr const char* kCorrupted = "is corrupted! Remove it and launch velta again!";

dynamic_array<std::uint8_t> ToArray(const TypeTreeTestBytes& bytes)
{
    dynamic_array<std::uint8_t> array;
    for (std::uint8_t byte : bytes.Bytes())
        array.PushBack(byte);
    return array;
}

TEST(TypeTreeSafeReadTransfer, ReadsBackWhatTheSameLayoutWrote)
{
    TestSample written;
    written.value = -17;
    written.inner.x = 2.5f;
    written.inner.flag = true;
    written.name = "Seventeen";
    for (float f : {1.f, 2.f, 3.f})
        written.list.PushBack(f);
    dynamic_array<std::uint8_t> bytes = WriteStream(written);
    const TypeTree tree = BuildTree(written);

    TestSample read;
    ScopedLogCapture capture;
    EXPECT_EQ(SafeRead(tree, bytes, read), bytes.size());
    EXPECT_EQ(read.value, -17);
    EXPECT_EQ(read.inner.x, 2.5f);
    EXPECT_TRUE(read.inner.flag);
    EXPECT_STREQ(read.name.c_str(), "Seventeen");
    ASSERT_EQ(read.list.size(), 3u);
    EXPECT_EQ(read.list[2], 3.f);
    EXPECT_EQ(capture.Count(), 0u);
}

// The stored layout of an older class version.
struct OldLayout
{
    std::int32_t a = 0;
    float b = 0;
    basic_string text;
    std::uint8_t small = 0;
    std::int64_t wide = 0;
    std::int32_t c = 0;

    static const char* TypeName() { return "Layout"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(text, "text");
        transfer.Transfer(small, "small");
        transfer.Align();
        transfer.Transfer(wide, "wide");
        transfer.Transfer(c, "c");
    }
};

// The running version: other order, changed types, a new field, a dropped one.
struct NewLayout
{
    std::int32_t c = 0;
    basic_string text;
    double b = 0;
    float a = 0;
    std::int8_t small = 0;
    std::int32_t wide = 99;
    std::int32_t added = 42;
    bool sawAdded = true;

    static const char* TypeName() { return "Layout"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(c, "c");
        transfer.Transfer(text, "text");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
        transfer.Transfer(small, "small");
        transfer.Transfer(wide, "wide");
        transfer.Transfer(added, "added");
        sawAdded = transfer.DidReadLastProperty();
    }
};

TEST(TypeTreeSafeReadTransfer, MatchesFieldsByNameAndConvertsChangedBasicTypes)
{
    RegisterBuiltinConverters();
    OldLayout old;
    old.a = 3;
    old.b = 0.5f;
    old.text = "moved";
    old.small = 200;
    old.wide = 1234567890123;
    old.c = 77;
    dynamic_array<std::uint8_t> bytes = WriteStream(old);
    const TypeTree tree = BuildTree(old);

    NewLayout read;
    SafeRead(tree, bytes, read);
    EXPECT_EQ(read.c, 77);
    EXPECT_STREQ(read.text.c_str(), "moved");
    EXPECT_EQ(read.b, 0.5);     // float -> double
    EXPECT_EQ(read.a, 3.0f);    // int -> float
    EXPECT_EQ(read.small, -56); // UInt8 200 -> SInt8
    EXPECT_EQ(read.wide, static_cast<std::int32_t>(1234567890123)); // SInt64 -> int
    EXPECT_EQ(read.added, 42);  // absent: keeps its value
    EXPECT_FALSE(read.sawAdded);
}

TEST(TypeTreeSafeReadTransfer, ReportsTheResultKindsOfBeginNode)
{
    RegisterBuiltinConverters();
    OldLayout old;
    dynamic_array<std::uint8_t> bytes = WriteStream(old);
    const TypeTree tree = BuildTree(old);
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault)
        .InitRead(cacher, 0, bytes.size());
    ASSERT_EQ(transfer.BeginNode("Base", "Layout", nullptr, 0), kSafeReadFieldFound);

    ConversionFunction converter = nullptr;
    struct Case
    {
        const char* name;
        const char* type;
        int result;
        bool hasConverter;
    };
    const Case cases[] = {
        {"a", "int", kSafeReadFieldFoundFixedSize, false},
        {"a", "float", kSafeReadFieldOtherType, true},
        {"wide", "int", kSafeReadFieldOtherType, true},
        {"text", "int", kSafeReadFieldOtherType, false}, // no conversion from a string
        {"text", "string", kSafeReadFieldFound, false},
        {"small", "UInt8", kSafeReadFieldFound, false}, // aligned after it
        {"missing", "int", kSafeReadFieldAbsent, false},
    };
    for (const Case& check : cases)
    {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(transfer.BeginNode(check.name, check.type, &converter, 0), check.result);
        EXPECT_EQ(converter != nullptr, check.hasConverter);
        if (check.result != kSafeReadFieldAbsent)
        {
            EXPECT_FALSE(transfer.DidReadLastProperty());
            transfer.EndNode();
            EXPECT_TRUE(transfer.DidReadLastProperty());
        }
        else
        {
            EXPECT_FALSE(transfer.DidReadLastProperty());
        }
    }
    EXPECT_EQ(transfer.BeginNode("wide", "int", &converter, kSafeReadAcceptAnyType),
              kSafeReadFieldFoundFixedSize);
    transfer.EndNode();
    transfer.EndNode();
    transfer.GetCachedReader().EndRead();
}

struct MeshFilterLike
{
    std::int32_t mesh = 0;
    static const char* TypeName() { return "TestMeshFilter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mesh, "m_Mesh");
    }
};

struct OldMeshFilterLike
{
    std::int32_t other = 5;
    std::int32_t lodMesh = 0;
    static const char* TypeName() { return "TestMeshFilter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(other, "m_Other");
        transfer.Transfer(lodMesh, "m_LodMesh");
    }
};

TEST(TypeTreeSafeReadTransfer, FindsFieldsUnderTheirFormerNames)
{
    RegisterRenamedField("TestMeshFilter", "m_LodMesh", "m_Mesh");
    OldMeshFilterLike old;
    old.lodMesh = 1234;
    dynamic_array<std::uint8_t> bytes = WriteStream(old);
    MeshFilterLike read;
    SafeRead(BuildTree(old), bytes, read);
    EXPECT_EQ(read.mesh, 1234);

    ASSERT_NE(FieldRenameRegistryInstance(), nullptr);
    EXPECT_NE(FieldRenameRegistryInstance()->Find("TestMeshFilter", "m_Mesh"), nullptr);
    EXPECT_EQ(FieldRenameRegistryInstance()->Find("TestMeshFilter", "m_Other"), nullptr);
}

struct StringList
{
    dynamic_array<basic_string> texts;
    dynamic_array<float> values;
    static const char* TypeName() { return "StringList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texts, "texts");
        transfer.Transfer(values, "values");
    }
};

TEST(TypeTreeSafeReadTransfer, ReadsVariableAndFixedSizeArrays)
{
    StringList written;
    for (const char* text : {"", "one", "three3", "a"})
        written.texts.PushBack(basic_string(text));
    for (int i = 0; i < 10; ++i)
        written.values.PushBack(static_cast<float>(i) * 1.5f);
    dynamic_array<std::uint8_t> bytes = WriteStream(written);

    StringList read;
    EXPECT_EQ(SafeRead(BuildTree(written), bytes, read), bytes.size());
    ASSERT_EQ(read.texts.size(), 4u);
    EXPECT_STREQ(read.texts[0].c_str(), "");
    EXPECT_STREQ(read.texts[2].c_str(), "three3");
    EXPECT_STREQ(read.texts[3].c_str(), "a");
    ASSERT_EQ(read.values.size(), 10u);
    EXPECT_EQ(read.values[9], 13.5f);
}

struct Swapped
{
    std::int32_t count = 0;
    dynamic_array<float> list;
    static const char* TypeName() { return "Swapped"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.Transfer(list, "list");
    }
};

// Base(Swapped) -> count(int), list(vector -> Array -> size, data float), stored big-endian.
TEST(TypeTreeSafeReadTransfer, SwappedDataReadsCountsAndValuesReversed)
{
    Swapped layout;
    const TypeTree tree = BuildTree(layout);

    TypeTreeTestBytes stored(true);
    stored.I32(7).U32(5);
    for (float value : {1.f, 2.f, 3.f, 4.f, 5.f})
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        stored.U32(bits);
    }
    ASSERT_EQ(stored.Bytes()[4], 0);
    ASSERT_EQ(stored.Bytes()[7], 5);
    dynamic_array<std::uint8_t> bytes = ToArray(stored);

    Swapped read;
    EXPECT_EQ(SafeRead(tree, bytes, read, kTransferSwapEndianess), bytes.size());
    EXPECT_EQ(read.count, 7);
    ASSERT_EQ(read.list.size(), 5u);
    EXPECT_EQ(read.list[4], 5.f);
}

TEST(TypeTreeSafeReadTransfer, AnotherRootNameIsReportedOnceAndStillRead)
{
    TestSample written;
    written.value = 5;
    dynamic_array<std::uint8_t> bytes = WriteStream(written);
    TypeTree tree = BuildTree(written);
    tree.SetName(tree.Root(), "NotBase");

    TestSample read;
    ScopedLogCapture capture;
    SafeRead(tree, bytes, read);
    EXPECT_EQ(read.value, 5);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("name != m_OldBaseType.Name()"));
}

TEST(TypeTreeSafeReadTransfer, VersionQueriesCompareStoredAndExpectedVersions)
{
    TestSample written;
    dynamic_array<std::uint8_t> bytes = WriteStream(written);
    TypeTree tree = BuildTree(written);
    tree.MutableNode(tree.Root()).m_Version = 2;
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault)
        .InitRead(cacher, 0, bytes.size());
    transfer.BeginNode("Base", "TestSample", nullptr, 0);
    EXPECT_FALSE(transfer.IsCurrentVersion());
    transfer.SetClassVersion(2);
    EXPECT_TRUE(transfer.IsCurrentVersion());
    EXPECT_TRUE(transfer.VersionEquals(2));
    EXPECT_TRUE(transfer.VersionAtMost(2));
    EXPECT_FALSE(transfer.VersionAtMost(1));
    EXPECT_TRUE(transfer.VersionAtMost(3));
    transfer.EndNode();
    transfer.GetCachedReader().EndRead();
}

struct ValuesOnly
{
    dynamic_array<float> values;
    static const char* TypeName() { return "StringList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "values");
    }
};

// Counts that cannot fit in the object are refused before anything is allocated for them,
// and a skip over corrupt variable-size elements stops at the end of the data.
TEST(TypeTreeSafeReadTransfer, CorruptCountsNeitherAllocateNorRunAway)
{
    StringList written;
    written.texts.PushBack(basic_string("x"));
    written.values.PushBack(1.f);
    const TypeTree tree = BuildTree(written);

    struct Case
    {
        const char* what;
        std::int32_t textCount;
        std::int32_t valueCount;
    };
    const Case cases[] = {
        {"huge fixed-size count", 1, 0x7fffffff},
        {"huge string count", 0x7fffffff, 1},
        {"negative count", -5, 1},
    };
    for (const Case& check : cases)
    {
        SCOPED_TRACE(check.what);
        TypeTreeTestBytes stored;
        stored.I32(check.textCount).I32(1).Raw("x\0\0\0", 4).I32(check.valueCount).U32(0);
        dynamic_array<std::uint8_t> bytes = ToArray(stored);
        StringList read;
        ScopedLogCapture capture;
        SafeRead(tree, bytes, read);
        EXPECT_LE(read.texts.size(), 1u);
        EXPECT_LE(read.values.size(), 1u);
        if (check.textCount > 1 || check.valueCount > 1)
        {
            EXPECT_TRUE(capture.Contains(kCorrupted));
        }
    }

    // Reading only the second field skips the first with its corrupt count.
    ValuesOnly valuesOnly;
    TypeTreeTestBytes stored;
    stored.I32(0x7fffffff).I32(1).Raw("x\0\0\0", 4).I32(1).U32(0);
    dynamic_array<std::uint8_t> bytes = ToArray(stored);
    ScopedLogCapture capture;
    SafeRead(tree, bytes, valuesOnly);
    EXPECT_LE(valuesOnly.values.size(), 1u);
}
} // namespace

namespace
{
TEST(TypeTreeSafeReadTransfer, EveryIntegerAndBoolTypeConvertsToEveryOther)
{
    RegisterBuiltinConverters();
    const char* const names[] = {"UInt64", "SInt64", "int",  "unsigned int", "UInt16",
                                 "SInt16", "UInt8",  "SInt8", "bool"};
    for (const char* stored : names)
        for (const char* wanted : names)
            EXPECT_NE(FindConverter(stored, wanted), nullptr) << stored << " -> " << wanted;
}

template <class Stored>
struct StoredTypeIdOf
{
    Stored id = static_cast<Stored>(-1);
    static const char* TypeName() { return "StoredTypeId"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_Type");
    }
};

// An all-ones stored id is "no class" at every width the conversion takes.
template <class Stored>
void ExpectAllOnesIdConvertsToNoType()
{
    StoredTypeIdOf<Stored> stored;
    dynamic_array<std::uint8_t> bytes = WriteStream(stored);
    const TypeTree tree = BuildTree(stored);
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault)
        .InitRead(cacher, 0, bytes.size());
    transfer.BeginNode("Base", "StoredTypeId", nullptr, 0);
    ConversionFunction converter = nullptr;
    ASSERT_EQ(transfer.BeginNode("m_Type", "Type*", &converter, 0), kSafeReadFieldOtherType);
    ASSERT_NE(converter, nullptr);
    const void* type = &stored;
    EXPECT_EQ(converter(&type, transfer), 1);
    EXPECT_EQ(type, nullptr) << SerializeTraits<Stored>::TypeName();
    transfer.EndNode();
    transfer.EndNode();
    transfer.GetCachedReader().EndRead();
}

TEST(TypeTreeSafeReadTransfer, AllOnesStoredTypeIdsOfEveryWidthConvertToNoType)
{
    RegisterBuiltinConverters();
    ExpectAllOnesIdConvertsToNoType<std::int16_t>();
    ExpectAllOnesIdConvertsToNoType<std::uint16_t>();
    ExpectAllOnesIdConvertsToNoType<std::int32_t>();
    ExpectAllOnesIdConvertsToNoType<std::uint32_t>();
}
} // namespace

namespace
{
struct ValueOnly
{
    std::int32_t value = 0;
    static const char* TypeName() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
    }
};

TypeTreeIterator AddNode(TypeTree& tree, TypeTreeIterator parent, const char* name,
                         const char* type, int byteSize, std::uint32_t metaFlags)
{
    TypeTreeIterator node = tree.AppendChild(parent);
    tree.SetName(node, name);
    tree.SetType(node, type);
    tree.MutableNode(node).m_ByteSize = byteSize;
    tree.MutableNode(node).m_MetaFlag = metaFlags;
    return node;
}

// Base(Holder) -> items(vector -> Array -> size, data(Empty: no bytes, flagged)), value(int)
TEST(TypeTreeSafeReadTransfer, SkippingElementsThatTakeNoBytesEndsAtOnce)
{
    TypeTree tree;
    tree.SetName(tree.Root(), "Base");
    tree.SetType(tree.Root(), "Holder");
    TypeTreeIterator items = AddNode(tree, tree.Root(), "items", "vector", -1, 0);
    TypeTreeIterator array = AddNode(tree, items, "Array", "Array", -1, 0);
    tree.MutableNode(array).m_IsArray = 1;
    AddNode(tree, array, "size", "int", 4, 0);
    AddNode(tree, array, "data", "Empty", 0, kMetaAnyChildAlignsBytes);
    AddNode(tree, tree.Root(), "value", "int", 4, 0);

    TypeTreeTestBytes stored;
    stored.I32(0x7fffffff).I32(42);
    dynamic_array<std::uint8_t> bytes = ToArray(stored);
    ValueOnly read;
    SafeRead(tree, bytes, read);
    EXPECT_EQ(read.value, 42);
}
} // namespace
