#include "Platform/Quenix/TcpClient.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Dns.h"
#include "Platform/Quenix/PoolThreads.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace System::Net::Sockets
{
using namespace Quenix::Literals;

namespace
{
constexpr std::int32_t kTimedOut = 10060;

const char* TextForCode(std::int32_t code)
{
    switch (code)
    {
    case 10004:
        return "Interrupted";
    case 10013:
        return "Access denied";
    case 10048:
        return "Address already in use";
    case 10049:
        return "Cannot assign requested address";
    case 10050:
        return "Network subsystem is down";
    case 10051:
        return "Network is unreachable";
    case 10053:
        return "Software caused connection abort";
    case 10054:
        return "Connection reset by peer";
    case 10056:
        return "Socket is already connected";
    case 10057:
        return "The socket is not connected";
    case 10058:
        return "The socket has been shut down";
    case 10060:
        return "Connection timed out";
    case 10061:
        return "Connection refused";
    case 10065:
        return "No route to host";
    case 11001:
        return "No such host is known";
    default:
        return "An error occurred on a socket";
    }
}

[[noreturn]] void ThrowSocketError(std::int32_t code)
{
    Quenix::Throw<SocketException>(code);
}

// A read or write error raised as the stream does it: IOException around the socket's error.
[[noreturn]] void ThrowStreamError(const char* what, std::int32_t code)
{
    Quenix::Ref<SocketException> inner = Quenix::New<SocketException>(code);
    Quenix::Throw<System::IO::IOException>(
        Quenix::String::Concat(Quenix::StringFromUtf8(what), inner->get_Message()), inner);
}

// Waits until the socket is ready for `events`; false when the time-out (ms, -1 for ever) passed.
bool WaitFor(int socket, short events, std::int32_t timeout)
{
    pollfd entry{socket, events, 0};
    for (;;)
    {
        const int ready = ::poll(&entry, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready != 0;
    }
}
} // namespace

SocketException::SocketException(std::int32_t errorCode)
    : System::SystemException(Quenix::StringFromUtf8(TextForCode(errorCode))),
      m_ErrorCode(errorCode)
{
}

SocketException::SocketException(std::int32_t errorCode, const Quenix::String& message)
    : System::SystemException(message), m_ErrorCode(errorCode)
{
}

std::int32_t SocketException::CodeForErrno(int error)
{
    switch (error)
    {
    case EINTR:
        return 10004;
    case EACCES:
    case EPERM:
        return 10013;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
    case EAGAIN:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return 10065;
    default:
        return -2147467259; // E_FAIL: no Winsock equivalent.
    }
}

Quenix::String SocketException::DefaultMessage()
{
    return Quenix::StringFromUtf8(TextForCode(m_ErrorCode));
}

NetworkStream::NetworkStream(int socket) : m_Socket(socket) {}

std::int32_t NetworkStream::Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                                 std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (count == 0)
        return 0;
    if (!WaitFor(m_Socket, POLLIN, m_ReadTimeout))
        ThrowStreamError("Unable to read data from the transport connection: ", kTimedOut);
    for (;;)
    {
        const ssize_t read = ::recv(m_Socket, buffer.Data() + offset, std::size_t(count), 0);
        if (read >= 0)
            return std::int32_t(read);
        if (errno != EINTR)
            ThrowStreamError("Unable to read data from the transport connection: ",
                             SocketException::CodeForErrno(errno));
    }
}

void NetworkStream::Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                          std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    const std::uint8_t* bytes = buffer.Data() + offset;
    std::size_t left = std::size_t(count);
    while (left > 0)
    {
        if (!WaitFor(m_Socket, POLLOUT, m_WriteTimeout))
            ThrowStreamError("Unable to write data to the transport connection: ", kTimedOut);
        const ssize_t written = ::send(m_Socket, bytes, left, MSG_NOSIGNAL);
        if (written < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (written < 0)
            ThrowStreamError("Unable to write data to the transport connection: ",
                             SocketException::CodeForErrno(errno));
        bytes += written;
        left -= std::size_t(written);
    }
}

bool NetworkStream::get_DataAvailable()
{
    ThrowIfDisposed();
    int waiting = 0;
    return ::ioctl(m_Socket, FIONREAD, &waiting) == 0 && waiting > 0;
}

void NetworkStream::set_ReadTimeout(std::int32_t milliseconds)
{
    if (milliseconds == 0 || milliseconds < -1)
        Quenix::Throw<ArgumentOutOfRangeException>(
            "value"_qs,
            "Timeout can be only be set to 'System.Threading.Timeout.Infinite' or a value > 0."_qs);
    m_ReadTimeout = milliseconds;
}

void NetworkStream::set_WriteTimeout(std::int32_t milliseconds)
{
    if (milliseconds == 0 || milliseconds < -1)
        Quenix::Throw<ArgumentOutOfRangeException>(
            "value"_qs,
            "Timeout can be only be set to 'System.Threading.Timeout.Infinite' or a value > 0."_qs);
    m_WriteTimeout = milliseconds;
}

const Quenix::ClassInfo& NetworkStream::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&NetworkStream::get_DataAvailable>("get_DataAvailable"),
        DescribeMethod<&NetworkStream::get_ReadTimeout>("get_ReadTimeout"),
        DescribeMethod<&NetworkStream::set_ReadTimeout>("set_ReadTimeout"),
        DescribeMethod<&NetworkStream::get_WriteTimeout>("get_WriteTimeout"),
        DescribeMethod<&NetworkStream::set_WriteTimeout>("set_WriteTimeout"),
    };
    static const ClassInfo info =
        DescribeClass<NetworkStream>("System.Net.Sockets", "NetworkStream", methods);
    return info;
}

