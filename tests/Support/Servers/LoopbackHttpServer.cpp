#include "tests/Support/Servers/LoopbackHttpServer.h"

#include "tests/Support/Servers/TestCertificates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr std::size_t kMaximumRequestLine = 16 * 1024;
constexpr std::size_t kMaximumHeaderBlock = 64 * 1024;

const char* ReasonPhrase(int status)
{
    switch (status)
    {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 414: return "URI Too Long";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

std::string PercentDecoded(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            result += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else if (text[i] == '+')
            result += ' ';
        else
            result += text[i];
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> QueryParameters(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> parameters;
    std::size_t start = 0;
    while (start < query.size())
    {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos)
            parameters.emplace_back(PercentDecoded(pair), "");
        else
            parameters.emplace_back(PercentDecoded(pair.substr(0, equals)),
                                    PercentDecoded(pair.substr(equals + 1)));
        start = end + 1;
    }
    return parameters;
}

// The number after a route prefix ("/bytes/100" -> 100), or -1.
long long PathNumber(const std::string& path, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (path.compare(0, length, prefix) != 0 || path.size() == length)
        return -1;
    char* end = nullptr;
    const long long value = std::strtoll(path.c_str() + length, &end, 10);
    return *end == '\0' ? value : -1;
}

std::string Base64(const std::string& text)
{
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string result;
    std::size_t i = 0;
    for (; i + 2 < text.size(); i += 3)
    {
        const unsigned value = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 |
                               (unsigned char)text[i + 2];
        result += alphabet[value >> 18];
        result += alphabet[(value >> 12) & 63];
        result += alphabet[(value >> 6) & 63];
        result += alphabet[value & 63];
    }
    if (i + 1 == text.size())
    {
        const unsigned value = (unsigned char)text[i] << 16;
        result += alphabet[value >> 18];
        result += alphabet[(value >> 12) & 63];
        result += "==";
    }
    else if (i + 2 == text.size())
    {
        const unsigned value = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
        result += alphabet[value >> 18];
        result += alphabet[(value >> 12) & 63];
        result += alphabet[(value >> 6) & 63];
        result += '=';
    }
    return result;
}
} // namespace

std::string TestPatternBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

const std::string* HttpTestRequest::Header(const char* name) const
{
    const std::string* found = nullptr;
    for (const auto& [headerName, value] : headers)
    {
        if (strcasecmp(headerName.c_str(), name) == 0)
            found = &value;
    }
    return found;
}

std::string HttpTestRequest::Parameter(const char* name, const char* fallback) const
{
    for (const auto& [parameter, value] : QueryParameters(query))
    {
        if (parameter == name)
            return value;
    }
    return fallback;
}

bool HttpTestResponder::SendResponse(int status, const TestHeaders& headers,
                                     const std::string& body)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    text += body;
    return Send(text);
}

// One accepted connection: its socket, its TLS session when the server speaks TLS, and the
// bytes read ahead of the current request.
struct LoopbackHttpServer::Connection : HttpTestResponder
{
    LoopbackHttpServer* server = nullptr;
    int socket = -1;
    SSL* tls = nullptr;
    std::string pending;
    bool closeAfter = false;

    using HttpTestResponder::Send;

    ~Connection() override
    {
        if (tls != nullptr)
            SSL_free(tls);
        if (socket >= 0)
            close(socket);
    }

    bool Send(const void* bytes, std::size_t length) override
    {
        const char* next = static_cast<const char*>(bytes);
        while (length > 0)
        {
            long written = 0;
            if (tls != nullptr)
                written = SSL_write(tls, next, int(std::min<std::size_t>(length, 1 << 20)));
            else
                written = send(socket, next, length, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            next += written;
            length -= std::size_t(written);
        }
        return true;
    }

    // More bytes into pending; false at the end of the stream or on an error.
    bool Receive()
    {
        char buffer[16384];
        long received = 0;
        if (tls != nullptr)
            received = SSL_read(tls, buffer, sizeof(buffer));
        else
            received = recv(socket, buffer, sizeof(buffer), 0);
        if (received <= 0)
            return false;
        pending.append(buffer, std::size_t(received));
        return true;
    }

    void CloseAfterResponse() override { closeAfter = true; }

    bool Sleep(int milliseconds) override
    {
        std::unique_lock<std::mutex> lock(server->m_Mutex);
        return !server->m_StopCondition.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                 [this] { return server->m_Stopping.load(); });
    }

