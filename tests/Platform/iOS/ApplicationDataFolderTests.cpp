#include "Platform/iOS/ApplicationDataFolder.h"

#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace
{
// Sets (or unsets) an environment variable for the scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

TEST(ApplicationDataFolder, FollowsTheEnvironmentUnlessOverridden)
{
    const struct
    {
        const char* dataHome;
        const char* expected;
    } cases[] = {
        {"/srv/data", "/srv/data/velta"},
        {nullptr, "/home/ada/.local/share/velta"},
        {"", "/home/ada/.local/share/velta"},
        {"relative/path", "/home/ada/.local/share/velta"},
    };
    ScopedEnvironment home("HOME", "/home/ada");
    for (const auto& c : cases)
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(ApplicationDataFolder(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }

    SetApplicationDataFolder("/tmp/override");
    EXPECT_EQ(ApplicationDataFolder(), "/tmp/override");
    SetApplicationDataFolder("");
    EXPECT_EQ(ApplicationDataFolder(), "/home/ada/.local/share/velta");
}

TEST(ApplicationDataFolder, CreatesMissingParents)
{
    TemporaryFolder folder;
    const std::string nested = folder.Path() + "/a/b/c";
    EXPECT_TRUE(CreateFolderWithParents(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(CreateFolderWithParents(nested)); // already there

    std::ofstream(folder.Path() + "/file") << "x";
    EXPECT_FALSE(CreateFolderWithParents(folder.Path() + "/file"));
    EXPECT_FALSE(CreateFolderWithParents(folder.Path() + "/file/below"));
}
} // namespace
