#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The URL-loading backend of the engine's web transport: one connection delegate per request,
// carried over libcurl. Every connection runs on one process-wide loading thread that stands
// for the platform's two operation queues (network URLs and "file:" URLs); its callbacks
// reach the engine's transport there, never on the calling thread.

class VeltaWWWConnectionDelegate;

// The calls through which a connection reports to its transport (the user data given at
// creation). One connection's calls come in order on the loading thread.
struct ShellWwwTransportCallbacks
{
    // The response: status, the announced body length (0 when unknown or for a redirect) and
    // the header text ("Status: HTTP/1.1 <status> <text>\n" then "<name>: <value>\n" per header),
    // null for a response that is not HTTP.
    void (*receivedResponse)(void* transport, std::int64_t status, std::uint64_t expectedLength,
                             const char* headerText);
    void (*receivedData)(void* transport, const void* bytes, std::size_t length,
                         std::int32_t expectedLength);
    void (*sentBody)(void* transport, std::uint64_t totalWritten, std::uint64_t totalExpected);
    // A platform URL-loading error code (negative), or an HTTP status of 400 and above, with
    // its description.
    int (*reportError)(void* transport, std::int64_t code, const char* message);
    void (*finished)(void* transport);
};

using ShellWwwHeaders = std::vector<std::pair<std::string, std::string>>;

// The largest unsigned value: no time limit.
inline constexpr std::uint32_t kShellWwwNoTimeout = 0xFFFFFFFFu;

// A new connection delegate for one request, owned by the caller (ShellWwwCleanupConnection
// gives it back). The URL loses a user part, which is kept for authentication.
VeltaWWWConnectionDelegate* ShellWwwCreateConnection(const ShellWwwTransportCallbacks* callbacks,
                                                     void* transport, const char* method,
                                                     const ShellWwwHeaders& headers,
                                                     const char* url);
// Starts the request with a copy of the body; timeoutSeconds is the longest the connection
// may stay silent (0 and kShellWwwNoTimeout: no limit). With wait, redirects are reported
// instead of followed and the call returns once the request is over.
void ShellWwwStartRequest(VeltaWWWConnectionDelegate* delegate, const void* body,
                          std::size_t length, bool wait, std::uint32_t timeoutSeconds);
// Blocks until the request is over; at once when it already is.
void ShellWwwWaitForCompletion(VeltaWWWConnectionDelegate* delegate);
bool ShellWwwHasNoRequest(VeltaWWWConnectionDelegate* delegate);
// Cancels the connection (no callback follows) and ends the request, waking every waiter.
void ShellWwwCancelConnection(VeltaWWWConnectionDelegate* delegate);
// Cancels, then gives back the caller's reference.
void ShellWwwCleanupConnection(VeltaWWWConnectionDelegate* delegate);

// Certificate authorities (PEM text) that HTTPS connections trust beside the system's store,
// for tests that run their own servers. Verification itself is never turned off.
void ShellWwwAddTrustedCertificateAuthority(const std::string& pem);
void ShellWwwClearTrustedCertificateAuthorities();
