#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Base(MyClass) -> m_Value(int, 4 bytes), m_Flag(bool, 1 byte, aligned)
TypeTree MakeTree()
{
    TypeTree tree;
    tree.SetName(tree.Root(), "Base");
    tree.SetType(tree.Root(), "MyClass");
    TypeTreeIterator value = tree.AppendChild(tree.Root());
    tree.SetName(value, "m_Value");
    tree.SetType(value, "int");
    tree.MutableNode(value).m_ByteSize = 4;
    tree.MutableNode(value).m_Index = 1;
    TypeTreeIterator flag = tree.AppendChild(tree.Root());
    tree.SetName(flag, "m_Flag");
    tree.SetType(flag, "bool");
    tree.MutableNode(flag).m_ByteSize = 1;
    tree.MutableNode(flag).m_MetaFlag = kTypeTreeAlignBytesFlag;
    return tree;
}

struct Mutation
{
    const char* what;
    std::function<void(TypeTree&)> change;
    bool staysEqual;
};

TypeTreeNode& Child(TypeTree& tree, int index)
{
    return tree.Nodes()[static_cast<std::size_t>(index)];
}

TEST(EqualTypeTrees, ComparesLayoutButNotBookkeeping)
{
    const Mutation mutations[] = {
        {"nothing", [](TypeTree&) {}, true},
        {"isArray", [](TypeTree& t) { Child(t, 1).m_IsArray = 1; }, true},
        {"index", [](TypeTree& t) { Child(t, 1).m_Index = 7; }, true},
        {"other meta flags", [](TypeTree& t) { Child(t, 2).m_MetaFlag |= 0x1; }, true},
        {"same name from another table",
         [](TypeTree& t) { t.SetName(TypeTreeIterator(&t, 0), "Base"); }, true},
        {"alignment bit", [](TypeTree& t) { Child(t, 2).m_MetaFlag = 0; }, false},
        {"byte size", [](TypeTree& t) { Child(t, 1).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { Child(t, 1).m_Version = 2; }, false},
        {"name", [](TypeTree& t) { t.SetName(TypeTreeIterator(&t, 1), "m_Other"); }, false},
        {"type", [](TypeTree& t) { t.SetType(TypeTreeIterator(&t, 1), "float"); }, false},
        {"root type", [](TypeTree& t) { t.SetType(t.Root(), "MyOtherClass"); }, false},
        {"extra trailing child", [](TypeTree& t) { t.SetName(t.AppendChild(t.Root()), "m_Extra"); },
         false},
        {"extra grandchild",
         [](TypeTree& t) { t.SetName(t.AppendChild(TypeTreeIterator(&t, 2)), "x"); }, false},
    };
    const TypeTree original = MakeTree();
    for (const Mutation& mutation : mutations)
    {
        SCOPED_TRACE(mutation.what);
        TypeTree changed = MakeTree();
        mutation.change(changed);
        EXPECT_EQ(EqualTypeTrees(original.Root(), changed.Root()), mutation.staysEqual);
        EXPECT_EQ(EqualTypeTrees(changed.Root(), original.Root()), mutation.staysEqual);
    }
}

TEST(EqualTypeTrees, NullIteratorsEqualOnlyEachOther)
{
    const TypeTree tree = MakeTree();
    EXPECT_TRUE(EqualTypeTrees(TypeTreeIterator(), TypeTreeIterator()));
    EXPECT_FALSE(EqualTypeTrees(tree.Root(), TypeTreeIterator()));
    EXPECT_FALSE(EqualTypeTrees(TypeTreeIterator(), tree.Root()));
}

TEST(EqualTypeTrees, PoolTextEqualToACommonStringCompares)
{
    // A stored tree may keep a common name in its own pool; the text still decides.
    TypeTree stored = MakeTree();
    dynamic_array<char>& pool = stored.StringBuffer();
    const auto offset = static_cast<std::uint32_t>(pool.size());
    for (char c : {'i', 'n', 't', '\0'})
        pool.PushBack(c);
    stored.Nodes()[1].m_TypeStrOffset = offset;
    ASSERT_STREQ(TypeTreeIterator(&stored, 1).Type(), "int");
    EXPECT_TRUE(EqualTypeTrees(MakeTree().Root(), stored.Root()));
}
} // namespace
