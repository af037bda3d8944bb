#include "Runtime/Objects/AsyncReadManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

#include <string>

namespace
{
class AsyncReadManagerTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        AsyncReadManager::Create();
        m_Manager = AsyncReadManager::Instance();
    }

    void TearDown() override
    {
        AsyncReadManager::Destroy();
        FileSystemTest::TearDown();
    }

    // Reads `size` bytes at `position` and waits; the status it ended with.
    std::int32_t Read(const std::string& name, std::uint64_t position, std::uint64_t size,
                      std::string* bytes = nullptr)
    {
        std::string buffer(size, '\0');
        AsyncReadRequest request;
        request.path = EnginePath(name);
        request.buffer = buffer.data();
        request.position = position;
        request.size = size;
        m_Manager->Request(request);
        m_Manager->WaitForRequest(request);
        if (bytes != nullptr)
            *bytes = buffer;
        return request.status;
    }

    std::int32_t Run(std::int32_t kind, const char* path = "")
    {
        AsyncReadRequest request;
        request.kind = kind;
        request.path = path;
        m_Manager->Request(request);
        m_Manager->WaitForRequest(request);
        return request.status;
    }

    AsyncReadManager* m_Manager = nullptr;
};

TEST_F(AsyncReadManagerTest, ReadsAByteRange)
{
    WriteFile("data", "0123456789");
    std::string bytes;
    EXPECT_EQ(Read("data", 3, 4, &bytes), AsyncReadRequest::kStatusDone);
    EXPECT_EQ(bytes, "3456");
}

TEST_F(AsyncReadManagerTest, ShortReadFailsQuietly)
{
    WriteFile("data", "0123456789");
    ScopedLogCapture log;
    EXPECT_EQ(Read("data", 8, 4), AsyncReadRequest::kStatusFailed);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AsyncReadManagerTest, MissingFileFailsWithItsMessage)
{
    ScopedLogCapture log;
    EXPECT_EQ(Read("missing", 0, 1), AsyncReadRequest::kStatusFailed);
    EXPECT_TRUE(log.Contains(("Could not open file " + PathOf("missing") + " for read").c_str()));
}

TEST_F(AsyncReadManagerTest, WaitingOnARequestThatIsNotQueuedReturnsAtOnce)
{
    AsyncReadRequest request;
    EXPECT_EQ(request.status, AsyncReadRequest::kStatusIdle);
    m_Manager->WaitForRequest(request);
    request.status = AsyncReadRequest::kStatusDone;
    m_Manager->WaitForRequest(request);
    EXPECT_FALSE(request.waiting);
}

TEST_F(AsyncReadManagerTest, CloseRequestsComplete)
{
    WriteFile("data", "x");
    EXPECT_EQ(Run(AsyncReadRequest::kKindCloseFile, "not cached"), AsyncReadRequest::kStatusDone);
    EXPECT_EQ(Run(AsyncReadRequest::kKindCloseAllFiles), AsyncReadRequest::kStatusDone);
    EXPECT_EQ(Run(7), AsyncReadRequest::kStatusFailed);
}

// A cached file stays readable after it is removed from disk; a file that was closed or
// evicted must be opened again and then fails.
TEST_F(AsyncReadManagerTest, KeepsTheTenMostRecentlyUsedFilesOpen)
{
    for (int i = 0; i < 11; ++i)
        WriteFile("file" + std::to_string(i), "contents");
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Read("file" + std::to_string(i), 0, 8), AsyncReadRequest::kStatusDone);
    std::remove(PathOf("file0").c_str());
    EXPECT_EQ(Read("file0", 0, 8), AsyncReadRequest::kStatusDone) << "still cached";

    // file1 is now the least recently used and makes room for file10.
    std::remove(PathOf("file1").c_str());
    EXPECT_EQ(Read("file10", 0, 8), AsyncReadRequest::kStatusDone);
    ScopedLogCapture log;
    EXPECT_EQ(Read("file1", 0, 8), AsyncReadRequest::kStatusFailed) << "evicted and reopened";

    m_Manager->CloseCachedFile(PathOf("file0").c_str());
    EXPECT_EQ(Read("file0", 0, 8), AsyncReadRequest::kStatusFailed) << "closed";
}

TEST_F(AsyncReadManagerTest, DestroyServesThePendingRequests)
{
    WriteFile("data", "0123456789");
    std::string buffer(10, '\0');
    AsyncReadRequest requests[4];
    for (AsyncReadRequest& request : requests)
    {
        request.path = EnginePath("data");
        request.buffer = buffer.data();
        request.size = 10;
        m_Manager->Request(request);
    }
    AsyncReadManager::Destroy();
    for (const AsyncReadRequest& request : requests)
        EXPECT_EQ(request.status, AsyncReadRequest::kStatusDone);
    EXPECT_EQ(AsyncReadManager::Instance(), nullptr);
}
} // namespace