TcpClient::TcpClient(const Quenix::String& hostname, std::int32_t port)
{
    Connect(hostname, port);
}

TcpClient::~TcpClient()
{
    if (m_Socket >= 0)
        ::close(m_Socket);
}

void TcpClient::ThrowIfClosed() const
{
    if (m_Closed)
        Quenix::Throw<ObjectDisposedException>("Cannot access a disposed object."_qs);
}

void TcpClient::CheckConnect(bool missingTarget, const Quenix::String& target, std::int32_t port) const
{
    ThrowIfClosed();
    if (missingTarget)
        Quenix::Throw<ArgumentNullException>(target);
    if (port < 0 || port > 65535)
        Quenix::Throw<ArgumentOutOfRangeException>("port"_qs);
    if (m_Connected)
        ThrowSocketError(10056);
}

void TcpClient::Connect(const Quenix::String& hostname, std::int32_t port)
{
    CheckConnect(hostname.IsNull(), "hostname"_qs, port);
    ConnectToAddresses(System::Net::Dns::GetHostAddresses(hostname), port);
}

void TcpClient::Connect(const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses, std::int32_t port)
{
    CheckConnect(addresses.IsNull(), "addresses"_qs, port);
    ConnectToAddresses(addresses, port);
}

namespace
{
struct SocketTarget
{
    sockaddr_storage address;
    socklen_t length;
};

// The socket addresses of the list at the port; a null entry raises ArgumentNullException.
std::vector<SocketTarget> TargetsOf(const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses,
                                    std::int32_t port)
{
    std::vector<SocketTarget> targets;
    for (const Quenix::Ref<System::Net::IPAddress>& entry : addresses)
    {
        if (entry.Get() == nullptr)
            Quenix::Throw<ArgumentNullException>("addresses"_qs);
        SocketTarget& target = targets.emplace_back();
        target.length = entry->SocketAddress(static_cast<std::uint16_t>(port), target.address);
    }
    return targets;
}

// Tries the targets in order: the socket of the first that accepts, else -1 with the platform's
// number for the last failure. Touches no script object (pool threads call it).
int ConnectFirst(const std::vector<SocketTarget>& targets, std::int32_t& errorCode)
{
    int lastError = ECONNREFUSED;
    for (const SocketTarget& target : targets)
    {
        const int socket = ::socket(target.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (socket < 0)
        {
            lastError = errno;
            continue;
        }
        int result;
        do
            result = ::connect(socket, reinterpret_cast<const sockaddr*>(&target.address), target.length);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            return socket;
        lastError = errno;
        ::close(socket);
    }
    errorCode = SocketException::CodeForErrno(lastError);
    return -1;
}
} // namespace

void TcpClient::ConnectToAddresses(const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses, std::int32_t port)
{
    std::int32_t errorCode = 0;
    const int socket = ConnectFirst(TargetsOf(addresses, port), errorCode);
    if (socket < 0)
        ThrowSocketError(errorCode);
    m_Socket = socket;
    m_Connected = true;
}

// What the pool thread's connect leaves for EndConnect.
struct ConnectOutcome
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // The result went before the connect ended: the pool thread closes what it made.
    bool abandoned = false;
    int socket = -1;
    std::int32_t errorCode = 0;
};

