#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "tests/Runtime/Audio/AudioFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstdlib>
#include <set>

namespace
{
// Two groups, an effect with two parameters, two snapshots of which one has its own
// transitions, and one exposed parameter: every kind of array the constant's blob holds.
AudioMixerConstantDescription MakeDescription()
{
    AudioMixerConstantDescription description;
    description.groups = {{-1, 0, 0xFFFFFFFF, false, false, false},
                          {0, 1, 0xFFFFFFFF, true, false, false}};
    description.groupGUIDs.resize(2);
    description.groupGUIDs[1].data[2] = 7;
    EffectConstantDescription effect;
    effect.type = -2;
    effect.groupConstantIndex = 1;
    effect.parameterIndices = {2, 3};
    description.effects = {effect};
    description.effectGUIDs.resize(1);
    description.numSideChainBuffers = 1;
    description.snapshots = {{MixerNameHash("Day"), {0, -6, 1000, 2}, 0, {1}, {2}},
                             {MixerNameHash("Night"), {0, -20, 500, 1}, 0, {}, {}}};
    description.snapshotGUIDs.resize(2);
    const char groups[] = "Master\0Crowd";
    description.groupNameBuffer.assign(groups, groups + sizeof(groups));
    const char snapshots[] = "Day\0Night";
    description.snapshotNameBuffer.assign(snapshots, snapshots + sizeof(snapshots));
    description.exposedParameterNames = {MixerNameHash("CrowdVolume")};
    description.exposedParameterIndices = {1};
    return description;
}

void ExpectDescribedConstant(const AudioMixerConstant& constant)
{
    EXPECT_TRUE(constant.Validate().empty());
    ASSERT_EQ(constant.groups.size(), 2u);
    EXPECT_TRUE(constant.groups[1].mute);
    EXPECT_EQ(constant.groupGUIDs[1].data[2], 7u);
    ASSERT_EQ(constant.effects.size(), 1u);
    EXPECT_EQ(constant.effects[0].type, -2);
    ASSERT_EQ(constant.effects[0].parameterIndices.size(), 2u);
    EXPECT_EQ(constant.effects[0].parameterIndices[1], 3u);
    EXPECT_EQ(constant.numSideChainBuffers, 1u);
    ASSERT_EQ(constant.snapshots.size(), 2u);
    EXPECT_EQ(constant.snapshots[1].values[2], 500);
    ASSERT_EQ(constant.snapshots[0].transitionIndices.size(), 1u);
    EXPECT_EQ(constant.snapshots[0].transitionTypes[0], 1u);
    EXPECT_TRUE(constant.snapshots[1].transitionTypes.empty());
    EXPECT_EQ(FindSnapshotByName(constant, "Night"), 1);
    EXPECT_EQ(FindExposedParameter(constant, "CrowdVolume"), 0);
    EXPECT_STREQ(NameInBuffer(constant.groupNameBuffer, 1).c_str(), "Crowd");
    EXPECT_STREQ(NameInBuffer(constant.snapshotNameBuffer, 1).c_str(), "Night");
}

// Serves the first `budget` requests from the heap and refuses the rest; counts what is out.
class BudgetAllocator final : public kinetra::memory::Allocator
{
public:
    explicit BudgetAllocator(std::size_t budget) : m_Budget(budget) {}

    void* Allocate(std::size_t size, std::size_t alignment) override
    {
        if (m_Served == m_Budget)
            return nullptr;
        ++m_Served;
        void* memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        m_Live.insert(memory);
        return memory;
    }
    void Deallocate(void* pointer) override
    {
        EXPECT_EQ(m_Live.erase(pointer), 1u) << "a part given back twice or never served";
        std::free(pointer);
    }

    std::size_t Served() const { return m_Served; }
    std::size_t Live() const { return m_Live.size(); }

private:
    std::size_t m_Budget;
    std::size_t m_Served = 0;
    std::set<void*> m_Live;
};

class AudioMixerConstantTest : public AudioFixture
{
};
} // namespace

// The plain reader and the reader guided by the stored type tree both rebuild every array of
// the blob, the nested ones of effects and snapshots included.
TEST_F(AudioMixerConstantTest, TheBlobIsReadBackByThePlainAndTheGuidedReader)
{
    AudioMixer& mixer = Make<AudioMixer>();
    mixer.ResetToDefaults();
    ASSERT_TRUE(mixer.SetConstant(MakeDescription()));
    ExpectDescribedConstant(*mixer.GetConstant());
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(mixer);
    TypeTree tree;
    GenerateTypeTree(mixer, tree, 0);
    AudioMixer& plain = Make<AudioMixer>();
    ReadObjectBytes(plain, bytes);
    AudioMixer& guided = Make<AudioMixer>();
    SafeReadObjectBytes(guided, tree, bytes);
    for (AudioMixer* read : {&plain, &guided})
    {
        ASSERT_NE(read->GetConstant(), nullptr);
        ExpectDescribedConstant(*read->GetConstant());
    }
    // Reading again replaces the constant.
    ReadObjectBytes(plain, bytes);
    ASSERT_NE(plain.GetConstant(), nullptr);
    EXPECT_EQ(plain.GetConstant()->effects[0].parameterIndices[0], 2u);
}

// A blob allocator that runs out part way leaves no constant and gets every part it served
// back; one that does not run out gets them all back on release.
TEST_F(AudioMixerConstantTest, EveryPartOfTheBlobIsGivenBack)
{
    const AudioMixerConstantDescription description = MakeDescription();
    BudgetAllocator unlimited(~std::size_t(0));
    AudioMixerConstant* constant = BuildAudioMixerConstant(description, unlimited);
    ASSERT_NE(constant, nullptr);
    ExpectDescribedConstant(*constant);
    const std::size_t parts = unlimited.Served();
    ReleaseAudioMixerConstant(constant, unlimited);
    EXPECT_EQ(unlimited.Live(), 0u);
    for (std::size_t budget = 0; budget < parts; ++budget)
    {
        SCOPED_TRACE(budget);
        BudgetAllocator allocator(budget);
        EXPECT_EQ(BuildAudioMixerConstant(description, allocator), nullptr);
        EXPECT_EQ(allocator.Live(), 0u);
    }
}
