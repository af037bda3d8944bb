#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/TypeTree/CommonString.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
constexpr const char* kHeaderInvalid = "Fatal error while reading file. Header is invalid!";
constexpr std::uint32_t kCommon = kCommonStringBit;

// Blob form: Base(MyClass) -> m_Value(int, 4 bytes, index 1, aligned), version 3.
TypeTreeTestBytes BlobFixture(bool bigEndian)
{
    TypeTreeTestBytes bytes(bigEndian);
    bytes.U32(2).U32(16);
    bytes.BlobNode(1, 0, 0, 0, kCommon | CommonString::kBase, -1, 0, 0x8000);
    bytes.BlobNode(3, 1, 0, kCommon | CommonString::kInt, 8, 4, 1, 0x4000);
    bytes.Raw("MyClass\0m_Value\0", 16);
    return bytes;
}

void ExpectFixtureTree(const TypeTree& tree)
{
    ASSERT_EQ(tree.NodeCount(), 2u);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "MyClass");
    EXPECT_EQ(root.Name(), CommonStringText(CommonString::kBase));
    EXPECT_EQ(root.Node().m_ByteSize, -1);
    EXPECT_EQ(root.Node().m_MetaFlag, 0x8000u);
    const TypeTreeIterator value = root.FirstChild();
    ASSERT_FALSE(value.IsNull());
    EXPECT_EQ(value.Type(), CommonStringText(CommonString::kInt));
    EXPECT_STREQ(value.Name(), "m_Value");
    EXPECT_EQ(value.Node().m_Version, 3);
    EXPECT_EQ(value.Node().m_Level, 1);
    EXPECT_EQ(value.Node().m_ByteSize, 4);
    EXPECT_EQ(value.Node().m_Index, 1);
    EXPECT_EQ(value.Node().m_MetaFlag, 0x4000u);
    EXPECT_TRUE(tree.ByteOffsets().empty());
}

TEST(ReadTypeTree, BlobFormReadsNativeAndSwappedFixtures)
{
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "swapped" : "native");
        TypeTreeTestBytes bytes = BlobFixture(swap);
        bytes.U32(0xABABABAB); // what follows the tree stays unread
        const std::uint8_t* cursor = bytes.Begin();
        TypeTree tree;
        ASSERT_TRUE(ReadTypeTree(tree, cursor, bytes.End(), 17, swap));
        EXPECT_EQ(cursor, bytes.Begin() + 8 + 2 * 24 + 16);
        ExpectFixtureTree(tree);
    }
}

// Legacy form, format version 9: Base(MyClass) -> m_Value(SInt32, 4 bytes, aligned).
TypeTreeTestBytes LegacyFixture(bool bigEndian, int version)
{
    TypeTreeTestBytes bytes(bigEndian);
    auto fields = [&](const char* type, const char* name, int byteSize, int index, int nodeVersion,
                      std::uint32_t meta, std::uint32_t children)
    {
        bytes.Text(type).Text(name).I32(byteSize);
        if (version == 2)
            bytes.I32(12345);
        if (version != 3)
            bytes.I32(index);
        bytes.I32(0).I32(nodeVersion);
        if (version != 3)
            bytes.U32(meta);
        bytes.U32(children);
    };
    fields("MyClass", "Base", -1, 0, 1, 0x8000, 1);
    fields("SInt32", "m_Value", 4, 1, 3, 0x4000, 0);
    return bytes;
}

TEST(ReadTypeTree, LegacyFormReadsEachFormatVariant)
{
    for (int version : {2, 3, 9, 11})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE("version " + std::to_string(version) + (swap ? " swapped" : ""));
            const TypeTreeTestBytes bytes = LegacyFixture(swap, version);
            const std::uint8_t* cursor = bytes.Begin();
            TypeTree tree;
            ASSERT_TRUE(ReadTypeTree(tree, cursor, bytes.End(), version, swap));
            EXPECT_EQ(cursor, bytes.End());
            ASSERT_EQ(tree.NodeCount(), 2u);
            const TypeTreeIterator value = tree.Root().FirstChild();
            // Old trees' SInt32 is the running tree's "int".
            EXPECT_EQ(value.Type(), CommonStringText(CommonString::kInt));
            EXPECT_STREQ(value.Name(), "m_Value");
            EXPECT_EQ(value.Node().m_ByteSize, 4);
            EXPECT_EQ(value.Node().m_Version, 3);
            EXPECT_EQ(value.Node().m_Index, version == 3 ? -1 : 1);
            EXPECT_EQ(value.Node().m_MetaFlag, version == 3 ? 0u : 0x4000u);
            EXPECT_STREQ(tree.Root().Type(), "MyClass");
        }
    }
}

