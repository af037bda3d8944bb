#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Web/Crc32.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <cstring>

namespace
{
std::uint32_t Crc(const char* text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text, std::strlen(text)));
}

class AvatarRootSearchTest : public LegacyAnimationTest
{
protected:
    // Root, Hips below it, Spine and Leg below Hips.
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        m_Skeleton = kinetra::CreateSkeleton(4, 0, m_Allocator);
        const std::int32_t parents[] = {-1, 0, 1, 1};
        const char* paths[] = {"", "Hips", "Hips/Spine", "Hips/Leg"};
        const char* names[] = {"Root", "Hips", "Spine", "Leg"};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            m_Skeleton->m_Node[i].m_ParentId = parents[i];
            m_Skeleton->m_ID[i] = i == 0 ? 0 : Crc(paths[i]);
            m_Names[i] = Crc(names[i]);
        }
    }

    kinetra::memory::ChainedAllocator m_Allocator{kMemDefault};
    kinetra::Skeleton* m_Skeleton = nullptr;
    std::uint32_t m_Names[4] = {};
};
} // namespace

// By paths, the Transform whose subtree reproduces the skeleton's paths becomes the avatar
// root; by names, the one with the most children named like skeleton nodes (here Hips, whose
// two children match against Model's one). A hierarchy without matching names gives none.
TEST_F(AvatarRootSearchTest, FindsTheTransformThatHoldsTheSkeleton)
{
    GameObject& character = MakeObject("Character", false);
    GameObject& model = MakeChild(character, "Model");
    GameObject& hips = MakeChild(model, "Hips");
    MakeChild(hips, "Leg");
    MakeChild(hips, "Spine");
    EXPECT_EQ(AvatarRootSearch(*m_Skeleton, m_Names, TransformOf(character), true),
              &TransformOf(model));
    EXPECT_EQ(AvatarRootSearch(*m_Skeleton, m_Names, TransformOf(character), false),
              &TransformOf(hips));
    GameObject& other = MakeObject("Other", false);
    MakeChild(other, "Arm");
    EXPECT_EQ(AvatarRootSearch(*m_Skeleton, m_Names, TransformOf(other), true), nullptr);
    EXPECT_EQ(AvatarRootSearch(*m_Skeleton, m_Names, TransformOf(other), false), nullptr);
}

TEST(AvatarPathRegister, ExtendsWithSlashSeparatedNames)
{
    const std::uint32_t hips = ExtendPathRegister(kEmptyPathRegister, "Hips");
    EXPECT_EQ(FinishPathRegister(hips), Crc("Hips"));
    EXPECT_EQ(FinishPathRegister(ExtendPathRegister(hips, "Spine")), Crc("Hips/Spine"));
}
