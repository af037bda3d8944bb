#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"

#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Archive/ArchiveWriter.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <string>

namespace
{
// Archives with one serialized-file node each, written with the archive writer and mounted
// under a directory named after the bundle.
class AssetBundleFileSystemTest : public FileSystemTest
{
protected:
    void TearDown() override
    {
        for (ArchiveStorageReader* reader : m_Readers)
            reader->Release();
        DestroyAssetBundleFileSystem();
        FileSystemTest::TearDown();
    }

    ArchiveStorageReader* WriteAndOpenArchive(const char* bundle, const std::string& contents,
                                              const char* mountPoint = nullptr)
    {
        const std::string path = PathOf(bundle);
        ArchiveWriter writer;
        EXPECT_TRUE(writer.Initialize(path.c_str()));
        EXPECT_TRUE(writer.BeginBlock(false, 2, 5, 131072));
        EXPECT_TRUE(writer.AddData("header", 6));
        EXPECT_TRUE(writer.AddData(contents.data(), contents.size()));
        EXPECT_TRUE(writer.AddNode("member", 4, 6, contents.size()));
        EXPECT_TRUE(writer.Finalize(nullptr));

        ArchiveStorageReader* reader = ArchiveStorageReader::Create();
        EXPECT_EQ(reader->ReadHeaderFromPath(path.c_str(), 0), 0);
        reader->SetMountPoint(basic_string(mountPoint != nullptr ? mountPoint : bundle));
        m_Readers.push_back(reader);
        return reader;
    }

    std::vector<ArchiveStorageReader*> m_Readers;
};
} // namespace

TEST_F(AssetBundleFileSystemTest, PrefixAndAbsolutePaths)
{
    AssetBundleFileSystem& fileSystem = *GetAssetBundleFileSystem();
    EXPECT_EQ(GetAssetBundleFileSystem(), &fileSystem);
    EXPECT_TRUE(fileSystem.HandlesPath("archive:/bundle/x"));
    EXPECT_FALSE(fileSystem.HandlesPath("Archive:/bundle/x"));
    EXPECT_FALSE(fileSystem.HandlesPath("archive:"));
    EXPECT_STREQ(fileSystem.AbsolutePath("bundle/x").c_str(), "archive:/bundle/x");
    EXPECT_STREQ(fileSystem.AbsolutePath("archive:/y").c_str(), "archive:/y");
    EXPECT_STREQ(fileSystem.HandlerName(), "ArchiveRedirect");
}

TEST_F(AssetBundleFileSystemTest, MountedMembersOpenByPath)
{
    ArchiveStorageReader* reader = WriteAndOpenArchive("bundle", "member bytes");
    AssetBundleFileSystem& fileSystem = *GetAssetBundleFileSystem();
    ASSERT_TRUE(fileSystem.MountArchive(reader));

    FileEntry entry("archive:/bundle/member");
    EXPECT_NE(entry.Handler(), &fileSystem); // passed on to the archive file system
    EXPECT_TRUE(entry.Exists());
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenEntry(entry, kFileOpenRead, 0));
    EXPECT_EQ(accessor.Size(), 12u);
    char buffer[32] = {};
    std::uint64_t read = 0;
    EXPECT_TRUE(accessor.ReadAt(7, 32, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "bytes");
    EXPECT_TRUE(accessor.Close());

    FileEntry missing("archive:/bundle/other");
    EXPECT_FALSE(missing.Exists());
    FileEntry wrongBundle("archive:/elsewhere/member");
    EXPECT_FALSE(wrongBundle.Exists());
    FileAccessor writer;
    EXPECT_FALSE(writer.OpenEntry(entry, kFileOpenWrite, 0));
}

TEST_F(AssetBundleFileSystemTest, RegisteredWhileAnyArchiveIsMounted)
{
    ArchiveStorageReader* first = WriteAndOpenArchive("one", "1");
    ArchiveStorageReader* second = WriteAndOpenArchive("two", "2");
    AssetBundleFileSystem& fileSystem = *GetAssetBundleFileSystem();
    FileSystemRegistry& registry = *FileSystemInstance();
    EXPECT_EQ(registry.HandlerForPath("archive:/one/member"), &registry.Local());

    fileSystem.MountArchive(first);
    fileSystem.MountArchive(second);
    EXPECT_EQ(registry.HandlerForPath("archive:/one/member"), &fileSystem);
    fileSystem.UnmountArchive(first);
    EXPECT_TRUE(fileSystem.IsRegistered());
    FileEntry gone("archive:/one/member");
    EXPECT_FALSE(gone.Exists());
    FileEntry kept("archive:/two/member");
    EXPECT_TRUE(kept.Exists());
    fileSystem.UnmountArchive(second);
    EXPECT_FALSE(fileSystem.IsRegistered());
    EXPECT_EQ(registry.HandlerForPath("archive:/two/member"), &registry.Local());
}

TEST_F(AssetBundleFileSystemTest, SharedMemberPathNamesTheArchiveMountedLast)
{
    ArchiveStorageReader* older = WriteAndOpenArchive("older", "old", "bundle");
    ArchiveStorageReader* newer = WriteAndOpenArchive("newer", "new", "bundle");
    AssetBundleFileSystem& fileSystem = *GetAssetBundleFileSystem();
    fileSystem.MountArchive(older);
    fileSystem.MountArchive(newer);

    const auto memberContents = []
    {
        FileAccessor accessor;
        EXPECT_TRUE(accessor.Open("archive:/bundle/member", kFileOpenRead, 0));
        char buffer[8] = {};
        std::uint64_t read = 0;
        accessor.ReadAt(0, sizeof(buffer), buffer, &read);
        return std::string(buffer, read);
    };
    EXPECT_EQ(memberContents(), "new");
    fileSystem.UnmountArchive(newer);
    EXPECT_EQ(memberContents(), "old");
    fileSystem.UnmountArchive(older);
}

TEST_F(AssetBundleFileSystemTest, MemberReadsAndSeeksStayInsideTheMember)
{
    ArchiveStorageReader* reader = WriteAndOpenArchive("bundle", "0123456789");
    AssetBundleFileSystem& fileSystem = *GetAssetBundleFileSystem();
    fileSystem.MountArchive(reader);
    FileAccessor member;
    ASSERT_TRUE(member.Open("archive:/bundle/member", kFileOpenRead, 0));
    char buffer[4] = {};
    std::uint64_t read = 7;
    EXPECT_FALSE(member.ReadAt(11, 1, buffer, nullptr));
    EXPECT_FALSE(member.ReadAt(11, 1, buffer, &read));
    EXPECT_EQ(read, 0u);

    struct SeekCase
    {
        std::int64_t offset;
        SeekOrigin origin;
        bool succeeds;
        std::uint64_t position;
    };
    const SeekCase cases[] = {
        {1, kSeekEnd, true, 9},       {0, kSeekEnd, true, 10},  {10, kSeekEnd, true, 0},
        {11, kSeekEnd, false, 0},     {-1, kSeekEnd, false, 0}, {11, kSeekBegin, false, 0},
        {10, kSeekBegin, true, 10},   {3, kSeekBegin, true, 3}, {2, kSeekCurrent, true, 5},
        {-6, kSeekCurrent, false, 5},
    };
    for (const SeekCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        EXPECT_EQ(member.Seek(c.offset, c.origin), c.succeeds);
        EXPECT_EQ(member.Position(), c.position);
    }
    EXPECT_TRUE(member.Read(4, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "5678");
    EXPECT_TRUE(member.Close());
    fileSystem.UnmountArchive(reader);
}
