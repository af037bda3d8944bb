#include "Runtime/Web/TemporaryCacheDirectory.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Web/TemporaryCachePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
class TemporaryCacheDirectory : public testing::Test
{
protected:
    void SetUp() override
    {
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        m_Root = fs::temp_directory_path() / ("velta-cache-" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    void TearDown() override
    {
        fs::remove_all(m_Root);
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
    }

    fs::path m_Root;
    bool m_CreatedRegistry = false;
};

TEST_F(TemporaryCacheDirectory, CreatesAFolderNamedBaseAndGuid)
{
    const std::string base = (m_Root / "cache-").string();
    const basic_string created = CreateTemporaryCacheDirectory(basic_string(base.c_str()), 3);
    ASSERT_EQ(created.size(), base.size() + 32);
    EXPECT_EQ(std::string(created.c_str()).substr(0, base.size()), base);
    EXPECT_TRUE(fs::is_directory(created.c_str()));
    EXPECT_NE(CreateTemporaryCacheDirectory(basic_string(base.c_str()), 1), created);
}

TEST_F(TemporaryCacheDirectory, NoAttemptsTouchNothing)
{
    EXPECT_TRUE(CreateTemporaryCacheDirectory(basic_string((m_Root / "x").c_str()), 0).empty());
    EXPECT_TRUE(fs::is_empty(m_Root));
}

TEST_F(TemporaryCacheDirectory, EveryFailedTryWarnsAndTheResultIsEmpty)
{
    ScopedLogCapture capture;
    const std::string base = (m_Root / "missing" / "cache-").string();
    EXPECT_TRUE(CreateTemporaryCacheDirectory(basic_string(base.c_str()), 2).empty());
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 2u);
    EXPECT_TRUE(capture.Contains("Failed to create temporary cache directory '"));
}

TEST(TemporaryCachePath, KeepsItsOwnCopy)
{
    char text[] = "/tmp/velta-cache-path";
    basic_string borrowed;
    borrowed.AssignExternal(text, sizeof(text) - 1);
    SetTemporaryCachePath(borrowed);
    text[1] = 'X';
    EXPECT_STREQ(GetTemporaryCachePath().c_str(), "/tmp/velta-cache-path");
    SetTemporaryCachePath(basic_string());
    EXPECT_TRUE(GetTemporaryCachePath().empty());
}
} // namespace
