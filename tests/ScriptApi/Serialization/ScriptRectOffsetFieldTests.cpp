#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"

#include <string>

namespace Game
{
// A script class with a RectOffset field between two ints.
class RoHolder : public Quenix::Object
{
    QUENIX_CLASS(RoHolder, Quenix::Object);

public:
    std::int32_t before = 0;
    Quenix::Ref<VeltaEngine::RectOffset> offset;
    std::int32_t after = 0;
    Quenix::Array<Quenix::Ref<VeltaEngine::RectOffset>> offsets;
};

const Quenix::ClassInfo& RoHolder::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&RoHolder::before, "before"),
                                               Quenix::DescribeField(&RoHolder::offset, "offset"),
                                               Quenix::DescribeField(&RoHolder::after, "after"),
                                               Quenix::DescribeField(&RoHolder::offsets, "offsets")};
    static const Quenix::ClassInfo info = Quenix::DescribeClass<RoHolder>("", "RoHolder", fields);
    return info;
}
// An older version of the holder whose "offset" was an int.
class RoOldHolder : public Quenix::Object
{
    QUENIX_CLASS(RoOldHolder, Quenix::Object);

public:
    std::int32_t before = 0;
    std::int32_t offset = 0;
    std::int32_t after = 0;
};

const Quenix::ClassInfo& RoOldHolder::DescribeQuenixClass()
{
    static const Quenix::FieldInfo fields[] = {Quenix::DescribeField(&RoOldHolder::before, "before"),
                                               Quenix::DescribeField(&RoOldHolder::offset, "offset"),
                                               Quenix::DescribeField(&RoOldHolder::after, "after")};
    static const Quenix::ClassInfo info = Quenix::DescribeClass<RoOldHolder>("", "RoOldHolder", fields);
    return info;
}
} // namespace Game

namespace
{
using Game::RoHolder;
using Game::RoOldHolder;
using VeltaEngine::RectOffset;

class ScriptRectOffsetFieldTest : public ScriptFieldTransferTest
{
protected:
    void SetUp() override
    {
        Quenix::Image& game = Quenix::RegisterImage("Game.dll");
        if (game.FindClass("", "RoHolder") == nullptr)
            game.AddClass(RoHolder::StaticClass());
        if (game.FindClass("", "RoOldHolder") == nullptr)
            game.AddClass(RoOldHolder::StaticClass());
        ScriptFieldTransferTest::SetUp();
    }

    static Quenix::Ref<RoHolder> Holder(bool withOffset)
    {
        Quenix::Ref<RoHolder> holder = Quenix::New<RoHolder>();
        holder->before = 5;
        holder->after = 7;
        if (withOffset)
            holder->offset = Quenix::New<RectOffset>(1, 2, 3, 4);
        return holder;
    }

