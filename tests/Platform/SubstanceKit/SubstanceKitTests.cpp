#include "Platform/SubstanceKit/SubstanceKit.h"
#include "tests/Platform/SubstanceKit/SubstanceTestPackages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kColourUID = 10;
constexpr std::uint32_t kSeedUID = 11;
constexpr std::uint32_t kCheckerUID = 1;
constexpr std::uint32_t kFillUID = 2;
constexpr std::uint32_t kNoiseUID = 3;

std::vector<std::uint8_t> ThreeRulePackage()
{
    return SubstancePackageBytes({{kColourUID, 3}, {kSeedUID, 4, kSubstanceKitRoleRandomSeed}},
                                 {{kCheckerUID, kSubstanceKitRuleChecker, 0, 4, 4},
                                  {kFillUID, kSubstanceKitRuleFill, 0, 1, 1},
                                  {kNoiseUID, kSubstanceKitRuleNoise, 0xFF, 2, 2}});
}

SubstanceKitChannelRecord Straight(std::uint32_t uid)
{
    SubstanceKitChannelRecord record{};
    for (std::uint32_t c = 0; c < 4; ++c)
        record.channels[c] = {uid, c, 0.0f, 1.0f};
    return record;
}

struct Collision
{
    int kind;
    std::uint32_t oldUID;
    std::uint32_t newUID;
};

void* RecordCollision(void* userData, int kind, std::uint32_t oldUID, std::uint32_t newUID)
{
    static_cast<std::vector<Collision>*>(userData)->push_back({kind, oldUID, newUID});
    return userData;
}

void* TestMalloc(std::size_t size, std::size_t)
{
    return std::malloc(size);
}

struct Computed
{
    std::vector<unsigned> indices;
    int budgetCalls = 0;
};
Computed* g_Computed = nullptr;

void RecordComputed(SubstanceKitHandle*, unsigned index)
{
    g_Computed->indices.push_back(index);
}

void CountBudgetCall(SubstanceKitHandle*)
{
    ++g_Computed->budgetCalls;
}

// A linker over one or more pushes of a package, and the engine handle of its link.
class SubstanceKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Computed = &m_Computed;
        ASSERT_EQ(SubstanceKitLinkerContextInit(&m_LinkerContext, 0x10001, 27), 0);
        ASSERT_EQ(SubstanceKitLinkerContextSetCallback(m_LinkerContext, kSubstanceKitLinkerCallbackUIDCollision,
                                                       reinterpret_cast<void*>(&RecordCollision), &m_Collisions),
                  0);
        ASSERT_EQ(SubstanceKitLinkerHandleInit(&m_Linker, m_LinkerContext), 0);
        ASSERT_EQ(SubstanceKitContextInit(&m_Context, this, 0x10004, 0), 0);
        SubstanceKitContextSetCallback(m_Context, kSubstanceKitCallbackMalloc, reinterpret_cast<void*>(&TestMalloc));
        SubstanceKitContextSetCallback(m_Context, kSubstanceKitCallbackFree, reinterpret_cast<void*>(&std::free));
        SubstanceKitContextSetCallback(m_Context, kSubstanceKitCallbackOutputComputed,
                                       reinterpret_cast<void*>(&RecordComputed));
        SubstanceKitContextSetCallback(m_Context, kSubstanceKitCallbackBudgetExceeded,
                                       reinterpret_cast<void*>(&CountBudgetCall));
    }
    void TearDown() override
    {
        SubstanceKitHandleRelease(m_Handle);
        SubstanceKitContextRelease(m_Context);
        SubstanceKitLinkerHandleRelease(m_Linker);
        SubstanceKitLinkerContextRelease(m_LinkerContext);
        g_Computed = nullptr;
    }

    std::uint32_t Shuffle(std::uint32_t uid, int mipmaps = 0)
    {
        const SubstanceKitChannelRecord record = Straight(uid);
        std::uint32_t shuffled = 0;
        EXPECT_EQ(SubstanceKitLinkerHandleShuffleOutput(m_Linker, &shuffled, 0, mipmaps, 2, &record), 0);
        return shuffled;
    }

    void LinkSelected(const std::vector<std::uint32_t>& bases)
    {
        ASSERT_EQ(SubstanceKitLinkerHandleSelectOutputs(m_Linker, kSubstanceKitSelectUnselectAll, 0), 0);
        for (std::uint32_t base : bases)
            ASSERT_EQ(SubstanceKitLinkerHandleSelectOutputs(m_Linker, kSubstanceKitSelectSelect, base), 0);
        const void* block = nullptr;
        std::size_t size = 0;
        ASSERT_EQ(SubstanceKitLinkerHandleLink(m_Linker, &block, &size), 0);
        m_Block.assign(static_cast<const std::uint8_t*>(block), static_cast<const std::uint8_t*>(block) + size);
        ASSERT_EQ(SubstanceKitHandleInit(&m_Handle, m_Context, m_Block.data(), m_Block.size(), nullptr), 0)
            << SubstanceKitLastError();
    }

    SubstanceKitTexture ComputeOne(std::uint32_t uid)
    {
        EXPECT_EQ(SubstanceKitHandlePushOutputs(m_Handle, kSubstanceKitOutputsByUID, &uid, 1, 0), 0);
        EXPECT_EQ(SubstanceKitHandleCompute(m_Handle, 0), 0);
        SubstanceKitTexture texture{};
        EXPECT_EQ(SubstanceKitHandleRetrieveOutputs(m_Handle, kSubstanceKitRetrieveByUID, uid, 1, &texture), 0);
        SubstanceKitHandleFlush(m_Handle);
        return texture;
    }

    SubstanceKitLinkerContext* m_LinkerContext = nullptr;
    SubstanceKitLinkerHandle* m_Linker = nullptr;
    SubstanceKitContext* m_Context = nullptr;
    SubstanceKitHandle* m_Handle = nullptr;
    std::vector<std::uint8_t> m_Block;
    std::vector<Collision> m_Collisions;
    Computed m_Computed;
};

