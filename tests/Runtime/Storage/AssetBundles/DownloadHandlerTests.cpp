#include "Runtime/Storage/AssetBundles/DownloadHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class CountingHandler : public DownloadHandler
{
public:
    explicit CountingHandler(int* destroyed) : m_Destroyed(destroyed) {}

    std::size_t ReceiveData(const void*, std::size_t length) override { return length; }
    void OnContentLength(std::uint64_t) override {}
    void CompleteContent() override {}
    const std::uint8_t* GetData() const override { return nullptr; }
    std::uint64_t GetCapacity() const override { return 0; }
    std::uint64_t GetDataLength() const override { return 0; }
    float GetProgress() const override { return 0.0f; }

protected:
    ~CountingHandler() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};
} // namespace

TEST(DownloadHandler, LastReleaseDestroysTheHandlerOnce)
{
    int destroyed = 0;
    CountingHandler* handler = DownloadHandler::Create<CountingHandler>(&destroyed);
    EXPECT_EQ(handler->RefCount(), 1);
    handler->Retain();
    handler->ReleaseReference();
    EXPECT_EQ(destroyed, 0);
    handler->ReleaseReference();
    EXPECT_EQ(destroyed, 1);
}

TEST(DownloadHandler, RetainsAndReleasesFromManyThreadsBalance)
{
    int destroyed = 0;
    CountingHandler* handler = DownloadHandler::Create<CountingHandler>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [handler]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    handler->Retain();
                    handler->ReleaseReference();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(handler->RefCount(), 1);
    handler->ReleaseReference();
    EXPECT_EQ(destroyed, 1);
}

TEST(DownloadHandler, ProgressIsTheReceivedShareCappedAtOne)
{
    const struct
    {
        bool done;
        uint64_t received;
        uint64_t expected;
        float progress;
    } cases[] = {
        {false, 50, 0, 0.0f},    {false, 150, 100, 1.0f}, {true, 0, 0, 1.0f},
        {false, 25, 100, 0.25f}, {true, 1, 100, 1.0f},    {false, 0, 100, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DownloadProgress(c.done, c.received, c.expected), c.progress)
            << c.done << " " << c.received << "/" << c.expected;
}