    static void ExpectOffset(RoHolder& holder, std::int32_t left, std::int32_t right, std::int32_t top,
                             std::int32_t bottom)
    {
        ASSERT_NE(holder.offset.Get(), nullptr);
        EXPECT_EQ(holder.offset->get_left(), left);
        EXPECT_EQ(holder.offset->get_right(), right);
        EXPECT_EQ(holder.offset->get_top(), top);
        EXPECT_EQ(holder.offset->get_bottom(), bottom);
    }
};

TEST_F(ScriptRectOffsetFieldTest, StreamFormIsFourIntsAndAReadGivesANullFieldItsObject)
{
    const ByteVector expected = StreamBytes().I32(5).I32(1).I32(2).I32(3).I32(4).I32(7).I32(0).Get();
    EXPECT_EQ(Write(Holder(true).Get()), expected);
    // A null field is written as an all-zero record.
    EXPECT_EQ(Write(Holder(false).Get()), StreamBytes().I32(5).I32(0).I32(0).I32(0).I32(0).I32(7).I32(0).Get());

    Quenix::Ref<RoHolder> read = Quenix::New<RoHolder>();
    EXPECT_EQ(Read<StreamReadTransfer>(expected, read.Get()), expected.size());
    ExpectOffset(*read, 1, 2, 3, 4);
    EXPECT_EQ(read->after, 7);

    const ByteVector swapped = StreamBytes(true).I32(5).I32(1).I32(2).I32(3).I32(4).I32(7).I32(0).Get();
    Quenix::Ref<RoHolder> readSwapped = Quenix::New<RoHolder>();
    Read<StreamReadSwapTransfer>(swapped, readSwapped.Get());
    ExpectOffset(*readSwapped, 1, 2, 3, 4);
}

TEST_F(ScriptRectOffsetFieldTest, TreeLayoutAndGuidedRead)
{
    Quenix::Ref<RoHolder> holder = Holder(true);
    const TypeTree tree = BuildTree(holder.Get());
    const TypeTreeIterator node = tree.Root().FindChildByPath("offset");
    ASSERT_FALSE(node.IsNull());
    EXPECT_STREQ(node.Type(), "RectOffset");
    EXPECT_EQ(node.Node().m_ByteSize, 16);
    const char* const members[] = {"m_Left", "m_Right", "m_Top", "m_Bottom"};
    TypeTreeIterator child = node.FirstChild();
    for (const char* member : members)
    {
        ASSERT_FALSE(child.IsNull()) << member;
        EXPECT_STREQ(child.Name(), member);
        EXPECT_STREQ(child.Type(), "int");
        EXPECT_EQ(child.Node().m_ByteSize, 4);
        child = child.Next();
    }
    EXPECT_TRUE(child.IsNull());

    Quenix::Ref<RoHolder> read = Quenix::New<RoHolder>();
    GuidedRead(tree, Write(holder.Get()), read.Get());
    ExpectOffset(*read, 1, 2, 3, 4);
    EXPECT_EQ(read->before, 5);
    EXPECT_EQ(read->after, 7);
}

// The stored node was opened and closed, so the field still receives a record: the default one.
TEST_F(ScriptRectOffsetFieldTest, GuidedReadOfAnotherStoredTypeStoresTheDefaultRecord)
{
    Quenix::Ref<RoOldHolder> old = Quenix::New<RoOldHolder>();
    old->before = 5;
    old->offset = 9;
    old->after = 7;
    Quenix::Ref<RoHolder> read = Holder(true);
    GuidedRead(BuildTree(old.Get()), Write(old.Get()), read.Get());
    ExpectOffset(*read, 0, 0, 0, 0);
    EXPECT_EQ(read->after, 7);
}

TEST_F(ScriptRectOffsetFieldTest, JsonObjectOfFourMembers)
{
    Quenix::Ref<RoHolder> holder = Holder(true);
    const std::string text = ToJson(holder.Get());
    EXPECT_NE(text.find(R"("offset":{"m_Left":1,"m_Right":2,"m_Top":3,"m_Bottom":4})"), std::string::npos) << text;

    Quenix::Ref<RoHolder> read = Quenix::New<RoHolder>();
    FromJson(text, read.Get());
    ExpectOffset(*read, 1, 2, 3, 4);
    EXPECT_EQ(ToJson(read.Get()), text);

    // A present member replaces the whole record in the same object; an absent one leaves it.
    RectOffset* kept = holder->offset.Get();
    FromJson(R"({"offset":{"m_Left":9}})", holder.Get());
    EXPECT_EQ(holder->offset.Get(), kept);
    ExpectOffset(*holder, 9, 0, 0, 0);
    FromJson(R"({"after":3})", holder.Get());
    ExpectOffset(*holder, 9, 0, 0, 0);
    // Members of the wrong shape still count as found: a value that is not an object reads no
    // member, and an array member that is not an array is reported and read as empty.
    holder->offsets = Quenix::Array<Quenix::Ref<RectOffset>>::New(2);
    FromJson(R"({"offset":5,"offsets":{"m_Left":1}})", holder.Get());
    EXPECT_EQ(holder->offset.Get(), kept);
    ExpectOffset(*holder, 0, 0, 0, 0);
    ASSERT_FALSE(holder->offsets.IsNull());
    EXPECT_EQ(holder->offsets.Length(), 0);
    EXPECT_EQ(CountLogged(~0u, "Unexpected node type."), 1u);
    Quenix::Ref<RoHolder> empty = Quenix::New<RoHolder>();
    FromJson(R"({"after":3})", empty.Get());
    EXPECT_EQ(empty->offset.Get(), nullptr);
}
// The second element is null when written: it reads back as a new all-zero offset.
TEST_F(ScriptRectOffsetFieldTest, ArraysTakeTheStoredCountThroughEveryTransfer)
{
    Quenix::Ref<RoHolder> holder = Holder(false);
    holder->offsets = Quenix::Array<Quenix::Ref<RectOffset>>::New(2);
    holder->offsets[0] = Quenix::New<RectOffset>(1, 2, 3, 4);
    const ByteVector bytes = Write(holder.Get());
    EXPECT_EQ(bytes, StreamBytes().I32(5).I32(0).I32(0).I32(0).I32(0).I32(7).I32(2).I32(1).I32(2).I32(3).I32(4)
                         .I32(0).I32(0).I32(0).I32(0).Get());

    const auto expectRead = [](RoHolder& read)
    {
        ASSERT_EQ(read.offsets.Length(), 2);
        ASSERT_NE(read.offsets[0].Get(), nullptr);
        ASSERT_NE(read.offsets[1].Get(), nullptr);
        EXPECT_EQ(read.offsets[0]->get_bottom(), 4);
        EXPECT_EQ(read.offsets[1]->get_horizontal(), 0);
    };
    Quenix::Ref<RoHolder> streamed = Quenix::New<RoHolder>();
    EXPECT_EQ(Read<StreamReadTransfer>(bytes, streamed.Get()), bytes.size());
    expectRead(*streamed);

    const TypeTree tree = BuildTree(holder.Get());
    const TypeTreeIterator data = tree.Root().FindChildByPath("offsets.Array.data");
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.Type(), "RectOffset");
    Quenix::Ref<RoHolder> guided = Quenix::New<RoHolder>();
    GuidedRead(tree, bytes, guided.Get());
    expectRead(*guided);

    const std::string text = ToJson(holder.Get());
    EXPECT_NE(text.find(R"("offsets":[{"m_Left":1,"m_Right":2,"m_Top":3,"m_Bottom":4},{"m_Left":0)"),
              std::string::npos)
        << text;
    Quenix::Ref<RoHolder> fromJson = Quenix::New<RoHolder>();
    FromJson(text, fromJson.Get());
    expectRead(*fromJson);
    // A stored array of the held length reuses the managed array.
    const auto* kept = &fromJson->offsets[0];
    FromJson(text, fromJson.Get());
    EXPECT_EQ(&fromJson->offsets[0], kept);
}
} // namespace