const std::uint8_t* Texel(const SubstanceKitTexture& texture, int x, int y)
{
    return static_cast<const std::uint8_t*>(texture.pixels) + (y * texture.width + x) * 4;
}
} // namespace

TEST_F(SubstanceKitTest, OutputsFollowTheirRulesFromThePushedInputs)
{
    const std::vector<std::uint8_t> package = ThreeRulePackage();
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    const std::uint32_t checker = Shuffle(kCheckerUID, 1);
    const std::uint32_t fill = Shuffle(kFillUID);
    const std::uint32_t noise = Shuffle(kNoiseUID);
    LinkSelected({kCheckerUID, kFillUID, kNoiseUID});
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    ASSERT_EQ(SubstanceKitHandlePushInput(m_Handle, 0, 0, 3, colour, nullptr), 0);
    const std::int32_t seed[4] = {7, 0, 0, 0};
    ASSERT_EQ(SubstanceKitHandlePushInput(m_Handle, 0, 1, 4, seed, nullptr), 0);

    const SubstanceKitTexture checkered = ComputeOne(checker);
    ASSERT_EQ(checkered.width, 16);
    EXPECT_EQ(checkered.mipCount, 5) << "16 x 16 with its whole chain";
    EXPECT_EQ(std::vector<int>(Texel(checkered, 0, 0), Texel(checkered, 0, 0) + 4),
              (std::vector<int>{255, 128, 0, 255}));
    EXPECT_EQ(std::vector<int>(Texel(checkered, 2, 0), Texel(checkered, 2, 0) + 4),
              (std::vector<int>{64, 32, 0, 255}))
        << "the second cell is a quarter as bright";
    // The last level (1 x 1) averages the light and dark cells.
    const std::uint8_t* last = static_cast<const std::uint8_t*>(checkered.pixels) + (256 + 64 + 16 + 4) * 4;
    EXPECT_NEAR(last[0], (255 + 64) / 2, 2);
    std::free(checkered.pixels);

    const SubstanceKitTexture filled = ComputeOne(fill);
    EXPECT_EQ(filled.width, 2);
    EXPECT_EQ(filled.mipCount, 1);
    EXPECT_EQ(Texel(filled, 1, 1)[1], 128);
    std::free(filled.pixels);

    const SubstanceKitTexture first = ComputeOne(noise);
    const SubstanceKitTexture again = ComputeOne(noise);
    EXPECT_EQ(std::memcmp(first.pixels, again.pixels, 4 * 4 * 4), 0) << "the same seed, the same noise";
    const std::int32_t otherSeed[4] = {8, 0, 0, 0};
    SubstanceKitHandlePushInput(m_Handle, 0, 1, 4, otherSeed, nullptr);
    const SubstanceKitTexture other = ComputeOne(noise);
    EXPECT_NE(std::memcmp(first.pixels, other.pixels, 4 * 4 * 4), 0);
    for (void* pixels : {first.pixels, again.pixels, other.pixels})
        std::free(pixels);
    EXPECT_EQ(m_Computed.indices.size(), 5u);
}

