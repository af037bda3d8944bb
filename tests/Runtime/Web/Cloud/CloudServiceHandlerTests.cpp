#include "Platform/iOS/ApplicationDataFolder.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Web/Cloud/CloudServiceHandler.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <vector>

using namespace VeltaEngine::CloudWebService;

namespace
{
struct Download
{
    std::string fileName;
    std::string etag;
    bool changed;
    std::uint32_t code;
};

// The analytics handler of a fresh manager, its folders under the test's data folder.
class CloudServiceHandlerTest : public WebRequestTest, public ICloudServiceHandlerListener
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        SetApplicationDataFolder(m_Folder.Path());
        m_Handler = GetCloudWebServicesManager().GetOrCreateHandler(kCloudServiceAnalytics);
        m_Handler->SetListener(this);
    }
    void TearDown() override
    {
        DestroyCloudWebServicesManager();
        m_Server.Stop();
        SetApplicationDataFolder("");
        WebRequestTest::TearDown();
    }

    void OnDownloadComplete(const basic_string& fileName, const basic_string& etag, bool changed,
                            std::uint32_t responseCode) override
    {
        m_Downloads.push_back({fileName.c_str(), etag.c_str(), changed, responseCode});
    }
    void OnFileRead(const basic_string& fileName, const basic_string& content, bool ok) override
    {
        std::lock_guard<std::mutex> lock(m_ReadMutex);
        m_Reads.push_back(std::string(fileName.c_str()) + "=" + content.c_str() + (ok ? "" : "!"));
    }
    std::string ServiceFile(const char* name) const
    {
        return std::string(m_Handler->GetRootFolder().c_str()) + "/" + name;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TemporaryFolder m_Folder;
    LoopbackHttpServer m_Server;
    CloudServiceHandler* m_Handler = nullptr;
    std::vector<Download> m_Downloads;
    std::mutex m_ReadMutex;
    std::vector<std::string> m_Reads;
};
} // namespace

TEST_F(CloudServiceHandlerTest, ManagerKeepsOneHandlerPerKnownTypeAndDropsTheEditorOne)
{
    CloudWebServicesManager& manager = GetCloudWebServicesManager();
    EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceAnalytics), m_Handler);
    EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceUnknown), nullptr);
    EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceTypeCount), nullptr);
    CloudServiceHandler* editor = manager.GetOrCreateHandler(kCloudServiceEditor);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Initialize("proj", 0));
    ASSERT_TRUE(m_Handler->Initialize("proj", 0));
    EXPECT_EQ(manager.UpdateListSize(), 2u);
    manager.UpdateAll();
    EXPECT_EQ(manager.UpdateListSize(), 1u);
    EXPECT_FALSE(m_Handler->Initialize("proj", 0));
}

TEST_F(CloudServiceHandlerTest, InitializeLaysOutTheServiceFolderAndCleanStartsEmptyIt)
{
    EXPECT_FALSE(m_Handler->SaveFile("config", "x", 1)); // nothing before Initialize
    const std::string root = GetDocumentsPath().c_str() + std::string("/Velta/proj/Analytics");
    std::filesystem::create_directories(root + "/ArchivedEvents/1.0");
    std::ofstream(root + "/values") << "{}";
    ASSERT_TRUE(m_Handler->Initialize("proj", 3));
    EXPECT_EQ(std::string(m_Handler->GetRootFolder().c_str()), root);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/ArchivedEvents"));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/ArchivedEvents"));
    EXPECT_FALSE(std::filesystem::exists(root + "/values"));
}

TEST_F(CloudServiceHandlerTest, SavedFilesAreOwnerOnlyAndReadBackOnTheWorker)
{
    ASSERT_TRUE(m_Handler->Initialize("proj", 0));
    EXPECT_TRUE(m_Handler->SaveFile("empty", "", 0));
    EXPECT_TRUE(m_Handler->SaveFile("sub/values", "{\"a\":1}", 7));
    struct stat info = {};
    ASSERT_EQ(stat(ServiceFile("sub/values").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    basic_string text;
    EXPECT_FALSE(m_Handler->LoadFile("empty", text));
    EXPECT_FALSE(m_Handler->LoadFile("missing", text));
    ASSERT_TRUE(m_Handler->LoadFileAsync("sub/values"));
    ASSERT_TRUE(m_Handler->LoadFileAsync("missing"));
    m_Handler->Scheduler().WaitUntilIdle();
    std::lock_guard<std::mutex> lock(m_ReadMutex);
    EXPECT_EQ(m_Reads, (std::vector<std::string>{"sub/values={\"a\":1}", "missing=!"}));
}

TEST_F(CloudServiceHandlerTest, DownloadsRunOneAfterTheOtherWithTheirETagCheck)
{
    ASSERT_TRUE(m_Handler->Initialize("proj", 0));
    WWWRestHeaderMap sameTag;
    sameTag["If-None-Match"] = "v1";
    const std::string url = m_Server.Url("/headers?ETag=v1");
    ASSERT_TRUE(m_Handler->DownloadFile("config", url.c_str(), nullptr, "{\"common\":{}}"));
    ASSERT_TRUE(m_Handler->DownloadFile("again", url.c_str(), &sameTag, ""));
    ASSERT_TRUE(m_Handler->DownloadFile("missing", m_Server.Url("/status/404").c_str(), nullptr, ""));
    PumpUntil([&] {
        GetCloudWebServicesManager().UpdateAll();
        return m_Downloads.size() == 3;
    });
    EXPECT_EQ(m_Downloads[0].fileName, "config");
    EXPECT_EQ(m_Downloads[0].etag, "v1");
    EXPECT_TRUE(m_Downloads[0].changed);
    EXPECT_EQ(m_Downloads[0].code, 200u);
    EXPECT_EQ(m_Downloads[1].fileName, "again");
    EXPECT_FALSE(m_Downloads[1].changed);
    EXPECT_EQ(m_Downloads[2].code, 404u);
    // The second request went out only after the first had been answered.
    const std::vector<HttpTestRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "{\"common\":{}}");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(ReadFile(ServiceFile("missing")), "");
}
