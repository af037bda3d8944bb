#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Web/Crc32.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kinetra;

namespace
{
std::uint32_t Crc(const std::string& text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text.data(), text.size()));
}

struct MuscleNamesFixture : ::testing::Test
{
    void SetUp() override { BuildMuscleValueNames(); }
    void TearDown() override { CleanupMuscleValueNames(); }
};
} // namespace

TEST_F(MuscleNamesFixture, SlotsFollowTheMuscleSpaceOrder)
{
    const std::vector<std::string>& names = MuscleValueNames();
    ASSERT_EQ(names.size(), 161u);
    struct Case
    {
        int slot;
        const char* name;
    };
    for (const Case& c : {Case{0, "MotionT.x"}, Case{13, "RootQ.w"}, Case{14, "LeftFootT.x"},
                          Case{41, "RightHandQ.w"}, Case{42, "Spine Front-Back"},
                          Case{96, "Right Hand In-Out"}, Case{98, "LeftHand.Thumb.Spread"},
                          Case{117, "RightHand.Thumb.1 Stretched"}, Case{137, "SpineTDOF.x"},
                          Case{160, "RightShoulderTDOF.z"}})
        EXPECT_EQ(names[static_cast<std::size_t>(c.slot)], c.name) << c.slot;
}

TEST_F(MuscleNamesFixture, IdsFindTheirSlotsAndAreDistinct)
{
    EXPECT_EQ(FindMuscleValueSlot(Crc("RootQ.w")), 13);
    EXPECT_EQ(FindMuscleValueSlot(Crc(std::string("LeftHand.") + "Thumb" + "." + "Spread")), 98);
    EXPECT_EQ(FindMuscleValueSlot(Crc("RootQ.v")), -1);
    std::set<std::uint32_t> ids;
    for (const std::string& name : MuscleValueNames())
        ids.insert(Crc(name));
    EXPECT_EQ(ids.size(), 161u);
}

TEST(HumanBodyModelTest, TranslationValuesMoveTheirBones)
{
    EXPECT_STREQ(GetBoneName(GetTranslationValueBone(0)), "Spine");
    EXPECT_STREQ(GetBoneName(GetTranslationValueBone(7)), "RightShoulder");
    EXPECT_EQ(GetTranslationValueBone(8), -1);
    EXPECT_STREQ(GetBoneName(24), "Jaw");
}