TEST_F(SubstanceKitTest, DamagedPackagesAreRefusedWithTheirReason)
{
    const std::vector<std::uint8_t> good = ThreeRulePackage();
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"empty", {}, "do not start"},
        {"other magic", {'S', 'B', 'X', 1, 0, 0}, "do not start"},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 3), "need"},
        {"trailing byte", good, "need"},
        {"no outputs", SubstancePackageBytes({}, {}), "no outputs"},
        {"unknown rule", SubstancePackageBytes({}, {{1, 9, 0xFF, 1, 1}}), "unknown rule"},
        {"missing input", SubstancePackageBytes({}, {{1, 0, 3, 1, 1}}), "does not exist"},
        {"too large", SubstancePackageBytes({}, {{1, 0, 0xFF, 13, 1}}), "4096"},
        {"image from a float", SubstancePackageBytes({{5, 3}}, {{1, kSubstanceKitRuleImage, 0, 1, 1}}), "cannot read"},
        {"uid twice", SubstancePackageBytes({{1, 3}}, {{1, 0, 0, 1, 1}}), "used twice"},
        {"uid zero", SubstancePackageBytes({}, {{0, 0, 0xFF, 1, 1}}), "UID 0"},
        {"unknown type", SubstancePackageBytes({{5, 6}}, {{1, 0, 0xFF, 1, 1}}), "unknown type"},
        {"role of a wrong type", SubstancePackageBytes({{5, 3, kSubstanceKitRoleOutputSize}}, {{1, 0, 0xFF, 1, 1}}),
         "must have type"},
    };
    cases[3].bytes.push_back(0);
    for (const Case& c : cases)
    {
        EXPECT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, c.bytes.data(), c.bytes.size()),
                  kSubstanceKitInvalidPackage)
            << c.name;
        EXPECT_NE(std::string(SubstanceKitLastError()).find(c.reason), std::string::npos)
            << c.name << ": " << SubstanceKitLastError();
    }
    const SubstanceKitChannelRecord record = Straight(kCheckerUID);
    std::uint32_t shuffled = 0;
    EXPECT_EQ(SubstanceKitLinkerHandleShuffleOutput(m_Linker, &shuffled, 0, 0, 2, &record), kSubstanceKitUnknownUID)
        << "refused packages leave nothing behind";
    // Every single damaged byte is refused or links into a graph that computes safely.
    for (std::size_t at = 0; at < good.size(); ++at)
        for (std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xFF)})
        {
            std::vector<std::uint8_t> damaged = good;
            damaged[at] ^= flip;
            SubstanceKitLinkerHandle* linker = nullptr;
            ASSERT_EQ(SubstanceKitLinkerHandleInit(&linker, m_LinkerContext), 0);
            if (SubstanceKitLinkerHandlePushAssemblyMemory(linker, damaged.data(), damaged.size()) == 0)
            {
                const std::uint32_t uids[] = {kCheckerUID, kFillUID, kNoiseUID};
                for (std::uint32_t uid : uids)
                {
                    const SubstanceKitChannelRecord channels = Straight(uid);
                    if (SubstanceKitLinkerHandleShuffleOutput(linker, &shuffled, 0, 1, 2, &channels) == 0)
                        SubstanceKitLinkerHandleSelectOutputs(linker, kSubstanceKitSelectSelect, uid);
                }
                const void* block = nullptr;
                std::size_t size = 0;
                SubstanceKitHandle* handle = nullptr;
                if (SubstanceKitLinkerHandleLink(linker, &block, &size) == 0 &&
                    SubstanceKitHandleInit(&handle, m_Context, block, size, nullptr) == 0)
                {
                    SubstanceKitOutputDescription description{};
                    for (unsigned i = 0; SubstanceKitHandleOutputDescription(handle, i, &description) == 0; ++i)
                        SubstanceKitHandlePushOutputs(handle, kSubstanceKitOutputsByUID, &description.uid, 1, 0);
                    EXPECT_EQ(SubstanceKitHandleCompute(handle, 0), 0) << at;
                    SubstanceKitHandleRelease(handle);
                }
            }
            SubstanceKitLinkerHandleRelease(linker);
        }
}

