#include "Runtime/Textures/Procedural/SubstanceCache.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/Hash128.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
constexpr int kSide = 4;

// A cached material of `outputs` RGBA32 outputs of 4 x 4 texels without mips, texture ids 10,
// 11, ... and package UIDs 7, 8, ...
class SubstanceCacheTest : public ApplicationDataFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationDataFolderTest::SetUp();
        m_Cache.SetPath("Substance");
        m_Cache.SetMaximumSpace(1u << 20);
        m_Material.loadingBehavior = kSubstanceGenerateAtLoadCached;
        m_Material.hash.bytes[0] = 1;
        m_Material.hash.bytes[1] = 0;
        m_Material.hash.bytes[2] = 9;
        m_Material.hash.bytes[15] = 255;
        for (int i = 0; i < 3; ++i)
        {
            SubstanceOutputDesc output;
            output.textureId = 10 + i;
            output.uidPair = (std::uint64_t(7 + i) << 32) | std::uint64_t(100 + i);
            output.engineFormat = kTexFormatRGBA32;
            m_Material.outputs.push_back(output);
        }
    }

    void TearDown() override
    {
        FreeAll(m_Computed);
        FreeAll(m_Read);
        ApplicationDataFolderTest::TearDown();
    }

    static void FreeAll(SubstanceOutputMap& outputs)
    {
        for (auto& [id, output] : outputs)
            SubstanceKitFree(output.pixels);
        outputs.clear();
    }

    // Texels whose bytes count up from the seed.
    SubstanceOutputTexture& Compute(std::int32_t textureId, std::uint8_t seed)
    {
        SubstanceOutputTexture& output = m_Computed[textureId];
        output.width = output.height = kSide;
        output.formatCode = 3;
        output.channelOrder = 2;
        output.mipCount = 1;
        output.pixels = SubstanceKitAllocate(kSide * kSide * 4);
        for (int i = 0; i < kSide * kSide * 4; ++i)
            static_cast<std::uint8_t*>(output.pixels)[i] = std::uint8_t(seed + i);
        return output;
    }

    std::string Folder()
    {
        return m_Cache.FolderPath(SubstanceCache::FolderName(m_Material.hash).c_str(), false).c_str();
    }
    std::string FileOf(std::uint32_t uid) { return Folder() + "/" + std::to_string(uid) + ".cache"; }

    AssetCache m_Cache;
    SubstanceMaterialData m_Material;
    SubstanceOutputMap m_Computed;
    SubstanceOutputMap m_Read;
    SubstanceUIDSet m_Found;
};

TEST_F(SubstanceCacheTest, FolderNamesAreTheHashBytesInDecimal)
{
    EXPECT_EQ(SubstanceCache::FolderName(Hash128()), "0000000000000000");
    EXPECT_EQ(SubstanceCache::FolderName(m_Material.hash), "109000000000000255");
}