TEST(ReadTypeTree, LegacyFormKeepsTheLowBytesOfArrayMarkerAndVersion)
{
    TypeTreeTestBytes bytes;
    bytes.Text("UInt32").Text("Base").I32(4).I32(0).I32(0x101).I32(0x70002).U32(0).U32(0);
    const std::uint8_t* cursor = bytes.Begin();
    TypeTree tree;
    ASSERT_TRUE(ReadTypeTree(tree, cursor, bytes.End(), 9, false));
    EXPECT_EQ(tree.Root().Node().m_IsArray, 1);
    EXPECT_EQ(tree.Root().Node().m_Version, 2);
    EXPECT_EQ(tree.Root().Type(), CommonStringText(CommonString::kUnsignedInt));
}

// A chain of nested nodes: the root at depth 0, the innermost at `depth`.
TypeTreeTestBytes LegacyChain(int depth)
{
    TypeTreeTestBytes bytes;
    for (int level = 0; level <= depth; ++level)
        bytes.Text("Node").Text("n").I32(-1).I32(-1).I32(0).I32(1).U32(0).U32(level < depth);
    return bytes;
}

TEST(ReadTypeTree, LegacyNestingStopsAtDepthFifty)
{
    {
        const TypeTreeTestBytes bytes = LegacyChain(49);
        const std::uint8_t* cursor = bytes.Begin();
        TypeTree tree;
        ScopedLogCapture capture;
        EXPECT_TRUE(ReadTypeTree(tree, cursor, bytes.End(), 9, false));
        EXPECT_EQ(tree.NodeCount(), 50u);
        EXPECT_EQ(capture.Count(), 0u);
        // Every node's names are kept once in the pool.
        ASSERT_EQ(tree.StringBuffer().size(), 7u);
        EXPECT_EQ(std::memcmp(tree.StringBuffer().data(), "Node\0n\0", 7), 0);
        EXPECT_STREQ(TypeTreeIterator(&tree, 49).Type(), "Node");
    }
    {
        const TypeTreeTestBytes bytes = LegacyChain(50);
        const std::uint8_t* cursor = bytes.Begin();
        TypeTree tree;
        ScopedLogCapture capture;
        EXPECT_FALSE(ReadTypeTree(tree, cursor, bytes.End(), 9, false));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains(kHeaderInvalid));
    }
}

struct MalformedCase
{
    const char* what;
    int version;
    TypeTreeTestBytes bytes;
    bool reportsHeader;
};

