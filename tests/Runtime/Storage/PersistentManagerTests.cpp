#include "Runtime/Storage/PersistentManager.h"

#include <gtest/gtest.h>

namespace
{
// The active file is per thread; every test leaves none active.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_Manager.SetActiveFileIndex(-1);
        m_Manager.SetWrittenFileIndex(-1);
    }

    PathNamePersistentManager m_Manager;
};

TEST_F(PersistentManagerTest, NullReferenceIsZeroWithoutAnyLookup)
{
    m_Manager.SetActiveFileIndex(m_Manager.InsertFileIndex("level0"));
    EXPECT_EQ(m_Manager.FileRefToInstanceId(FileRef{0, 0}), 0);
}

TEST_F(PersistentManagerTest, EachLocationGetsOnePositiveIdSteppingByTwo)
{
    const std::int32_t first = m_Manager.InstanceIdOfFileObject("level0", 1);
    const std::int32_t second = m_Manager.InstanceIdOfFileObject("level0", 2);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 2);
    EXPECT_EQ(m_Manager.InstanceIdOfFileObject("level0", 1), first);

    m_Manager.SetActiveFileIndex(m_Manager.InsertFileIndex("level0"));
    m_Manager.SetWrittenFileIndex(m_Manager.InsertFileIndex("level0"));
    EXPECT_EQ(m_Manager.FileRefToInstanceId(FileRef{0, 2}), second);
    const FileRef back = m_Manager.InstanceIdToFileRef(second);
    EXPECT_EQ(back.m_FileID, 0);
    EXPECT_EQ(back.m_PathID, 2);
}

TEST_F(PersistentManagerTest, ExternalReferencesGoThroughTheFilesTable)
{
    const std::int32_t level = m_Manager.InsertFileIndex("level0");
    ASSERT_TRUE(m_Manager.AddExternalReference(level, "sharedassets0.assets"));
    EXPECT_FALSE(m_Manager.AddExternalReference(99, "nowhere"));
    const std::int32_t shared = m_Manager.InstanceIdOfFileObject("sharedassets0.assets", 10);

    m_Manager.SetActiveFileIndex(level);
    m_Manager.SetWrittenFileIndex(level);
    EXPECT_EQ(m_Manager.FileRefToInstanceId(FileRef{1, 10}), shared);
    const FileRef back = m_Manager.InstanceIdToFileRef(shared);
    EXPECT_EQ(back.m_FileID, 1);
    EXPECT_EQ(back.m_PathID, 10);

    // References past the table, or negative, name no file.
    EXPECT_EQ(m_Manager.FileRefToInstanceId(FileRef{2, 10}), 0);
    EXPECT_EQ(m_Manager.FileRefToInstanceId(FileRef{-1, 10}), 0);
}

TEST_F(PersistentManagerTest, WithoutAnActiveFileReferencesResolveToNothing)
{
    m_Manager.InstanceIdOfFileObject("level0", 1);
    EXPECT_EQ(m_Manager.FileRefToInstanceId(FileRef{0, 1}), 0);
    EXPECT_EQ(m_Manager.InstanceIdToFileRef(-12).m_PathID, 0);
}

TEST_F(PersistentManagerTest, ForgettingALocationCanRecordItAsDestroyed)
{
    const std::int32_t kept = m_Manager.InstanceIdOfFileObject("level0", 1);
    const std::int32_t destroyed = m_Manager.InstanceIdOfFileObject("level0", 2);
    const std::int32_t file = m_Manager.InstanceIdToLocation(kept).serializedFileIndex;

    m_Manager.MakeObjectUnpersistent(kept, kForgetFileLocation);
    m_Manager.MakeObjectUnpersistent(destroyed, kDestroyFromFile);

    EXPECT_EQ(m_Manager.InstanceIdToLocation(kept).serializedFileIndex, -1);
    EXPECT_FALSE(m_Manager.IsDestroyedInFile(file, 1));
    EXPECT_TRUE(m_Manager.IsDestroyedInFile(file, 2));
    EXPECT_NE(m_Manager.InstanceIdOfFileObject("level0", 1), kept) << "a new binding, a new id";
    EXPECT_EQ(m_Manager.LoadObjectOnDemand(kept), nullptr);
    EXPECT_FALSE(m_Manager.IsLoadableLocation(kept));
}
} // namespace
