#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"
#include "tests/ScriptApi/Serialization/ScriptFieldTreeTestClasses.h"

#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#include <string>

using namespace Quenix;
using namespace Quenix::Literals;
using Game::StValues;

namespace
{
class ScriptFieldJsonTest : public ScriptFieldTransferTest
{
protected:
    void SetUp() override
    {
        Game::RegisterScriptFieldTreeTestClasses();
        ScriptFieldTransferTest::SetUp();
    }
};

TEST_F(ScriptFieldJsonTest, ObjectWrittenAndReadBackIsEqual)
{
    Ref<StValues> source = Game::MakeFilledStValues();
    const std::string json = ToJson(source.Get());
    Ref<StValues> copy = New<StValues>();
    FromJson(json, copy.Get());
    EXPECT_EQ(Write(copy.Get()), Write(source.Get()));
    EXPECT_EQ(ToJson(copy.Get()), json);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ScriptFieldJsonTest, FieldsTakeTheirJsonForms)
{
    Ref<StValues> source = Game::MakeFilledStValues();
    const std::string json = ToJson(source.Get());
    const char* const expected[] = {
        "\"flag\":true",
        "\"byte\":200",
        "\"letter\":65",
        "\"ratio\":0.10000000149011612",
        "\"precise\":0.1",
        "\"wide\":-1",
        "\"rect\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":30.0,\"height\":40.0}",
        "\"shorts\":[]",
        "\"numbers\":[5,6]",
        "\"inner\":{\"count\":4,\"label\":\"in\"}",
        "\"points\":[{\"x\":1.5,\"offset\":{\"c\":3}}]",
        "\"target\":{\"m_FileID\":0,\"m_PathID\":0}",
    };
    for (const char* member : expected)
        EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;
}

TEST_F(ScriptFieldJsonTest, MembersThatAreAbsentOrOfTheWrongShapeLeaveTheRestRead)
{
    Ref<StValues> values = New<StValues>();
    values->number = 5;
    values->floats = Array<float>::New(3);
    Array<float> floats = values->floats;
    values->shorts = Array<std::int16_t>::New(2);
    FromJson(R"({"floats":[1,2,3],"shorts":7,"flag":0,"name":null,"small":3})", values.Get());
    EXPECT_EQ(values->number, 5);                  // absent: kept
    EXPECT_EQ(values->floats.Get(), floats.Get()); // same length: the same array
    EXPECT_EQ(values->floats[2], 3.0f);
    ASSERT_TRUE(values->shorts);
    EXPECT_EQ(values->shorts.Length(), 0u); // wrong shape: an empty array
    EXPECT_FALSE(values->flag);
    EXPECT_EQ(ToUtf8(values->name), "");
    EXPECT_EQ(values->small, 3); // read after the refused member
    EXPECT_EQ(CountLogged(kLogFlagError, "Unexpected node type."), 1u);
}

TEST_F(ScriptFieldJsonTest, ArraysOfNestedObjectsTakeTheStoredLength)
{
    Ref<StValues> values = New<StValues>();
    values->inners = Array<Ref<Game::SfInner>>::New(2);
    values->inners[0] = Game::MakeSfInner(1, "a");
    Ref<Game::SfInner> first = values->inners[0];
    FromJson(R"({"inners":[{"count":7},{}]})", values.Get());
    EXPECT_EQ(values->inners[0].Get(), first.Get()); // same length: the objects are updated
    EXPECT_EQ(first->count, 7);
    ASSERT_TRUE(values->inners[1]);

    FromJson(R"({"inners":[{}]})", values.Get());
    ASSERT_EQ(values->inners.Length(), 1u);
    EXPECT_NE(values->inners[0].Get(), first.Get());
    EXPECT_TRUE(values->inner); // a null nested field is filled even when the member is absent
}

TEST_F(ScriptFieldJsonTest, CallbacksRunOncePerTransferUnlessTurnedOff)
{
    Ref<Game::SfCallbacks> object = New<Game::SfCallbacks>();
    object->value = 3;
    const std::string json = ToJson(object.Get());
    EXPECT_EQ(object->before, 1);
    ToJson(object.Get(), kTransferNoSerializationCallbacks);
    EXPECT_EQ(object->before, 1);
    FromJson(json, object.Get());
    EXPECT_EQ(object->after, 1);
    FromJson(json, object.Get(), kTransferNoSerializationCallbacks);
    EXPECT_EQ(object->after, 1);
}
} // namespace