    void StallUntilStopped() override
    {
        std::unique_lock<std::mutex> lock(server->m_Mutex);
        server->m_StopCondition.wait(lock, [this] { return server->m_Stopping.load(); });
        closeAfter = true;
    }

    // Reads one request; false when the connection ends first. An over-long request line
    // is answered with 414 and ends the connection.
    bool ReadRequest(HttpTestRequest& request)
    {
        std::size_t headerEnd;
        while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos)
        {
            const std::size_t lineEnd = pending.find("\r\n");
            if ((lineEnd == std::string::npos && pending.size() > kMaximumRequestLine) ||
                (lineEnd != std::string::npos && lineEnd > kMaximumRequestLine))
            {
                SendResponse(414, {{"Connection", "close"}}, "request line too long");
                return false;
            }
            if (pending.size() > kMaximumHeaderBlock || !Receive())
                return false;
        }
        if (pending.find("\r\n") > kMaximumRequestLine)
        {
            SendResponse(414, {{"Connection", "close"}}, "request line too long");
            return false;
        }
        ParseHead(pending.substr(0, headerEnd), request);
        pending.erase(0, headerEnd + 4);
        const std::string* expect = request.Header("Expect");
        if (expect != nullptr && strcasecmp(expect->c_str(), "100-continue") == 0)
            Send(std::string("HTTP/1.1 100 Continue\r\n\r\n"));
        const std::string* encoding = request.Header("Transfer-Encoding");
        if (encoding != nullptr && strcasestr(encoding->c_str(), "chunked") != nullptr)
            return ReadChunkedBody(request.body);
        const std::string* length = request.Header("Content-Length");
        const std::size_t bodyLength = length ? std::strtoull(length->c_str(), nullptr, 10) : 0;
        while (pending.size() < bodyLength)
        {
            if (!Receive())
                return false;
        }
        request.body = pending.substr(0, bodyLength);
        pending.erase(0, bodyLength);
        return true;
    }

    bool ReadChunkedBody(std::string& body)
    {
        for (;;)
        {
            std::size_t lineEnd;
            while ((lineEnd = pending.find("\r\n")) == std::string::npos)
            {
                if (!Receive())
                    return false;
            }
            const std::size_t size = std::strtoull(pending.c_str(), nullptr, 16);
            pending.erase(0, lineEnd + 2);
            while (pending.size() < size + 2)
            {
                if (!Receive())
                    return false;
            }
            body.append(pending, 0, size);
            pending.erase(0, size + 2);
            if (size == 0)
                return true;
        }
    }

    static void ParseHead(const std::string& head, HttpTestRequest& request)
    {
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        const std::size_t question = request.target.find('?');
        request.path = request.target.substr(0, question);
        if (question != std::string::npos)
            request.query = request.target.substr(question + 1);
        while (lineEnd != std::string::npos && lineEnd + 2 < head.size())
        {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ')
                ++valueStart;
            request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer(const TestCertificate* tlsCertificate)
{
    // TLS writes to a peer that has gone must fail, not end the test process.
    signal(SIGPIPE, SIG_IGN);
    if (tlsCertificate != nullptr)
    {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        BIO* certificateBio = BIO_new_mem_buf(tlsCertificate->certificatePem.data(),
                                              int(tlsCertificate->certificatePem.size()));
        X509* certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
        BIO* keyBio = BIO_new_mem_buf(tlsCertificate->keyPem.data(),
                                      int(tlsCertificate->keyPem.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        if (certificate == nullptr || key == nullptr || SSL_CTX_use_certificate(context, certificate) != 1 ||
            SSL_CTX_use_PrivateKey(context, key) != 1)
        {
            std::fprintf(stderr, "loopback server: the certificate cannot be used\n");
            std::abort();
        }
        X509_free(certificate);
        EVP_PKEY_free(key);
        BIO_free(certificateBio);
        BIO_free(keyBio);
        m_TlsContext = context;
    }
    m_ListenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (m_ListenSocket < 0 ||
        bind(m_ListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_ListenSocket, 128) != 0)
    {
        std::perror("loopback server");
        std::abort();
    }
    socklen_t length = sizeof(address);
    getsockname(m_ListenSocket, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
    if (m_TlsContext != nullptr)
        SSL_CTX_free(static_cast<SSL_CTX*>(m_TlsContext));
}

void LoopbackHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping.exchange(true))
            return;
        m_StopCondition.notify_all();
        for (const auto& connection : m_Connections)
            shutdown(connection->socket, SHUT_RDWR);
    }
    shutdown(m_ListenSocket, SHUT_RDWR);
    m_AcceptThread.join();
    close(m_ListenSocket);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        threads.swap(m_ConnectionThreads);
    }
    for (std::thread& thread : threads)
        thread.join();
    m_Connections.clear();
}

std::string LoopbackHttpServer::Url(const std::string& pathAndQuery) const
{
    return std::string(m_TlsContext ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) +
           pathAndQuery;
}

void LoopbackHttpServer::AddRoute(const std::string& path, HttpTestRoute route)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(route);
}

