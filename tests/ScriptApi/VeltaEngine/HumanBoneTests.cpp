#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/HumanBone.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using VeltaEngine::HumanBone;

HumanBone MakeBone(const char* boneName, const char* humanName)
{
    HumanBone bone;
    bone.set_boneName(boneName != nullptr ? Quenix::String::FromUtf8(boneName) : Quenix::String());
    bone.set_humanName(humanName != nullptr ? Quenix::String::FromUtf8(humanName) : Quenix::String());
    bone.limit.set_min(VeltaEngine::Vector3(-0.5f, -1.0f, -1.5f));
    bone.limit.set_max(VeltaEngine::Vector3(0.5f, 1.0f, 1.5f));
    return bone;
}

// Marshalling gives the native side UTF-8 copies of its own of both names (a null name stays
// null) and the limit unchanged; the clean-up frees the copies.
TEST(HumanBoneTest, MarshalsBothNamesAsOwnUtf8CopiesAndTheLimitAsItIs)
{
    struct Case
    {
        const char* boneName;
        const char* humanName;
    };
    const Case cases[] = {{"mixamo:Hips", "Hips"}, {"H\xc3\xbc" "fte", "Hips"}, {nullptr, "Head"}, {"", nullptr}};
    for (const Case& c : cases)
    {
        const HumanBone bone = MakeBone(c.boneName, c.humanName);
        HumanBone::Native native;
        HumanBone::MarshalToNative(bone, native);
        for (const auto& [given, copied] : {std::pair{c.boneName, native.boneName}, std::pair{c.humanName, native.humanName}})
        {
            if (given == nullptr)
            {
                EXPECT_EQ(copied, nullptr);
                continue;
            }
            ASSERT_NE(copied, nullptr);
            EXPECT_STREQ(copied, given);
        }
        EXPECT_EQ(native.limit.m_Min.y, -1.0f);
        EXPECT_EQ(native.limit.m_Max.z, 1.5f);
        HumanBone::CleanUpNative(native);
        EXPECT_EQ(native.boneName, nullptr);
        EXPECT_EQ(native.humanName, nullptr);
    }
}

// The name accessors work on a boxed bone: what is set through the box is read back through it.
TEST(HumanBoneTest, NameAccessorsReachTheBoxedValue)
{
    Quenix::Ref<Quenix::Object> box = Quenix::Box(MakeBone("spine_01", "Spine"));
    Quenix::Unbox<HumanBone>(box).set_boneName(Quenix::String::FromUtf8("spine_02"));
    EXPECT_EQ(Quenix::ToUtf8(Quenix::Unbox<HumanBone>(box).get_boneName()), "spine_02");
    EXPECT_EQ(Quenix::ToUtf8(Quenix::Unbox<HumanBone>(box).get_humanName()), "Spine");
    EXPECT_EQ(Quenix::Unbox<HumanBone>(box).limit.get_max().x, 0.5f);
}
} // namespace