Quenix::Ref<ConnectAsyncResult> TcpClient::BeginConnect(
    const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses, std::int32_t port,
    const Quenix::AsyncCallback& requestCallback, const Quenix::Ref<Quenix::Object>& state)
{
    CheckConnect(addresses.IsNull(), "addresses"_qs, port);
    Quenix::Ref<ConnectAsyncResult> result = Quenix::New<ConnectAsyncResult>();
    result->m_AsyncState = state;
    result->m_Outcome = std::make_shared<ConnectOutcome>();
    std::shared_ptr<ConnectOutcome> outcome = result->m_Outcome;
    Quenix::QueuePoolWork(
        [outcome, targets = TargetsOf(addresses, port)] {
            std::int32_t errorCode = 0;
            const int socket = ConnectFirst(targets, errorCode);
            std::lock_guard<std::mutex> lock(outcome->mutex);
            if (outcome->abandoned && socket >= 0)
                ::close(socket);
            outcome->socket = outcome->abandoned ? -1 : socket;
            outcome->errorCode = errorCode;
            outcome->done = true;
            outcome->ended.notify_all();
        },
        [requestCallback, result] {
            if (requestCallback)
                requestCallback(Quenix::Ref<Quenix::Object>(result));
        });
    return result;
}

void TcpClient::EndConnect(const Quenix::Ref<ConnectAsyncResult>& asyncResult)
{
    if (asyncResult.Get() == nullptr)
        Quenix::Throw<ArgumentNullException>("asyncResult"_qs);
    if (asyncResult->m_Ended)
        Quenix::Throw<InvalidOperationException>("EndConnect was called twice for one connect"_qs);
    asyncResult->m_Ended = true;
    ConnectOutcome& outcome = *asyncResult->m_Outcome;
    std::unique_lock<std::mutex> lock(outcome.mutex);
    outcome.ended.wait(lock, [&outcome] { return outcome.done; });
    const int socket = std::exchange(outcome.socket, -1);
    lock.unlock();
    if (m_Closed)
    {
        if (socket >= 0)
            ::close(socket);
        ThrowIfClosed();
    }
    if (socket < 0)
        ThrowSocketError(outcome.errorCode);
    m_Socket = socket;
    m_Connected = true;
}

bool ConnectAsyncResult::get_IsCompleted() const
{
    std::lock_guard<std::mutex> lock(m_Outcome->mutex);
    return m_Outcome->done;
}

ConnectAsyncResult::~ConnectAsyncResult()
{
    // A connect nobody ended leaves its socket here, or closes it itself when it ends later.
    if (m_Outcome == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Outcome->mutex);
    if (m_Outcome->done && m_Outcome->socket >= 0)
        ::close(std::exchange(m_Outcome->socket, -1));
    m_Outcome->abandoned = true;
}

const Quenix::ClassInfo& ConnectAsyncResult::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&ConnectAsyncResult::get_AsyncState>("get_AsyncState"),
        DescribeMethod<&ConnectAsyncResult::get_IsCompleted>("get_IsCompleted"),
    };
    static const ClassInfo info = DescribeClass<ConnectAsyncResult>("System.Net.Sockets", "ConnectAsyncResult", methods);
    return info;
}