std::vector<HttpTestRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

std::size_t LoopbackHttpServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

void LoopbackHttpServer::Record(const HttpTestRequest& request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(request);
}

void LoopbackHttpServer::AcceptLoop()
{
    for (;;)
    {
        const int accepted = accept4(m_ListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0)
        {
            if (m_Stopping.load())
                return;
            continue;
        }
        const int noDelay = 1;
        setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        auto connection = std::make_shared<Connection>();
        connection->server = this;
        connection->socket = accepted;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping.load())
            return;
        ++m_ConnectionCount;
        m_Connections.push_back(connection);
        m_ConnectionThreads.emplace_back([this, connection] { Serve(connection); });
    }
}

void LoopbackHttpServer::Serve(std::shared_ptr<Connection> connection)
{
    if (m_TlsContext != nullptr)
    {
        connection->tls = SSL_new(static_cast<SSL_CTX*>(m_TlsContext));
        SSL_set_fd(connection->tls, connection->socket);
        if (SSL_accept(connection->tls) != 1)
        {
            // The client refused the certificate, as tests of bad certificates expect.
            ERR_clear_error();
            shutdown(connection->socket, SHUT_RDWR);
            return;
        }
    }
    while (!m_Stopping.load())
    {
        HttpTestRequest request;
        if (!connection->ReadRequest(request))
            break;
        Record(request);
        if (!Route(request, *connection))
            connection->SendResponse(404, {}, "not found");
        const std::string* connectionHeader = request.Header("Connection");
        if (connection->closeAfter ||
            (connectionHeader != nullptr && strcasecmp(connectionHeader->c_str(), "close") == 0))
            break;
    }
    if (connection->tls != nullptr && !connection->closeAfter)
        SSL_shutdown(connection->tls);
    shutdown(connection->socket, SHUT_RDWR);
}