// Computed outputs are written once, one file each, and the next load reads them all back.
TEST_F(SubstanceCacheTest, WrittenOutputsReadBackWhole)
{
    EXPECT_FALSE(SubstanceCache::Read(m_Cache, m_Material, m_Read, m_Found));
    for (int i = 0; i < 3; ++i)
        Compute(10 + i, std::uint8_t(40 * i));
    SubstanceCache::Write(m_Cache, m_Material, m_Computed, m_Found);
    EXPECT_TRUE(m_Material.HasFlag(kSubstanceCacheWritten));
    ASSERT_TRUE(std::filesystem::exists(FileOf(7)));

    std::ifstream file(FileOf(8), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GE(bytes.size(), 20u);
    const std::uint8_t magic[4] = {0x01, 0x0D, 0x00, 0xF0};
    EXPECT_EQ(std::memcmp(bytes.data(), magic, 4), 0);
    EXPECT_EQ(bytes[4], kSide);
    EXPECT_EQ(bytes[8], 3);
    std::uint32_t compressed = 0;
    std::memcpy(&compressed, bytes.data() + 12, 4);
    EXPECT_EQ(bytes.size(), compressed + 20u);

    SubstanceMaterialData reloaded = m_Material;
    reloaded.flags = 0;
    ASSERT_TRUE(SubstanceCache::Read(m_Cache, reloaded, m_Read, m_Found));
    EXPECT_EQ(m_Found, (SubstanceUIDSet{7, 8, 9}));
    ASSERT_EQ(m_Read.size(), 3u);
    for (const auto& [id, output] : m_Read)
    {
        EXPECT_EQ(output.width, kSide);
        EXPECT_EQ(output.channelOrder, 2);
        EXPECT_EQ(output.mipCount, 1);
        EXPECT_EQ(std::memcmp(output.pixels, m_Computed[id].pixels, kSide * kSide * 4), 0) << id;
    }
}

// Two of three files present: those two are read, the third is computed and only it written.
TEST_F(SubstanceCacheTest, APartialCacheReadsWhatItHasAndWritesOnlyTheRest)
{
    Compute(10, 1);
    Compute(11, 2);
    SubstanceCache::Write(m_Cache, m_Material, m_Computed, m_Found);
    const auto written = std::filesystem::last_write_time(FileOf(7));

    SubstanceMaterialData again = m_Material;
    again.flags = 0;
    EXPECT_FALSE(SubstanceCache::Read(m_Cache, again, m_Read, m_Found));
    EXPECT_EQ(m_Found, (SubstanceUIDSet{7, 8}));
    Compute(12, 3);
    SubstanceCache::Write(m_Cache, again, m_Computed, m_Found);
    EXPECT_TRUE(std::filesystem::exists(FileOf(9)));
    EXPECT_EQ(std::filesystem::last_write_time(FileOf(7)), written);
    std::vector<basic_string> listed;
    ASSERT_TRUE(ReadEntryInfo(Folder().c_str(), nullptr, &listed));
    EXPECT_EQ(listed.size(), 3u);
}

// Damaged files are misses: deleted, taken off the index, and the folder goes with the last.
TEST_F(SubstanceCacheTest, FilesThatFailTheirChecksAreDeletedAndRecomputed)
{
    struct Case
    {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
    };
    const Case cases[] = {
        {"one byte too long", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
        {"short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }},
        {"bad magic", [](std::vector<std::uint8_t>& b) { b[0] ^= 0xFF; }},
        {"stated size far beyond the block", [](std::vector<std::uint8_t>& b) { b[19] = 0x70; }},
        {"corrupt block", [](std::vector<std::uint8_t>& b) { std::memset(b.data() + 20, 0xFF, b.size() - 20); }},
    };
    m_Material.outputs.resize(1);
    for (const Case& c : cases)
    {
        FreeAll(m_Computed);
        FreeAll(m_Read);
        m_Found.clear();
        SubstanceMaterialData material = m_Material;
        Compute(10, 5);
        SubstanceCache::Write(m_Cache, material, m_Computed, m_Found);
        std::vector<std::uint8_t> bytes;
        {
            std::ifstream in(FileOf(7), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(bytes);
        std::ofstream(FileOf(7), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        material.flags = 0;
        EXPECT_FALSE(SubstanceCache::Read(m_Cache, material, m_Read, m_Found)) << c.what;
        EXPECT_TRUE(m_Found.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(FileOf(7))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Folder())) << c.what;
    }
}

TEST_F(SubstanceCacheTest, ChangedInputsAndUncachedBehavioursNeitherReadNorWrite)
{
    Compute(10, 1);
    struct Case
    {
        std::int32_t behavior;
        std::uint32_t flags;
    };
    for (const Case c : {Case{kSubstanceGenerateAtLoadCached, kSubstanceInputsModified},
                         Case{kSubstanceGenerateAtLoad, 0u}, Case{kSubstanceOnDemand, 0u}})
    {
        SubstanceMaterialData material = m_Material;
        material.loadingBehavior = c.behavior;
        material.flags = c.flags;
        SubstanceCache::Write(m_Cache, material, m_Computed, m_Found);
        EXPECT_FALSE(material.HasFlag(kSubstanceCacheWritten));
        EXPECT_FALSE(std::filesystem::exists(FileOf(7)));
    }
    SubstanceCache::Write(m_Cache, m_Material, m_Computed, m_Found);
    ASSERT_TRUE(std::filesystem::exists(FileOf(7)));
    m_Material.flags = kSubstanceInputsModified;
    EXPECT_FALSE(SubstanceCache::Read(m_Cache, m_Material, m_Read, m_Found));
    EXPECT_TRUE(m_Read.empty());
}

// Without room in the cache nothing is left behind and nothing is logged.
TEST_F(SubstanceCacheTest, AWriteWithoutCacheSpaceLeavesNoFile)
{
    m_Cache.SetMaximumSpace(8);
    Compute(10, 1);
    ScopedLogCapture log;
    SubstanceCache::Write(m_Cache, m_Material, m_Computed, m_Found);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(FileOf(7)));
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_FALSE(m_Material.HasFlag(kSubstanceCacheWritten));
}
} // namespace
