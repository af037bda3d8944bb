#include "Platform/Quenix/FileStream.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Thrown.h"
#include "tests/Platform/Quenix/ByteArrays.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace System;
using namespace System::IO;
using namespace Quenix::Literals;

namespace
{
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velta-filestream-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::filesystem::permissions(m_Folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_Folder);
    }
    Quenix::String PathOf(const std::string& name) const
    {
        return Quenix::StringFromUtf8((m_Folder / name).string());
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(FileStreamTest, WritesSeeksReadsAndTruncatesAFile)
{
    auto stream = Quenix::New<FileStream>(PathOf("pitches.bin"), FileMode::Create);
    EXPECT_TRUE(stream->get_CanRead());
    EXPECT_TRUE(stream->get_CanWrite());
    stream->Write(Bytes({1, 2, 3, 4, 5}), 0, 5);
    EXPECT_EQ(stream->get_Length(), 5);
    EXPECT_EQ(stream->get_Position(), 5);
    stream->Seek(-4, SeekOrigin::End);
    auto into = Quenix::Array<std::uint8_t>::New(4);
    EXPECT_EQ(stream->Read(into, 1, 3), 3);
    EXPECT_EQ(Vector(into), (std::vector<std::uint8_t>{0, 2, 3, 4}));
    EXPECT_EQ(stream->ReadByte(), 5);
    EXPECT_EQ(stream->ReadByte(), -1);
    stream->SetLength(2);
    EXPECT_EQ(stream->get_Position(), 2);
    EXPECT_THROW(stream->Seek(-1, SeekOrigin::Begin), Quenix::Thrown<IOException>);
    stream->Dispose();
    EXPECT_FALSE(stream->get_CanRead());
    EXPECT_THROW(stream->get_Length(), Quenix::Thrown<ObjectDisposedException>);
    EXPECT_EQ(Vector(File::ReadAllBytes(PathOf("pitches.bin"))), (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(FileStreamTest, ModesAndAccessFollowThePlatformsRules)
{
    EXPECT_THROW(Quenix::New<FileStream>(PathOf("absent"), FileMode::Open),
                 Quenix::Thrown<FileNotFoundException>);
    EXPECT_THROW(Quenix::New<FileStream>(PathOf("no-folder/absent"), FileMode::Create),
                 Quenix::Thrown<DirectoryNotFoundException>);
    File::WriteAllBytes(PathOf("box"), Bytes({7}));
    EXPECT_THROW(Quenix::New<FileStream>(PathOf("box"), FileMode::CreateNew),
                 Quenix::Thrown<IOException>);
    EXPECT_THROW(Quenix::New<FileStream>(PathOf("box"), FileMode::Create, FileAccess::Read),
                 Quenix::Thrown<ArgumentException>);
    EXPECT_THROW(Quenix::New<FileStream>(nullptr, FileMode::Open),
                 Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Quenix::New<FileStream>(""_qs, FileMode::Open), Quenix::Thrown<ArgumentException>);
    EXPECT_THROW(Quenix::New<FileStream>(Quenix::StringFromUtf8(m_Folder.string()), FileMode::Open,
                                         FileAccess::Read),
                 Quenix::Thrown<UnauthorizedAccessException>)
        << "a folder is no file";

    auto reader = Quenix::New<FileStream>(PathOf("box"), FileMode::Open, FileAccess::Read);
    EXPECT_FALSE(reader->get_CanWrite());
    EXPECT_THROW(reader->WriteByte(1), Quenix::Thrown<NotSupportedException>);
    reader->Dispose();

    // Append writes after what was there and may not go back over it.
    auto append = Quenix::New<FileStream>(PathOf("box"), FileMode::Append);
    EXPECT_FALSE(append->get_CanRead());
    append->WriteByte(8);
    EXPECT_THROW(append->Seek(0, SeekOrigin::Begin), Quenix::Thrown<IOException>);
    append->Dispose();
    EXPECT_EQ(Vector(File::ReadAllBytes(PathOf("box"))), (std::vector<std::uint8_t>{7, 8}));

    auto truncated = Quenix::New<FileStream>(PathOf("box"), FileMode::Truncate, FileAccess::Write);
    EXPECT_EQ(truncated->get_Length(), 0);
    truncated->Dispose();
}

TEST_F(FileStreamTest, WholeFileHelpersReadWriteTextAndDelete)
{
    File::WriteAllText(PathOf("team.txt"), Quenix::StringFromUtf8("Harbor Gulls \xc3\xa9"));
    EXPECT_TRUE(File::Exists(PathOf("team.txt")));
    EXPECT_EQ(Quenix::ToUtf8(File::ReadAllText(PathOf("team.txt"))), "Harbor Gulls \xc3\xa9");
    {
        std::ofstream bom(m_Folder / "bom.txt", std::ios::binary);
        bom << "\xEF\xBB\xBFowls";
    }
    EXPECT_EQ(Quenix::ToUtf8(File::ReadAllText(PathOf("bom.txt"))), "owls");
    File::Delete(PathOf("team.txt"));
    EXPECT_FALSE(File::Exists(PathOf("team.txt")));
    File::Delete(PathOf("team.txt"));
    EXPECT_THROW(File::Delete(PathOf("no-folder/x")), Quenix::Thrown<DirectoryNotFoundException>);
    EXPECT_FALSE(File::Exists(nullptr));
    EXPECT_FALSE(File::Exists(Quenix::StringFromUtf8(m_Folder.string())));
    EXPECT_THROW(File::ReadAllBytes(PathOf("absent")), Quenix::Thrown<FileNotFoundException>);
    EXPECT_THROW(File::WriteAllBytes(PathOf("x"), nullptr), Quenix::Thrown<ArgumentNullException>);
}
