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

TEST_F(PersistentManagerTest, PathsMatchIgnoringLetterCaseAndKeepTheirFirstSpelling)
{
    m_Manager.Lock();
    EXPECT_EQ(m_Manager.PathNameToIndex("Assets/Level.velta", false), -1);
    EXPECT_EQ(m_Manager.PathCount(), 0u) << "a lookup without create adds nothing";
    const std::int32_t first = m_Manager.PathNameToIndex("Assets/Level.velta", true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(m_Manager.PathNameToIndex("assets/LEVEL.velta", true), first);
    EXPECT_EQ(m_Manager.PathNameToIndex("other", true), 1) << "the next index is the path count";
    EXPECT_EQ(m_Manager.IndexToPathName(first), "Assets/Level.velta");
    EXPECT_EQ(m_Manager.IndexToFileIdentifier(1).pathName, "other");
    m_Manager.Unlock();
}

TEST_F(PersistentManagerTest, ReferencesTheFileTableDoesNotHoldAllocateNothing)
{
    const std::int32_t level = m_Manager.InsertFileIndex("level0");
    const std::int32_t before = m_Manager.InstanceIdOfFileObject("level0", 1);
    EXPECT_EQ(m_Manager.FileRefToInstanceIdInFile(level, FileRef{3, 0}), 0);
    EXPECT_EQ(m_Manager.FileRefToInstanceIdInFile(level, FileRef{3, 7}), 0);
    EXPECT_EQ(m_Manager.FileRefToInstanceIdInFile(99, FileRef{0, 7}), 0);
    EXPECT_EQ(m_Manager.InstanceIdOfFileObject("level0", 2), before + 2)
        << "no id was spent on the refused references";
}

TEST_F(PersistentManagerTest, WritingAReferenceToAnUnlistedFileAddsItAsTheNextExternal)
{
    const std::int32_t level = m_Manager.InsertFileIndex("level0");
    ASSERT_TRUE(m_Manager.AddExternalReference(level, "shared0"));
    const std::int32_t unlisted = m_Manager.InstanceIdOfFileObject("shared1", 4);
    m_Manager.SetWrittenFileIndex(level);
    const FileRef written = m_Manager.InstanceIdToFileRef(unlisted);
    EXPECT_EQ(written.m_FileID, 2);
    EXPECT_EQ(written.m_PathID, 4);
    const std::vector<FileIdentifier> externals = m_Manager.ExternalReferencesOfFile(level);
    ASSERT_EQ(externals.size(), 2u);
    EXPECT_EQ(externals[1].pathName, "shared1");
    EXPECT_EQ(m_Manager.InstanceIdToFileRef(unlisted).m_FileID, 2) << "found the second time";
    m_Manager.SetWrittenFileIndex(-1);
    EXPECT_EQ(m_Manager.InstanceIdToFileRef(unlisted).m_PathID, 0) << "nothing is written";
}

TEST_F(PersistentManagerTest, ForgettingAFileDropsOnlyItsIds)
{
    const std::int32_t a = m_Manager.InstanceIdOfFileObject("bundle", 1);
    const std::int32_t b = m_Manager.InstanceIdOfFileObject("other", 1);
    EXPECT_FALSE(m_Manager.ForgetFileInstanceIds("unknown"));
    m_Manager.InsertFileIndex("empty");
    EXPECT_TRUE(m_Manager.ForgetFileInstanceIds("empty"));
    EXPECT_TRUE(m_Manager.ForgetFileInstanceIds("BUNDLE"));
    EXPECT_EQ(m_Manager.InstanceIdToLocation(a).serializedFileIndex, -1);
    EXPECT_NE(m_Manager.InstanceIdToLocation(b).serializedFileIndex, -1);
}
} // namespace
