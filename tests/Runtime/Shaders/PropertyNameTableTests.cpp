#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderModuleState.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <thread>

namespace
{
// Every case starts from a fresh table, as after the engine's start-up pass.
class PropertyNameTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::StaticCleanup();
        FastPropertyName::StaticInitialize();
    }
    // Back to the state without the start-up pass that the other cases of this program see.
    void TearDown() override { FastPropertyName::StaticCleanup(); }
};

std::string NameOf(std::int32_t id)
{
    FastPropertyName holder;
    holder.index = id;
    return holder.GetName();
}
} // namespace

TEST_F(PropertyNameTableTest, BuiltinNamesTakeTaggedIdsAndUserNamesDenseOnes)
{
    EXPECT_EQ(static_cast<std::uint32_t>(PropertyNameToId("white")), 0xc0000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(PropertyNameToId("_Time")), 0x40000000u + 73);
    const std::int32_t first = PropertyNameToId("_FirstUserName");
    const std::int32_t second = PropertyNameToId("_SecondUserName");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(PropertyNameToId("_FirstUserName"), first);
    EXPECT_EQ(NameOf(first), "_FirstUserName");
    EXPECT_EQ(NameOf(PropertyNameToId("_Time")), "_Time");
}

TEST_F(PropertyNameTableTest, UnsetAndUnknownIdsReadAsNoninit)
{
    EXPECT_EQ(PropertyNameToId("<noninit>"), -1);
    for (std::int32_t id : {-1, static_cast<std::int32_t>(0x40000000u + 200), 123456})
        EXPECT_EQ(NameOf(id), "<noninit>") << id;
}

TEST_F(PropertyNameTableTest, TwoThreadsRegisteringOneNameGetOneId)
{
    std::int32_t a = -1;
    std::int32_t b = -1;
    std::thread first([&] { a = PropertyNameToId("_Contended"); });
    std::thread second([&] { b = PropertyNameToId("_Contended"); });
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, -1);
}

TEST_F(PropertyNameTableTest, RequestsBeforeStartUpAreAnsweredByItInOrder)
{
    FastPropertyName::StaticCleanup();
    static FastPropertyName early;
    static FastPropertyName later;
    early.index = -1;
    later.index = -1;
    FastPropertyName::InitByName(early, "_QueuedFirst");
    FastPropertyName::InitByName(later, "_QueuedSecond");
    EXPECT_EQ(early.index, -1);
    FastPropertyName::StaticInitialize();
    EXPECT_STREQ(early.GetName(), "_QueuedFirst");
    EXPECT_EQ(later.index, early.index + 1);
}

TEST_F(PropertyNameTableTest, ModuleIdsNameTheStereoAndDrawCallBuffers)
{
    EXPECT_STREQ(ShaderModuleState::kStereoGlobals.GetName(), "VeltaStereoGlobals");
    EXPECT_STREQ(ShaderModuleState::kDrawCallInfo.GetName(), "VeltaDrawCallInfo");
    EXPECT_FALSE(ShaderModuleState::kStereoEyeIndicesLeftRight.IsBuiltin());
}

TEST_F(PropertyNameTableTest, HashIsTheLow28BitsOfCrc32AndFindsItsName)
{
    const char* name = "_HashedColor";
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), std::strlen(name));
    EXPECT_EQ(PropertyNameHash(name), static_cast<std::uint32_t>(crc) & 0xfffffffu);
    const std::int32_t id = PropertyNameToId(name);
    std::int32_t found = 7;
    FastPropertyName::FindIdByHash(found, PropertyNameHash(name));
    EXPECT_EQ(found, id);
    FastPropertyName::FindIdByHash(found, PropertyNameHash("_NeverRegisteredName"));
    EXPECT_EQ(found, -1);
}
