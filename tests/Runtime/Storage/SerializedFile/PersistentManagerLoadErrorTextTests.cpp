#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "tests/Runtime/Storage/SerializedFile/SerializedFileFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
std::string WriteTemporaryFile(const char* name, const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path.string();
}
} // namespace

using PersistentManagerLoadErrorTextTest = SerializedFileTest;

TEST_F(PersistentManagerLoadErrorTextTest, TellsWhyAFileCannotBeLoaded)
{
    const bool createdRegistry = FileSystemInstance() == nullptr;
    FileSystemRegistry::Create();
    const std::vector<std::uint8_t> valid = BuildFixtureFile(FixtureDescription());
    std::vector<std::uint8_t> newer = valid;
    newer[11] = 18;
    FixtureDescription otherPlatform;
    otherPlatform.platform = 2;
    const std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + 30);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected; // %s stands for the path
    };
    const Case cases[] = {
        {"velta-load-error-valid.assets", valid, ""},
        {"velta-load-error-newer.assets", newer,
         "Failed to load '%s' because its serialized file version is higher than what this "
         "version of Velta supports."},
        {"velta-load-error-platform.assets", BuildFixtureFile(otherPlatform),
         "Unknown error occurred while loading '%s'."},
        {"velta-load-error-truncated.assets", truncated,
         "Unknown error occurred while loading '%s'."},
        {"velta-load-error-empty.assets", {}, "Unknown error occurred while loading '%s'."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteTemporaryFile(c.name, c.bytes);
        std::string expected = c.expected;
        if (const std::size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, path);
        ScopedLogCapture capture;
        EXPECT_EQ(GetPersistentManager().LoadErrorText(path.c_str()), expected);
        std::filesystem::remove(path);
    }
    ScopedLogCapture capture;
    EXPECT_EQ(GetPersistentManager().LoadErrorText("/nonexistent/velta/file.assets"),
              "The file '/nonexistent/velta/file.assets' is missing.");
    if (createdRegistry)
        FileSystemRegistry::Destroy();
}