TEST_F(SubstanceKitTest, DamagedLinkedBlocksAreRefused)
{
    const std::vector<std::uint8_t> package = ThreeRulePackage();
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    Shuffle(kFillUID);
    LinkSelected({kFillUID});
    for (std::size_t cut = 0; cut < m_Block.size(); ++cut)
    {
        SubstanceKitHandle* handle = nullptr;
        EXPECT_NE(SubstanceKitHandleInit(&handle, m_Context, m_Block.data(), cut, nullptr), 0) << cut;
        EXPECT_EQ(handle, nullptr);
    }
    // Every single flipped byte either is refused or gives a handle that computes safely.
    for (std::size_t at = 0; at < m_Block.size(); ++at)
    {
        std::vector<std::uint8_t> damaged = m_Block;
        damaged[at] ^= 0xA5;
        SubstanceKitHandle* handle = nullptr;
        if (SubstanceKitHandleInit(&handle, m_Context, damaged.data(), damaged.size(), nullptr) != 0)
            continue;
        SubstanceKitOutputDescription description{};
        for (unsigned i = 0; SubstanceKitHandleOutputDescription(handle, i, &description) == 0; ++i)
            SubstanceKitHandlePushOutputs(handle, kSubstanceKitOutputsByUID, &description.uid, 1, 0);
        SubstanceKitHandleCompute(handle, 0);
        SubstanceKitHandleRelease(handle);
    }
}

// The most nodes and outputs a linked block holds, each output made from the last node: the
// reader finds an output's nodes without walking every node for each (which took minutes).
TEST_F(SubstanceKitTest, ALinkedBlockOfTheMostNodesAndOutputsIsRead)
{
    constexpr std::uint32_t kCount = 0xFFFF;
    std::vector<std::uint8_t> block = {'S', 'B', 'L', 1};
    for (std::uint32_t count : {0u, kCount, kCount})
        PutTestU32(block, count);
    for (std::uint32_t i = 1; i <= kCount; ++i)
    {
        PutTestU32(block, i);
        block.insert(block.end(), {kSubstanceKitRuleFill, 0, 0xFF, 0xFF, 0, 0, 0, 0});
    }
    for (std::uint32_t i = 1; i <= kCount; ++i)
    {
        for (std::uint32_t value : {kCount + i, 0u, 0u, kCount})
            PutTestU32(block, value);
        for (std::uint32_t c = 0; c < 4; ++c)
            for (std::uint32_t value : {kCount, c, 0u, 0u})
                PutTestU32(block, value);
        PutTestU32(block, 0);
        PutTestU32(block, 0);
    }
    ASSERT_EQ(SubstanceKitHandleInit(&m_Handle, m_Context, block.data(), block.size(), nullptr), 0)
        << SubstanceKitLastError();
    SubstanceKitOutputDescription description{};
    ASSERT_EQ(SubstanceKitHandleOutputDescription(m_Handle, kCount - 1, &description), 0);
    EXPECT_EQ(description.uid, 2 * kCount);
}

TEST_F(SubstanceKitTest, APackagePushedTwiceGetsFreshUIDsThroughTheCollisionCallback)
{
    const std::vector<std::uint8_t> package = ThreeRulePackage();
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    EXPECT_TRUE(m_Collisions.empty());
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    ASSERT_EQ(m_Collisions.size(), 5u) << "two inputs and three outputs";
    EXPECT_EQ(m_Collisions[0].kind, 1);
    EXPECT_EQ(m_Collisions[0].oldUID, kColourUID);
    EXPECT_EQ(m_Collisions[2].kind, 0);
    EXPECT_EQ(m_Collisions[2].oldUID, kCheckerUID);
    const std::uint32_t renamedFill = m_Collisions[3].newUID;
    EXPECT_NE(renamedFill, kFillUID);
    const std::uint32_t first = Shuffle(kFillUID);
    const std::uint32_t second = Shuffle(renamedFill);
    EXPECT_NE(first, second);
    LinkSelected({kFillUID, renamedFill});
    SubstanceKitInputDescription input{};
    ASSERT_EQ(SubstanceKitHandleInputDescription(m_Handle, 2, &input), 0);
    EXPECT_EQ(input.uid, m_Collisions[0].newUID) << "the second copy's colour input";
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    SubstanceKitHandlePushInput(m_Handle, 0, 0, 3, red, nullptr);
    SubstanceKitHandlePushInput(m_Handle, 0, 2, 3, blue, nullptr);
    const SubstanceKitTexture a = ComputeOne(first);
    const SubstanceKitTexture b = ComputeOne(second);
    EXPECT_EQ(Texel(a, 0, 0)[0], 255);
    EXPECT_EQ(Texel(b, 0, 0)[2], 255) << "each copy computes from its own inputs";
    std::free(a.pixels);
    std::free(b.pixels);
}

