// 200 requests of 1 KiB each, 16 in flight, through the web transport, against libcurl's multi
// interface doing the same requests directly. Target: the transport within 1.5 x libcurl's
// time.
//
// The transport side runs 16 threads, each sending requests one after the other (a blocking
// send per request, as a web request's worker does) until the round's 200 are taken; the
// libcurl side keeps 16 transfers of one multi handle running. Every response body is compared
// with the expected kilobyte.

#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/TransportiPhone.h"
#include "bench/support/RatioReporter.h"
#include "tests/Support/Servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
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

// Sends requests until the round's share is taken; counts those that delivered the kilobyte.
void SendUntilTaken(std::atomic<int>& next, std::atomic<int>& good)
{
    while (next.fetch_add(1) < kRequests)
    {
        TransportiPhone transport;
        StatusHelper response;
        auto* buffer = DownloadHandler::Create<DownloadHandlerBuffer>();
        const int code = transport.Send(g_Url.c_str(), 0, 0, basic_string(), true, true, nullptr,
                                        nullptr, buffer, &response, true);
        if (code == 0 && response.GetStatusCode() == 200 && buffer->GetDataLength() == kBodySize &&
            std::memcmp(buffer->GetData(), g_Expected.data(), kBodySize) == 0)
            ++good;
        transport.ReleaseConnection();
        buffer->ReleaseReference();
    }
}

// The 16 sending threads live across rounds, as a web request's workers do: a round starts them
// all and ends when the last has finished.
class SenderPool
{
public:
    SenderPool()
    {
        for (int t = 0; t < kInFlight; ++t)
            m_Threads.emplace_back([this] { Serve(); });
    }
    ~SenderPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Start.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    // The number of requests that delivered their kilobyte.
    int RunRound()
    {
        m_Next = 0;
        m_Good = 0;
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Busy = kInFlight;
        ++m_Round;
        m_Start.notify_all();
        m_Finished.wait(lock, [this] { return m_Busy == 0; });
        return m_Good.load();
    }

private:
    void Serve()
    {
        std::uint64_t seen = 0;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Start.wait(lock, [&] { return m_Stopping || m_Round != seen; });
                if (m_Stopping)
                    return;
                seen = m_Round;
            }
            SendUntilTaken(m_Next, m_Good);
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (--m_Busy == 0)
                m_Finished.notify_one();
        }
    }

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Start;
    std::condition_variable m_Finished;
    std::uint64_t m_Round = 0;
    int m_Busy = 0;
    bool m_Stopping = false;
    std::atomic<int> m_Next{0};
    std::atomic<int> m_Good{0};
};

void BM_TransportRequests(benchmark::State& state)
{
    SenderPool pool;
    for (auto _ : state)
    {
        if (pool.RunRound() != kRequests)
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
