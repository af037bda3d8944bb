// A 64 MiB download from a loopback server through a web request with a buffer download
// handler, against libcurl's easy interface fetching the same URL into memory. Target: the
// request within 1.2 x libcurl's time.
//
// Both sides fetch the same prepared body over a kept-alive connection; each iteration's bytes
// are compared with the body (outside the timing).

#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/VeltaWebRequest.h"
#include "Runtime/Web/WebRequestModule.h"
#include "bench/support/RatioReporter.h"
#include "tests/Support/Servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace
{
constexpr std::size_t kBodySize = 64u << 20;

LoopbackHttpServer* g_Server = nullptr;
std::string g_Body;
std::string g_Url;

void ServeBody(const HttpTestRequest&, HttpTestResponder& responder)
{
    responder.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(g_Body.size()) +
                   "\r\n\r\n");
    responder.Send(g_Body);
}

bool SameAsBody(const void* data, std::size_t size)
{
    return size == g_Body.size() && std::memcmp(data, g_Body.data(), size) == 0;
}

void BM_WebRequestBufferDownload(benchmark::State& state)
{
    for (auto _ : state)
    {
        VeltaWebRequest* request = VeltaWebRequest::Create();
        request->SetUrl(g_Url.c_str());
        auto* handler = DownloadHandler::Create<DownloadHandlerBuffer>();
        request->SetDownloadHandler(handler);
        request->Begin();
        while (!(request->IsDone() && request->RefCount() == 1))
        {
            BackgroundWorkerInstance()->RunMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        state.PauseTiming();
        if (request->GetErrorCode() != 0 ||
            !SameAsBody(handler->GetData(), std::size_t(handler->GetDataLength())))
            state.SkipWithError("the web request did not deliver the body");
        handler->ReleaseReference();
        request->Release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBodySize));
}

std::size_t AppendToString(char* bytes, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

void BM_CurlEasyDownload(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    for (auto _ : state)
    {
        // Sized up front, as the buffer handler sizes its buffer from the Content-Length.
        std::string received;
        received.reserve(kBodySize);
        curl_easy_setopt(easy, CURLOPT_URL, g_Url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendToString);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        const CURLcode result = curl_easy_perform(easy);
        state.PauseTiming();
        if (result != CURLE_OK || !SameAsBody(received.data(), received.size()))
            state.SkipWithError("libcurl did not deliver the body");
        state.ResumeTiming();
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBodySize));
}

BENCHMARK(BM_WebRequestBufferDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_CurlEasyDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
} // namespace

int main(int argc, char** argv)
{
    SetMainThreadId(CurrentThreadId());
    CreateJobSystem();
    InitializeWebRequestModuleInterface();
    g_Body = TestPatternBytes(kBodySize);
    auto server = std::make_unique<LoopbackHttpServer>();
    server->AddRoute("/body", &ServeBody);
    g_Server = server.get();
    g_Url = server->Url("/body");

    RatioReporter reporter;
    // Repetitions of both sides in random order, compared by their medians: the machine's load
    // weighs on both alike.
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
        reporter.CheckAtMost("64 MiB download: ratio_vs_curl_easy (web request / libcurl easy)",
                             reporter.Ratio("BM_WebRequestBufferDownload", "BM_CurlEasyDownload"),
                             1.2);
    server.reset();
    CleanupWebRequestModuleInterface();
    DestroyJobSystem();
    return ran ? reporter.ExitCode() : 1;
}
