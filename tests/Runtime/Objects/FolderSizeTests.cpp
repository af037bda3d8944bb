#include "Runtime/Objects/FolderSize.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class FolderSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        char pattern[] = "/tmp/velta-folder-size-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Root);
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
    }

    void WriteFile(const std::string& relative, std::size_t size)
    {
        const std::filesystem::path path = std::filesystem::path(m_Root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << std::string(size, 'x');
    }

    bool m_CreatedRegistry = false;
    std::string m_Root;
};

TEST_F(FolderSizeTest, SumsTheFilesOfTheWholeTree)
{
    WriteFile("a.bin", 10);
    WriteFile("sub/b.bin", 20);
    WriteFile("sub/deeper/c.bin", 30);
    std::filesystem::create_directories(std::filesystem::path(m_Root) / "empty");
    EXPECT_EQ(FolderSizeRecursive(basic_string(m_Root.c_str())), 60u);
    EXPECT_EQ(FolderSizeRecursive(basic_string((m_Root + "/sub").c_str())), 50u);
}

TEST_F(FolderSizeTest, APathThatIsNoFolderHasNoSize)
{
    WriteFile("plain.bin", 10);
    EXPECT_EQ(FolderSizeRecursive(basic_string((m_Root + "/plain.bin").c_str())), 0u);
    EXPECT_EQ(FolderSizeRecursive(basic_string((m_Root + "/missing").c_str())), 0u);
}
} // namespace
