#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include <gtest/gtest.h>

namespace
{
// root(0) -> a(1) -> a1(2), a2(2); b(1); c(1)
class TypeTreeIteratorTest : public ::testing::Test
{
protected:
    TypeTreeIteratorTest()
    {
        m_A = Add(m_Tree.Root(), "a");
        m_A1 = Add(m_A, "a1");
        m_A2 = Add(m_A, "a2");
        m_B = Add(m_Tree.Root(), "b");
        m_C = Add(m_Tree.Root(), "c");
    }

    TypeTreeIterator Add(TypeTreeIterator parent, const char* name)
    {
        TypeTreeIterator child = m_Tree.AppendChild(parent);
        m_Tree.SetName(child, name);
        return child;
    }

    TypeTree m_Tree;
    TypeTreeIterator m_A, m_A1, m_A2, m_B, m_C;
};

TEST_F(TypeTreeIteratorTest, SiblingsSkipSubtreesAndEndAtTheParentsEnd)
{
    EXPECT_EQ(m_Tree.Root().FirstChild(), m_A);
    EXPECT_EQ(m_A.Next(), m_B);
    EXPECT_EQ(m_B.Next(), m_C);
    EXPECT_TRUE(m_C.Next().IsNull());
    EXPECT_EQ(m_A1.Next(), m_A2);
    EXPECT_TRUE(m_A2.Next().IsNull());
    EXPECT_TRUE(m_Tree.Root().Next().IsNull());
    EXPECT_TRUE(m_B.FirstChild().IsNull());
}

TEST_F(TypeTreeIteratorTest, ParentIsTheNearestNodeOneLevelUp)
{
    EXPECT_EQ(m_A1.Parent(), m_A);
    EXPECT_EQ(m_A2.Parent(), m_A);
    EXPECT_EQ(m_C.Parent(), m_Tree.Root());
    EXPECT_TRUE(m_Tree.Root().Parent().IsNull());
}

TEST_F(TypeTreeIteratorTest, LastChildFollowsSiblingsToTheEnd)
{
    EXPECT_EQ(m_A.LastChild(), m_C);
    EXPECT_EQ(m_A1.LastChild(), m_A2);
    EXPECT_EQ(m_C.LastChild(), m_C);
}

TEST_F(TypeTreeIteratorTest, FindChildByPathMatchesWholeNamesAlongThePath)
{
    struct Case
    {
        const char* path;
        TypeTreeIterator expected;
    };
    const Case cases[] = {
        {"a", m_A}, {"a.a1", m_A1}, {"a.a2", m_A2}, {"c", m_C},          {"a.x", {}},
        {"a1", {}}, {"b.a1", {}},   {"", {}},       {"a.a1.deeper", {}}, {"aa", {}},
    };
    for (const Case& check : cases)
        EXPECT_EQ(m_Tree.Root().FindChildByPath(check.path), check.expected) << check.path;
    EXPECT_TRUE(m_Tree.Root().FindChildByPath(nullptr).IsNull());
}
TEST(TypeTreeIterator, NullIteratorAnswersNullAndEmptyNames)
{
    const TypeTreeIterator none;
    EXPECT_TRUE(none.FirstChild().IsNull());
    EXPECT_TRUE(none.Next().IsNull());
    EXPECT_TRUE(none.Parent().IsNull());
    EXPECT_TRUE(none.LastChild().IsNull());
    EXPECT_TRUE(none.FindChildByPath("a").IsNull());
    EXPECT_STREQ(none.Name(), "");
    EXPECT_STREQ(none.Type(), "");
    EXPECT_EQ(none.ByteOffset(), kTypeTreeNoByteOffset);
    EXPECT_EQ(none.Node().m_ByteSize, -1);
}
} // namespace
