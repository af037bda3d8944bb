#include "Runtime/Storage/FileSystem/AssetCatalogFileSystemHandler.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <cstring>

namespace
{
// One 120-byte data asset named "Level".
class OneAssetCatalog : public AssetCatalogFileSystemHandler
{
public:
    OneAssetCatalog() : AssetCatalogFileSystemHandler("res:")
    {
        char bytes[120];
        for (int i = 0; i < 120; ++i)
            bytes[i] = static_cast<char>(i);
        m_Asset->Write(0, sizeof(bytes), bytes);
    }
    ~OneAssetCatalog() override { m_Asset->Release(); }

protected:
    MemoryFileData* LookupDataAsset(const char* name) override
    {
        if (std::strcmp(name, "Level") != 0)
            return nullptr;
        m_Asset->Retain();
        return m_Asset;
    }

private:
    MemoryFileData* m_Asset = MemoryFileData::Create<MultiBlocksMemoryFileData>(kMemFile, 8192);
};

class AssetCatalogTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        FileSystemInstance()->AddHandler(&m_Catalog);
    }
    void TearDown() override
    {
        FileSystemInstance()->RemoveHandler(&m_Catalog);
        FileSystemTest::TearDown();
    }

    OneAssetCatalog m_Catalog;
};
} // namespace

TEST_F(AssetCatalogTest, ResPathsRouteToTheCatalogAndNameAssets)
{
    for (const char* path : {"res:/Level", "res://Level"})
    {
        FileEntry entry(path);
        EXPECT_EQ(entry.Handler(), &m_Catalog) << path;
        EXPECT_TRUE(entry.Exists()) << path;
        EXPECT_EQ(entry.Size(), 120u) << path;
    }
    FileEntry missing("res:/Other");
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(m_Catalog.Open(missing, kFileOpenRead, 0));
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_STREQ(m_Catalog.AbsolutePath("Level").c_str(), "res:/Level");
}

TEST_F(AssetCatalogTest, ReadsAndSeeksWithinTheAsset)
{
    FileEntry entry("res:/Level");
    EXPECT_FALSE(m_Catalog.Open(entry, kFileOpenReadWrite, 0));
    ASSERT_TRUE(m_Catalog.Open(entry, kFileOpenRead, 0));
    char buffer[100];
    std::uint64_t read = 0;
    EXPECT_TRUE(m_Catalog.ReadAt(entry, 90, 100, buffer, &read));
    EXPECT_EQ(read, 30u);
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(m_Catalog.Position(entry), 120u);
    EXPECT_TRUE(m_Catalog.ReadAt(entry, 200, 10, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(m_Catalog.Position(entry), 200u);

    EXPECT_TRUE(m_Catalog.Seek(entry, 20, kSeekEnd));
    EXPECT_EQ(m_Catalog.Position(entry), 100u);
    EXPECT_FALSE(m_Catalog.Seek(entry, -10, kSeekEnd));
    EXPECT_EQ(m_Catalog.Position(entry), 100u);
    std::uint64_t written = 0;
    EXPECT_FALSE(m_Catalog.Write(entry, 1, "x", &written));
    EXPECT_TRUE(m_Catalog.Close(entry));
    EXPECT_FALSE(m_Catalog.Close(entry));
}

TEST(AssetCatalogFileSystemHandler, FindsNoAssetsOnThisPlatform)
{
    AssetCatalogFileSystemHandler catalog("res:");
    FileEntry entry;
    entry.SetPathText("res:/Anything");
    EXPECT_FALSE(catalog.Exists(entry));
    EXPECT_FALSE(catalog.Open(entry, kFileOpenRead, 0));
    EXPECT_FALSE(catalog.HandlesPath("RES:/Anything"));
}