// With the largest possible UID in use, fresh UIDs go on from 1 past those in use: shuffled
// outputs and renamed copies never get UID 0 or one already taken, so the link reads back.
TEST_F(SubstanceKitTest, FreshUIDsAfterTheLargestPossibleUIDAreFreeOnes)
{
    constexpr std::uint32_t kLargest = 0xFFFFFFFFu;
    const std::vector<std::uint8_t> package = SubstancePackageBytes(
        {{1, 3}}, {{kLargest, kSubstanceKitRuleFill, 0, 1, 1}, {2, kSubstanceKitRuleFill, 0xFF, 1, 1}});
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    ASSERT_EQ(m_Collisions.size(), 3u);
    EXPECT_EQ(m_Collisions[0].newUID, 3u) << "the first free UID from 1";
    EXPECT_EQ(m_Collisions[1].newUID, 4u);
    EXPECT_EQ(m_Collisions[2].newUID, 5u);
    const std::uint32_t first = Shuffle(kLargest);
    const std::uint32_t second = Shuffle(m_Collisions[1].newUID);
    EXPECT_EQ(first, 6u);
    EXPECT_EQ(second, 7u);
    LinkSelected({kLargest, m_Collisions[1].newUID});
    const SubstanceKitTexture texture = ComputeOne(second);
    EXPECT_EQ(texture.width, 2);
    std::free(texture.pixels);
}

TEST_F(SubstanceKitTest, ConstantInputsLeaveTheHandlesInputsAndDriveTheOutputSize)
{
    const std::vector<std::uint8_t> package =
        SubstancePackageBytes({{20, 8, kSubstanceKitRoleOutputSize}, {21, 3}}, {{1, 0, 1, 1, 1}});
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    const std::int32_t size[4] = {3, 2, 0, 0};
    ASSERT_EQ(SubstanceKitLinkerHandleSetConstantInput(m_Linker, 20, size), 0);
    EXPECT_EQ(SubstanceKitLinkerHandleSetConstantInput(m_Linker, 99, size), kSubstanceKitUnknownUID);
    const std::uint32_t output = Shuffle(1);
    LinkSelected({1});
    SubstanceKitInputDescription input{};
    ASSERT_EQ(SubstanceKitHandleInputDescription(m_Handle, 0, &input), 0);
    EXPECT_EQ(input.uid, 21u);
    EXPECT_NE(SubstanceKitHandleInputDescription(m_Handle, 1, &input), 0);
    const SubstanceKitTexture texture = ComputeOne(output);
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.height, 4);
    std::free(texture.pixels);
}

TEST_F(SubstanceKitTest, AComputationOverItsBudgetAsksForMoreUntilTheBudgetStopsChanging)
{
    const std::vector<std::uint8_t> package = ThreeRulePackage();
    ASSERT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(m_Linker, package.data(), package.size()), 0);
    const std::uint32_t fill = Shuffle(kFillUID);
    LinkSelected({kFillUID});
    std::uint8_t resources[112] = {};
    resources[72] = 1;
    ASSERT_EQ(SubstanceKitHandleSetResources(m_Handle, 0, resources, nullptr, 0), 0);
    EXPECT_EQ(SubstanceKitHandleMemoryBudget(m_Handle), 1u);
    const SubstanceKitTexture texture = ComputeOne(fill);
    EXPECT_EQ(m_Computed.budgetCalls, 1) << "the callback changed nothing, so the kit goes on";
    std::free(texture.pixels);
    EXPECT_NE(SubstanceKitHandlePushOutputs(m_Handle, kSubstanceKitOutputsByUID, &kCheckerUID, 1, 0), 0)
        << "an output not selected at link time is not in the handle";
}
