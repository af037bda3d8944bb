// 200 requests of 1 KiB each, 16 in flight, through the web transport, against libcurl's multi
// interface doing the same requests directly. Target: the transport within 1.5 x libcurl's
// time.
//
// The transport side runs 16 threads, each sending its share of the requests one after the
// other (a blocking send per request, as a web request's worker does); the libcurl side keeps
// 16 transfers of one multi handle running. Every response body is compared with the expected
// kilobyte.

#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/TransportiPhone.h"
#include "bench/support/RatioReporter.h"
#include "tests/Support/Servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kRequests = 200;
constexpr int kInFlight = 16;
constexpr std::size_t kBodySize = 1024;

std::string g_Url;
std::string g_Expected;

void BM_TransportRequests(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::atomic<int> next{0};
        std::atomic<int> good{0};
        std::vector<std::thread> senders;
        for (int t = 0; t < kInFlight; ++t)
            senders.emplace_back([&] {
                while (next.fetch_add(1) < kRequests)
                {
                    TransportiPhone transport;
                    StatusHelper response;
                    auto* buffer = DownloadHandler::Create<DownloadHandlerBuffer>();
                    const int code = transport.Send(g_Url.c_str(), 0, 0, basic_string(), true,
                                                    true, nullptr, nullptr, buffer, &response,
                                                    true);
                    if (code == 0 && response.GetStatusCode() == 200 &&
                        buffer->GetDataLength() == kBodySize &&
                        std::memcmp(buffer->GetData(), g_Expected.data(), kBodySize) == 0)
                        ++good;
                    transport.ReleaseConnection();
                    buffer->ReleaseReference();
                }
            });
        for (std::thread& sender : senders)
            sender.join();
        if (good.load() != kRequests)
            state.SkipWithError("a transport request did not deliver its kilobyte");
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

struct CurlTransfer
{
    CURL* easy = nullptr;
    std::string received;
};

std::size_t AppendToString(char* bytes, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

void StartTransfer(CURLM* multi, CurlTransfer& transfer)
{
    transfer.received.clear();
    transfer.easy = curl_easy_init();
    curl_easy_setopt(transfer.easy, CURLOPT_URL, g_Url.c_str());
    curl_easy_setopt(transfer.easy, CURLOPT_WRITEFUNCTION, &AppendToString);
    curl_easy_setopt(transfer.easy, CURLOPT_WRITEDATA, &transfer.received);
    curl_easy_setopt(transfer.easy, CURLOPT_PRIVATE, &transfer);
    curl_multi_add_handle(multi, transfer.easy);
}

void BM_CurlMultiRequests(benchmark::State& state)
{
    CURLM* multi = curl_multi_init();
    std::vector<CurlTransfer> transfers(kInFlight);
    for (auto _ : state)
    {
        int started = 0;
        int good = 0;
        int finished = 0;
        for (CurlTransfer& transfer : transfers)
        {
            StartTransfer(multi, transfer);
            ++started;
        }
        while (finished < kRequests)
        {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CurlTransfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                long status = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                if (message->data.result == CURLE_OK && status == 200 &&
                    transfer->received == g_Expected)
                    ++good;
                curl_multi_remove_handle(multi, transfer->easy);
                curl_easy_cleanup(transfer->easy);
                ++finished;
                if (started < kRequests)
                {
                    StartTransfer(multi, *transfer);
                    ++started;
                }
            }
            if (finished < kRequests)
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        if (good != kRequests)
            state.SkipWithError("a libcurl request did not deliver its kilobyte");
    }
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(BM_TransportRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_CurlMultiRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto server = std::make_unique<LoopbackHttpServer>();
    g_Url = server->Url("/bytes/" + std::to_string(kBodySize));
    g_Expected = TestPatternBytes(kBodySize);

    RatioReporter reporter;
    // Repetitions of both sides in random order, compared by their medians: the machine's load
    // weighs on both alike.
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
        reporter.CheckAtMost(
            "200 requests, 16 in flight: ratio_vs_curl_multi (transport / libcurl multi)",
            reporter.Ratio("BM_TransportRequests", "BM_CurlMultiRequests"), 1.5);
    server.reset();
    return ran ? reporter.ExitCode() : 1;
}
