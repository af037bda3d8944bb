#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestCertificate;

using TestHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct HttpTestRequest
{
    std::string method;
    std::string target; // path and query as sent
    std::string path;
    std::string query;
    TestHeaders headers;
    std::string body;

    // The last header of that name (ASCII case ignored), or null.
    const std::string* Header(const char* name) const;
    // The value of one query parameter, or the fallback.
    std::string Parameter(const char* name, const char* fallback = "") const;
};

// What a route handler answers with. Writes go straight to the connection.
class HttpTestResponder
{
public:
    virtual ~HttpTestResponder() = default;
    virtual bool Send(const void* bytes, std::size_t length) = 0;
    bool Send(const std::string& text) { return Send(text.data(), text.size()); }
    // A whole response with a Content-Length and the reason phrase of the status.
    bool SendResponse(int status, const TestHeaders& headers, const std::string& body);
    // The connection closes after the handler returns instead of serving the next request.
    virtual void CloseAfterResponse() = 0;
    // Waits until the server stops or the time passes; false when the server stopped.
    virtual bool Sleep(int milliseconds) = 0;
    // Holds the connection open, silent, until the server stops.
    virtual void StallUntilStopped() = 0;
};

using HttpTestRoute = std::function<void(const HttpTestRequest&, HttpTestResponder&)>;

// The bytes the "/bytes" and "/chunked" routes send: byte i is (i * 31 + 7) mod 256.
std::string TestPatternBytes(std::size_t count);

// An HTTP/1.1 server on an ephemeral port of 127.0.0.1 (never another address), with keep-alive
// connections, one thread per connection. With a certificate it speaks TLS only. It starts in
// its constructor; Stop (or the destructor) wakes every stalled answer and joins the threads.
//
// Routes (query parameters in brackets):
//   /status/<code>[?location=<url>]  that status, body "status <code>"
//   /bytes/<n>[?piece=<k>]           n pattern bytes with Content-Length, written k at a time
//   /chunked/<n>[?piece=<k>]         n pattern bytes in chunks of k (default 1000)
//   /redirect/<n>[?code=<c>]         a redirect (302 by default) to /redirect/<n-1>;
//                                    /redirect/0 answers 200 "redirected"
//   /redirect-to?url=<u>[&code=<c>]  a redirect to u
//   /redirect-without-location[?code=<c>]
//   /slow/<ms>                       200 "slow" after that many milliseconds
//   /stall                           no answer until the server stops
//   /stall-body/<n>                  announces n bytes, sends the first half, then stalls
//   /close-mid-body/<n>              announces n bytes, sends the first half, then closes
//   /echo                            200 with the request body; X-Echo-Method names the method
//   /echo-headers                    200 with one "<name>: <value>\n" line per request header
//   /headers?<name>=<value>...       200 with those response headers
//   /auth/<user>/<password>          401 with a Basic challenge unless the request's
//                                    credentials are those, then 200 "authorized"
//   /malformed-headers               a status line followed by lines that are no headers
// Anything else answers 404 "not found". A request line over 16 KiB answers 414.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(const TestCertificate* tlsCertificate = nullptr);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Stop();
    std::uint16_t Port() const { return m_Port; }
    // "http://127.0.0.1:<port><pathAndQuery>", https with a certificate.
    std::string Url(const std::string& pathAndQuery) const;
    // A route of the test's own, for this exact path; before the built-in ones.
    void AddRoute(const std::string& path, HttpTestRoute route);

    std::vector<HttpTestRequest> Requests() const;
    std::size_t RequestCount() const;
    // Connections accepted so far (kept-alive connections count once).
    std::size_t ConnectionCount() const { return m_ConnectionCount.load(); }

    struct Connection;

private:
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);
    bool Route(const HttpTestRequest& request, HttpTestResponder& responder);
    void Record(const HttpTestRequest& request);

    int m_ListenSocket = -1;
    std::uint16_t m_Port = 0;
    void* m_TlsContext = nullptr;
    std::atomic<bool> m_Stopping{false};
    std::atomic<std::size_t> m_ConnectionCount{0};
    std::thread m_AcceptThread;

    mutable std::mutex m_Mutex;
    std::condition_variable m_StopCondition;
    std::vector<std::thread> m_ConnectionThreads;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::vector<HttpTestRequest> m_Requests;
    std::map<std::string, HttpTestRoute> m_Routes;
};
