#include "Runtime/Web/FileOperations.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// A fresh folder per test, removed afterwards, and a file system whose current folder is the
// process's.
class FileOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        m_PreviousCurrent =
            FileSystemRegistry::Create()->SetCurrentDirectory(fs::current_path().c_str());
        m_Root = fs::temp_directory_path() /
                 ("velta-file-operations-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    void TearDown() override
    {
        fs::remove_all(m_Root);
        FileSystemInstance()->SetCurrentDirectory(m_PreviousCurrent.c_str());
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
    }

    std::string PathOf(const char* relative) const { return (m_Root / relative).string(); }
    void MakeFile(const char* relative) const { std::ofstream(m_Root / relative) << "data"; }

    fs::path m_Root;
    basic_string m_PreviousCurrent;
    bool m_CreatedRegistry = false;
};

TEST_F(FileOperations, CreateDirectoryIfMissingAnswersForWhatIsThere)
{
    MakeFile("file");
    EXPECT_TRUE(CreateDirectoryIfMissing(m_Root.c_str(), false));
    EXPECT_FALSE(CreateDirectoryIfMissing(PathOf("file").c_str(), true));
    EXPECT_TRUE(CreateDirectoryIfMissing(PathOf("one").c_str(), false));
    EXPECT_TRUE(fs::is_directory(PathOf("one")));
    EXPECT_FALSE(CreateDirectoryIfMissing(PathOf("a/b").c_str(), false));
    EXPECT_TRUE(CreateDirectoryIfMissing(PathOf("a/b").c_str(), true));
    EXPECT_TRUE(fs::is_directory(PathOf("a/b")));
}

TEST_F(FileOperations, CreateDirectoryRecursiveStopsAtAFileInTheWay)
{
    MakeFile("file");
    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("x/y/z").c_str()));
    EXPECT_TRUE(fs::is_directory(PathOf("x/y/z")));
    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("x/y/z/").c_str()));
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("file/sub").c_str()));
    EXPECT_FALSE(fs::exists(PathOf("file/sub")));
}

TEST_F(FileOperations, FailedCreationPrintsTheConsoleLine)
{
    // A name longer than any file system accepts fails for every user, the superuser included.
    const std::string tooLong = PathOf("ok/") + std::string(300, 'n');
    ScopedLogCapture capture;
    EXPECT_FALSE(CreateDirectoryRecursive(tooLong.c_str()));
    EXPECT_TRUE(fs::is_directory(PathOf("ok")));
    EXPECT_NE(capture.ConsoleText().find("CreateDirectory '" + tooLong + "' failed: "),
              std::string::npos);
    EXPECT_NE(capture.ConsoleText().find("(current dir: " + fs::current_path().string() + ")\n"),
              std::string::npos);
}

TEST_F(FileOperations, CreateFileIfMissingAnswersForWhatIsThere)
{
    EXPECT_TRUE(CreateFileIfMissing(PathOf("new").c_str()));
    EXPECT_TRUE(fs::is_regular_file(PathOf("new")));
    EXPECT_EQ(fs::file_size(PathOf("new")), 0u);
    MakeFile("old");
    EXPECT_TRUE(CreateFileIfMissing(PathOf("old").c_str()));
    EXPECT_EQ(fs::file_size(PathOf("old")), 4u);
    EXPECT_FALSE(CreateFileIfMissing(m_Root.c_str()));
    EXPECT_FALSE(CreateFileIfMissing(PathOf("missing/file").c_str()));
}

TEST_F(FileOperations, DeleteIfExistsRemovesFoldersWithContentOnlyWhenRecursive)
{
    EXPECT_FALSE(DeleteIfExists(PathOf("nothing").c_str(), true));
    MakeFile("file");
    EXPECT_TRUE(DeleteIfExists(PathOf("file").c_str(), false));
    EXPECT_FALSE(fs::exists(PathOf("file")));
    fs::create_directories(PathOf("tree/branch"));
    MakeFile("tree/branch/leaf");
    EXPECT_FALSE(DeleteIfExists(PathOf("tree").c_str(), false));
    EXPECT_TRUE(fs::exists(PathOf("tree/branch/leaf")));
    EXPECT_TRUE(DeleteIfExists(PathOf("tree").c_str(), true));
    EXPECT_FALSE(fs::exists(PathOf("tree")));
}

TEST_F(FileOperations, ToAbsolutePathPrefixesTheCurrentFolder)
{
    const std::string current = fs::current_path().string();
    EXPECT_EQ(std::string(ToAbsolutePath("some/file").c_str()), current + "/some/file");
    EXPECT_STREQ(ToAbsolutePath("/already/absolute").c_str(), "/already/absolute");
}
} // namespace
