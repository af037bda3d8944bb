#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/SessionContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace VeltaEngine::CloudWebService;

namespace
{
// A container over a fresh archive folder.
class SessionArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velta-archive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Container.m_BaseFolder = m_Folder.c_str();
    }
    void TearDown() override
    {
        m_Container.Reset();
        std::filesystem::remove_all(m_Folder);
    }

    void Add(const char* text, std::uint32_t flags = 0)
    {
        EventRecord* record = EventRecord::Create(text, flags);
        m_Container.AddRecord(record);
        record->Release();
    }
    std::string FolderPath() const
    {
        return m_Folder + "/" + m_Container.m_FolderName.c_str();
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Loads a folder holding the given "e" text into a fresh container.
    std::vector<std::pair<std::uint32_t, std::string>> LoadEvents(const std::string& eventsText)
    {
        std::filesystem::create_directories(m_Folder + "/150000000000007.0");
        WriteFile(m_Folder + "/150000000000007.0/e", eventsText);
        SessionContainer loaded;
        loaded.m_BaseFolder = m_Folder.c_str();
        char buffer[16];
        EXPECT_TRUE(loaded.Load("150000000000007.0", buffer, sizeof(buffer)));
        std::vector<std::pair<std::uint32_t, std::string>> events;
        for (std::size_t i = 0; i < loaded.EventCount(); ++i)
            events.emplace_back(loaded.EventAt(i)->flags, loaded.EventAt(i)->text.c_str());
        return events;
    }

    std::string m_Folder;
    SessionContainer m_Container;
};
} // namespace

TEST_F(SessionArchiveTest, WriteStoresEventsHeaderAndModeForTheOwnerOnly)
{
    m_Container.m_HeaderText = R"({"sessionid":1})";
    m_Container.m_ModeText = "2";
    m_Container.m_HeaderDirty = true;
    Add("{}", 1);
    Add(R"({"a":1})");
    ASSERT_TRUE(m_Container.Write());
    EXPECT_FALSE(m_Container.m_Dirty);
    const std::string name = m_Container.m_FolderName.c_str();
    EXPECT_EQ(name.substr(0, name.find('.')), std::to_string(m_Container.m_SessionId));
    EXPECT_EQ(name.size() - name.find('.'), 9u); // a dot and eight hexadecimal digits
    EXPECT_EQ(ReadFile(FolderPath() + "/e"), "(1){}\n{\"a\":1}\n");
    EXPECT_EQ(ReadFile(FolderPath() + "/s"), R"({"sessionid":1})");
    EXPECT_EQ(ReadFile(FolderPath() + "/g"), "2");
    for (const char* file : {"e", "s", "g"})
    {
        struct stat info = {};
        ASSERT_EQ(stat((FolderPath() + "/" + file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }

    // A shrunk list leaves no earlier line behind.
    m_Container.RemoveFirst(1);
    ASSERT_TRUE(m_Container.RewriteEvents());
    EXPECT_EQ(ReadFile(FolderPath() + "/e"), "{\"a\":1}\n");
}

TEST_F(SessionArchiveTest, StoredLinesKeepTheirFlagsAndTornOrEmptyLinesAreDropped)
{
    using Events = std::vector<std::pair<std::uint32_t, std::string>>;
    const struct
    {
        const char* stored;
        Events expected;
    } cases[] = {
        {"(1){}\n{}\n", {{1, "{}"}, {0, "{}"}}},
        {"(x){}\n", {{0, "(x){}"}}},
        {"(3)\n", {{3, ""}}},
        {"(99999999999){}\n", {{0, "(99999999999){}"}}},
        {"{\"a\":1}\n\n\n{\"b\":2", {{0, "{\"a\":1}"}}},
        {"{\"first line is longer than the read buffer\"}\n", {{0, "{\"first line is longer than the read buffer\"}"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadEvents(c.stored), c.expected) << c.stored;
}

TEST_F(SessionArchiveTest, LoadReadsTheSessionFromTheFolderName)
{
    Add("{}");
    m_Container.m_HeaderText = "{}";
    m_Container.m_HeaderDirty = true;
    ASSERT_TRUE(m_Container.Write());
    std::filesystem::rename(FolderPath(), m_Folder + "/150000000000007.abcdef01");

    SessionContainer loaded;
    loaded.m_BaseFolder = m_Folder.c_str();
    char buffer[2048];
    ASSERT_TRUE(loaded.Load("150000000000007.abcdef01", buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.m_SessionId, 150000000000007ull);
    EXPECT_EQ(loaded.m_SessionTime, 1500000000u);
    EXPECT_EQ(loaded.m_Counter, 7u);
    EXPECT_STREQ(loaded.m_HeaderText.c_str(), "{}");
    EXPECT_EQ(SessionContainer::SessionIdFromFolderName("abc"), 0u);
    EXPECT_EQ(SessionContainer::SessionIdFromFolderName("99999999999999999999999.0"), 0u);

    // A folder without readable files is no session.
    std::filesystem::create_directories(m_Folder + "/empty");
    EXPECT_FALSE(loaded.Load("empty", buffer, sizeof(buffer)));
}

TEST_F(SessionArchiveTest, OversizedEventsFileIsDroppedWithAWarning)
{
    const std::string folder = m_Folder + "/1.0";
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder + "/e", std::ios::binary);
        file.seekp(std::streamoff(SessionContainer::kLongestEventsFile));
        file << "\n";
    }
    ScopedLogCapture log;
    SessionContainer loaded;
    loaded.m_BaseFolder = m_Folder.c_str();
    char buffer[2048];
    EXPECT_FALSE(loaded.Load("1.0", buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.EventCount(), 0u);
    EXPECT_TRUE(log.Contains("Dropping the archived events")) << log.ConsoleText();
}

TEST_F(SessionArchiveTest, DeletedFolderIsGoneAndTheMarkerIsSeen)
{
    Add("{}");
    ASSERT_TRUE(m_Container.Write());
    const basic_string name = m_Container.m_FolderName;
    EXPECT_FALSE(SessionContainer::HasDeletionMarker(m_Container.m_BaseFolder, name));
    ASSERT_TRUE(SessionContainer::WriteDeletionMarker(m_Container.m_BaseFolder, name));
    EXPECT_TRUE(SessionContainer::HasDeletionMarker(m_Container.m_BaseFolder, name));
    EXPECT_TRUE(m_Container.DeleteFolder(name));
    EXPECT_FALSE(std::filesystem::exists(FolderPath()));
}
