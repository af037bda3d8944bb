#pragma once

#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/VeltaWebRequest.h"
#include "Runtime/Web/WebRequestModule.h"
#include "tests/Support/Servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// A buffer handler that counts how its request ended it.
class CountingBufferHandler : public DownloadHandlerBuffer
{
public:
    std::atomic<int> completions{0};
    std::atomic<int> aborts{0};

    void CompleteContent() override
    {
        ++completions;
        DownloadHandlerBuffer::CompleteContent();
    }
    void OnAbort() override { ++aborts; }
    std::string Text() const
    {
        return std::string(reinterpret_cast<const char*>(GetData()), std::size_t(GetDataLength()));
    }
};

// Runs main-thread callbacks until the condition holds; fails after a minute.
inline bool PumpMainThreadUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "timed out waiting";
            return false;
        }
        BackgroundWorkerInstance()->RunMainThreadCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    BackgroundWorkerInstance()->RunMainThreadCallbacks();
    return true;
}

// The engine's job system and web module for one test; the test's thread is the main thread
// and runs the main-thread callbacks while it waits.
class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobSystem();
        InitializeWebRequestModuleInterface();
    }
    void TearDown() override
    {
        CleanupWebRequestModuleInterface();
        DestroyJobSystem();
    }

    static bool PumpUntil(const std::function<bool()>& condition)
    {
        return PumpMainThreadUntil(condition);
    }
    // A request for the URL, with a counting buffer handler unless told otherwise.
    VeltaWebRequest* MakeRequest(const std::string& url, bool withHandler = true)
    {
        VeltaWebRequest* request = VeltaWebRequest::Create();
        EXPECT_NE(request, nullptr);
        request->SetUrl(url.c_str());
        if (withHandler)
        {
            m_Handler = DownloadHandler::Create<CountingBufferHandler>();
            request->SetDownloadHandler(m_Handler);
            m_Handler->ReleaseReference();
        }
        return request;
    }

    // Sends the request and waits until its chain has let go of it.
    static void SendAndWait(VeltaWebRequest* request)
    {
        ASSERT_EQ(request->Begin(), 0);
        PumpUntil([request] { return request->IsDone() && request->RefCount() == 1; });
    }

    CountingBufferHandler* m_Handler = nullptr;
};