bool LoopbackHttpServer::Route(const HttpTestRequest& request, HttpTestResponder& responder)
{
    HttpTestRoute custom;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Routes.find(request.path);
        if (found != m_Routes.end())
            custom = found->second;
    }
    if (custom)
    {
        custom(request, responder);
        return true;
    }
    const std::string& path = request.path;
    long long number = -1;
    if ((number = PathNumber(path, "/status/")) >= 0)
    {
        TestHeaders headers;
        const std::string location = request.Parameter("location");
        if (!location.empty())
            headers.emplace_back("Location", location);
        return responder.SendResponse(int(number), headers, "status " + std::to_string(number)),
               true;
    }
    if ((number = PathNumber(path, "/bytes/")) >= 0)
    {
        const std::string body = TestPatternBytes(std::size_t(number));
        const std::size_t piece = std::strtoull(request.Parameter("piece", "0").c_str(), nullptr, 10);
        responder.Send("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        if (piece == 0)
            return responder.Send(body), true;
        for (std::size_t at = 0; at < body.size(); at += piece)
        {
            if (!responder.Send(body.data() + at, std::min(piece, body.size() - at)))
                break;
        }
        return true;
    }
    if ((number = PathNumber(path, "/chunked/")) >= 0)
    {
        const std::string body = TestPatternBytes(std::size_t(number));
        std::size_t piece = std::strtoull(request.Parameter("piece", "1000").c_str(), nullptr, 10);
        if (piece == 0)
            piece = 1000;
        responder.Send(std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"));
        for (std::size_t at = 0; at < body.size(); at += piece)
        {
            const std::size_t size = std::min(piece, body.size() - at);
            char sizeLine[32];
            std::snprintf(sizeLine, sizeof(sizeLine), "%zx\r\n", size);
            responder.Send(sizeLine + body.substr(at, size) + "\r\n");
        }
        return responder.Send(std::string("0\r\n\r\n")), true;
    }
    const int redirectCode = std::atoi(request.Parameter("code", "302").c_str());
    if ((number = PathNumber(path, "/redirect/")) >= 0)
    {
        if (number == 0)
            return responder.SendResponse(200, {}, "redirected"), true;
        std::string target = "/redirect/" + std::to_string(number - 1);
        if (!request.query.empty())
            target += "?" + request.query;
        return responder.SendResponse(redirectCode, {{"Location", target}}, "redirect body"), true;
    }
    if (path == "/redirect-to")
        return responder.SendResponse(redirectCode, {{"Location", request.Parameter("url")}},
                                      "redirect body"),
               true;
    if (path == "/redirect-without-location")
        return responder.SendResponse(redirectCode, {}, "no location"), true;
    if ((number = PathNumber(path, "/slow/")) >= 0)
    {
        if (responder.Sleep(int(number)))
            responder.SendResponse(200, {}, "slow");
        return true;
    }
    if (path == "/stall")
        return responder.StallUntilStopped(), true;
    const bool stallBody = (number = PathNumber(path, "/stall-body/")) >= 0;
    if (stallBody || (number = PathNumber(path, "/close-mid-body/")) >= 0)
    {
        const std::string body = TestPatternBytes(std::size_t(number));
        responder.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\n\r\n" + body.substr(0, body.size() / 2));
        if (stallBody)
            responder.StallUntilStopped();
        responder.CloseAfterResponse();
        return true;
    }
    if (path == "/echo")
        return responder.SendResponse(200, {{"X-Echo-Method", request.method}}, request.body), true;
    if (path == "/echo-headers")
    {
        std::string body;
        for (const auto& [name, value] : request.headers)
            body += name + ": " + value + "\n";
        return responder.SendResponse(200, {}, body), true;
    }
    if (path == "/headers")
        return responder.SendResponse(200, QueryParameters(request.query), "headers"), true;
    if (path.rfind("/auth/", 0) == 0)
    {
        const std::string credentials = path.substr(6);
        const std::size_t slash = credentials.find('/');
        const std::string expected =
            "Basic " + Base64(credentials.substr(0, slash) + ":" + credentials.substr(slash + 1));
        const std::string* given = request.Header("Authorization");
        if (given != nullptr && *given == expected)
            return responder.SendResponse(200, {}, "authorized"), true;
        return responder.SendResponse(401, {{"WWW-Authenticate", "Basic realm=\"test\""}},
                                      "unauthorized"),
               true;
    }
    if (path == "/malformed-headers")
    {
        responder.Send(std::string("HTTP/1.1 200 OK\r\nthis is no header\r\n\x01\x02\x7f:\r\n"
                                   "Content-Length: 4\r\n\r\nbody"));
        return true;
    }
    return false;
}