std::int32_t TcpClient::get_Available()
{
    ThrowIfClosed();
    if (m_Socket < 0)
        return 0;
    int waiting = 0;
    if (::ioctl(m_Socket, FIONREAD, &waiting) != 0)
        ThrowSocketError(SocketException::CodeForErrno(errno));
    return waiting;
}

Quenix::Ref<NetworkStream> TcpClient::GetStream()
{
    ThrowIfClosed();
    if (!m_Connected)
        Quenix::Throw<InvalidOperationException>(
            "The operation is not allowed on non-connected sockets."_qs);
    if (!m_Stream)
    {
        m_Stream = Quenix::New<NetworkStream>(m_Socket);
        if (m_ReceiveTimeout > 0)
            m_Stream->set_ReadTimeout(m_ReceiveTimeout);
        if (m_SendTimeout > 0)
            m_Stream->set_WriteTimeout(m_SendTimeout);
    }
    return m_Stream;
}

bool TcpClient::get_NoDelay()
{
    ThrowIfClosed();
    int value = 0;
    socklen_t length = sizeof(value);
    return m_Socket >= 0 &&
           ::getsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &value, &length) == 0 && value != 0;
}

void TcpClient::set_NoDelay(bool value)
{
    ThrowIfClosed();
    if (m_Socket < 0)
        return;
    const int flag = value ? 1 : 0;
    ::setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof(flag));
}

void TcpClient::set_ReceiveTimeout(std::int32_t milliseconds)
{
    ThrowIfClosed();
    if (milliseconds < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs);
    m_ReceiveTimeout = milliseconds;
    if (m_Stream)
        m_Stream->set_ReadTimeout(milliseconds == 0 ? -1 : milliseconds);
}

void TcpClient::set_SendTimeout(std::int32_t milliseconds)
{
    ThrowIfClosed();
    if (milliseconds < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs);
    m_SendTimeout = milliseconds;
    if (m_Stream)
        m_Stream->set_WriteTimeout(milliseconds == 0 ? -1 : milliseconds);
}

void TcpClient::Close()
{
    if (m_Closed)
        return;
    m_Closed = true;
    if (m_Stream)
        m_Stream->Dispose();
    if (m_Socket >= 0)
        ::close(m_Socket);
    m_Socket = -1;
    m_Connected = false;
}

const Quenix::ClassInfo& TcpClient::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<void (TcpClient::*)(const Quenix::String&, std::int32_t)>(&TcpClient::Connect)>(
            "Connect"),
        DescribeMethod<&TcpClient::get_Connected>("get_Connected"),
        DescribeMethod<&TcpClient::get_Available>("get_Available"),
        DescribeMethod<&TcpClient::GetStream>("GetStream"),
        DescribeMethod<&TcpClient::get_NoDelay>("get_NoDelay"),
        DescribeMethod<&TcpClient::set_NoDelay>("set_NoDelay"),
        DescribeMethod<&TcpClient::get_ReceiveTimeout>("get_ReceiveTimeout"),
        DescribeMethod<&TcpClient::set_ReceiveTimeout>("set_ReceiveTimeout"),
        DescribeMethod<&TcpClient::get_SendTimeout>("get_SendTimeout"),
        DescribeMethod<&TcpClient::set_SendTimeout>("set_SendTimeout"),
        DescribeMethod<&TcpClient::Close>("Close"),
    };
    static const ClassInfo info =
        DescribeClass<TcpClient>("System.Net.Sockets", "TcpClient", methods);
    return info;
}

const Quenix::ClassInfo& SocketException::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&SocketException::get_ErrorCode>("get_ErrorCode"),
    };
    static const ClassInfo info =
        DescribeClass<SocketException>("System.Net.Sockets", "SocketException", methods);
    return info;
}
} // namespace System::Net::Sockets
