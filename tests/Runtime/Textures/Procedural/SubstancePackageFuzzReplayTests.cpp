#include "Runtime/Textures/Procedural/SubstancePackageFuzzInput.h"

#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Textures/Procedural/SubstanceCache.h"
#include "Runtime/Textures/Procedural/SubstanceOutputDesc.h"
#include "tests/FuzzCorpus.h"
#include "tests/Platform/SubstanceKit/SubstanceTestPackages.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"

#include <string>
#include <vector>

namespace
{
constexpr const char* kTarget = "substance_package";
constexpr std::uint8_t kOnePackage = 0;
constexpr std::uint8_t kTwoPackages = 1;
constexpr std::uint8_t kLinkedBlock = 2;
constexpr std::uint8_t kCacheFile = 3;
constexpr std::uint8_t kMipmaps = 4;
constexpr std::uint8_t kConstant = 8;

std::vector<std::uint8_t> Seed(std::uint8_t options, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> seed{options};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

std::vector<std::uint8_t> TwoPackages(const std::vector<std::uint8_t>& first,
                                      const std::vector<std::uint8_t>& second)
{
    std::vector<std::uint8_t> bytes{std::uint8_t(first.size()), std::uint8_t(first.size() >> 8)};
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

// Colour and seed inputs and three rules, as the kit's own tests use them.
std::vector<std::uint8_t> ThreeRulePackage()
{
    return SubstancePackageBytes({{10, 3}, {11, 4, kSubstanceKitRoleRandomSeed}},
                                 {{1, kSubstanceKitRuleChecker, 0, 4, 4},
                                  {2, kSubstanceKitRuleFill, 0, 1, 1},
                                  {3, kSubstanceKitRuleNoise, 0xFF, 2, 2}});
}

std::vector<std::uint8_t> SizedPackage()
{
    return SubstancePackageBytes({{20, 8, kSubstanceKitRoleOutputSize}, {21, kSubstanceKitTypeImage}},
                                 {{1, kSubstanceKitRuleImage, 1, 3, 3}, {4, kSubstanceKitRuleFill, 0xFF, 2, 5}});
}

// The linked block of a package with its fill output shuffled and selected.
std::vector<std::uint8_t> LinkedBlockOf(const std::vector<std::uint8_t>& package, std::uint32_t node)
{
    SubstanceKitLinkerContext* context = nullptr;
    SubstanceKitLinkerHandle* linker = nullptr;
    EXPECT_EQ(SubstanceKitLinkerContextInit(&context, 0x10001, 27), 0);
    EXPECT_EQ(SubstanceKitLinkerHandleInit(&linker, context), 0);
    EXPECT_EQ(SubstanceKitLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    SubstanceKitChannelRecord record{};
    for (std::uint32_t c = 0; c < 4; ++c)
        record.channels[c] = {node, c, 0.0f, 1.0f};
    std::uint32_t shuffled = 0;
    EXPECT_EQ(SubstanceKitLinkerHandleShuffleOutput(linker, &shuffled, 0, 1, 2, &record), 0);
    EXPECT_EQ(SubstanceKitLinkerHandleSelectOutputs(linker, kSubstanceKitSelectSelect, node), 0);
    const void* block = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(SubstanceKitLinkerHandleLink(linker, &block, &size), 0);
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(block),
                                    static_cast<const std::uint8_t*>(block) + size);
    SubstanceKitLinkerHandleRelease(linker);
    SubstanceKitLinkerContextRelease(context);
    return bytes;
}

class SubstancePackageFuzzReplay : public ApplicationDataFolderTest
{
protected:
    // A cache file as the output cache writes it, of one 8 x 4 output with `mips` levels.
    std::vector<std::uint8_t> CacheFile(std::uint8_t mips)
    {
        AssetCache cache;
        cache.SetPath("Substance");
        cache.SetMaximumSpace(1u << 20);
        SubstanceOutputTexture output;
        output.width = 8;
        output.height = 4;
        output.mipCount = mips;
        std::vector<std::uint8_t> pixels(8 * 4 * 4 * 2);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i * 7);
        output.pixels = pixels.data();
        const std::string path = m_Folder + "/seed.cache";
        EXPECT_TRUE(SubstanceCache::WriteFile(cache, path, SubstanceOutputDesc(), output));
        return ReadFuzzSeed(path);
    }
};

// Replays the corpus under the sanitizers: "valid_*" seeds are read, linked and computed,
// "invalid_*" ones are refused with a reason.
TEST_F(SubstancePackageFuzzReplay, CorpusFilesAreReadOrRefusedAsTheirNamesSay)
{
    ExpectFuzzCorpusResultsAsNamed(kTarget, ReadSubstancePackageFuzzInput,
                                   SubstancePackageFuzzResult::kBrokenPromise,
                                   SubstancePackageFuzzResult::kAccepted, SubstancePackageFuzzResult::kRefused);
}

// Writes the seeds: run with --gtest_also_run_disabled_tests after changing them.
TEST_F(SubstancePackageFuzzReplay, DISABLED_WriteSeeds)
{
    const std::vector<std::uint8_t> three = ThreeRulePackage();
    const std::vector<std::uint8_t> sized = SizedPackage();
    WriteFuzzSeed(kTarget, "valid_package_three_rules", Seed(kOnePackage, three));
    WriteFuzzSeed(kTarget, "valid_package_sized_mips_constant", Seed(kOnePackage | kMipmaps | kConstant, sized));
    WriteFuzzSeed(kTarget, "valid_two_packages_colliding", Seed(kTwoPackages, TwoPackages(three, three)));
    WriteFuzzSeed(kTarget, "valid_two_packages_constant", Seed(kTwoPackages | kConstant, TwoPackages(three, sized)));
    WriteFuzzSeed(kTarget, "valid_linked_fill", Seed(kLinkedBlock, LinkedBlockOf(three, 2)));
    WriteFuzzSeed(kTarget, "valid_linked_image", Seed(kLinkedBlock, LinkedBlockOf(sized, 1)));
    WriteFuzzSeed(kTarget, "valid_cache_one_level", Seed(kCacheFile, CacheFile(1)));
    WriteFuzzSeed(kTarget, "valid_cache_full_chain", Seed(kCacheFile, CacheFile(0)));
    WriteFuzzSeed(kTarget, "valid_largest_uid_wraps",
                  Seed(kOnePackage, SubstancePackageBytes({}, {{0xFFFFFFFFu, kSubstanceKitRuleFill, 0xFF, 1, 1},
                                                              {1, kSubstanceKitRuleFill, 0xFF, 1, 1}})));
    std::vector<std::uint8_t> cut = three;
    cut.pop_back();
    WriteFuzzSeed(kTarget, "invalid_package_cut", Seed(kOnePackage, cut));
    WriteFuzzSeed(kTarget, "invalid_second_package_empty", Seed(kTwoPackages, TwoPackages(three, {})));
    std::vector<std::uint8_t> block = LinkedBlockOf(three, 2);
    block.resize(block.size() / 2);
    WriteFuzzSeed(kTarget, "invalid_linked_cut", Seed(kLinkedBlock, block));
    std::vector<std::uint8_t> cache = CacheFile(1);
    cache[16] ^= 1;
    WriteFuzzSeed(kTarget, "invalid_cache_wrong_size", Seed(kCacheFile, cache));
}
} // namespace