std::vector<MalformedCase> MalformedCases()
{
    std::vector<MalformedCase> cases;
    auto add = [&](const char* what, int version, TypeTreeTestBytes bytes, bool reports) {
        cases.push_back({what, version, std::move(bytes), reports});
    };
    const TypeTreeTestBytes blob = BlobFixture(false);
    const TypeTreeTestBytes legacy = LegacyFixture(false, 9);
    auto truncated = [](const TypeTreeTestBytes& source, std::size_t size)
    {
        TypeTreeTestBytes bytes;
        bytes.Raw(reinterpret_cast<const char*>(source.Begin()), size);
        return bytes;
    };

    add("empty blob", 17, TypeTreeTestBytes(), false);
    add("blob header cut", 17, truncated(blob, 6), false);
    add("blob announcing one byte more than remains", 17, truncated(blob, blob.Size() - 1), false);
    add("blob with a node count past any input", 17, TypeTreeTestBytes().U32(0x0AAAAAAB).U32(0),
        false);
    add("blob with a pool size past any input", 17,
        TypeTreeTestBytes().U32(1).U32(0xFFFFFFFF).BlobNode(1, 0, 0, 0, 0, -1, -1, 0), false);
    add("blob without nodes", 17, TypeTreeTestBytes().U32(0).U32(0), true);
    add("blob pool offset out of range", 17,
        TypeTreeTestBytes().U32(1).U32(4).BlobNode(1, 0, 0, 4, 0, -1, -1, 0).Raw("abc\0", 4), true);
    add("blob pool offset into an empty pool", 17,
        TypeTreeTestBytes().U32(1).U32(0).BlobNode(1, 0, 0, 0, 1, -1, -1, 0), true);
    add("blob common offset past the table", 17,
        TypeTreeTestBytes().U32(1).U32(0).BlobNode(1, 0, 0, kCommon | 5000, 0, -1, -1, 0), true);
    add("blob common offset inside a string", 17,
        TypeTreeTestBytes().U32(1).U32(0).BlobNode(1, 0, 0, kCommon | 50, 0, -1, -1, 0), true);
    add("blob pool without its final NUL", 17,
        TypeTreeTestBytes().U32(1).U32(3).BlobNode(1, 0, 0, 0, 0, -1, -1, 0).Raw("abc", 3), true);
    add("blob root not at level 0", 17,
        TypeTreeTestBytes().U32(1).U32(0).BlobNode(1, 1, 0, 0, 0, -1, -1, 0), true);
    add("blob child skipping a level", 17,
        TypeTreeTestBytes()
            .U32(2)
            .U32(0)
            .BlobNode(1, 0, 0, 0, 0, -1, -1, 0)
            .BlobNode(1, 2, 0, 0, 0, -1, -1, 0),
        true);
    add("blob with a second root", 17,
        TypeTreeTestBytes()
            .U32(2)
            .U32(0)
            .BlobNode(1, 0, 0, 0, 0, -1, -1, 0)
            .BlobNode(1, 0, 0, 0, 0, -1, -1, 0),
        true);

    for (const std::uint8_t kind : {std::uint8_t(2), std::uint8_t(3), std::uint8_t(0x80)})
        add("blob node of an unknown field kind", 17,
            TypeTreeTestBytes()
                .U32(2)
                .U32(0)
                .BlobNode(1, 0, 0, kCommon | CommonString::kBase, kCommon | CommonString::kBase, -1, -1, 0)
                .BlobNode(1, 1, kind, kCommon | CommonString::kInt, kCommon | CommonString::kBase, 4, 0, 0),
            true);

    add("empty legacy tree", 9, TypeTreeTestBytes(), false);

    add("legacy type name without NUL", 9, TypeTreeTestBytes().Raw("MyClass", 7), false);
    add("legacy field name without NUL", 9, TypeTreeTestBytes().Text("MyClass").Raw("Base", 4),
        false);
    add("legacy integer cut", 9, truncated(legacy, 20), false);
    add("legacy child missing", 9, truncated(legacy, legacy.Size() - 4), false);
    add("legacy 5001 children", 9,
        TypeTreeTestBytes().Text("A").Text("B").I32(-1).I32(0).I32(0).I32(1).U32(0).U32(5001),
        true);
    add("legacy negative child count", 9,
        TypeTreeTestBytes().Text("A").Text("B").I32(-1).I32(0).I32(0).I32(1).U32(0).I32(-1), true);
    return cases;
}

TEST(ReadTypeTree, MalformedInputFailsAndLeavesANewTree)
{
    for (const MalformedCase& malformed : MalformedCases())
    {
        SCOPED_TRACE(malformed.what);
        const std::uint8_t* cursor = malformed.bytes.Begin();
        TypeTree tree;
        tree.SetName(tree.AppendChild(tree.Root()), "m_Previous");
        ScopedLogCapture capture;
        EXPECT_FALSE(ReadTypeTree(tree, cursor, malformed.bytes.End(), malformed.version, false));
        EXPECT_EQ(cursor, malformed.bytes.Begin());
        EXPECT_EQ(tree.NodeCount(), 1u);
        EXPECT_TRUE(tree.StringBuffer().empty());
        EXPECT_EQ(capture.Contains(kHeaderInvalid), malformed.reportsHeader);
        EXPECT_EQ(capture.Count(), malformed.reportsHeader ? 1u : 0u);
    }
}

TEST(ReadTypeTree, ChoosesTheFormByFileFormatVersion)
{
    for (int version : {10, 12, 13, 17, 22})
        EXPECT_TRUE(TypeTreeUsesBlobForm(version)) << version;
    for (int version : {1, 2, 3, 5, 9, 11})
        EXPECT_FALSE(TypeTreeUsesBlobForm(version)) << version;
}
} // namespace
