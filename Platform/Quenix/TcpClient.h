#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/AsyncDelegate.h"
#include "Platform/Quenix/Stream.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <memory>

namespace System::Net
{
class IPAddress;
}

namespace System::Net::Sockets
{
// System.Net.Sockets.SocketException: a failed socket call, with the platform's Winsock-style
// error number (10061 refused, 10060 timed out, 11001 host not found, ...).
class SocketException : public System::SystemException
{
    QUENIX_CLASS(SocketException, System::SystemException);

public:
    SocketException() = default;
    explicit SocketException(std::int32_t errorCode);
    SocketException(std::int32_t errorCode, const Quenix::String& message);
    std::int32_t get_ErrorCode() const { return m_ErrorCode; }
    std::int32_t get_SocketErrorCode() const { return m_ErrorCode; }

    // The platform's number for an errno value.
    static std::int32_t CodeForErrno(int error);

protected:
    Quenix::String DefaultMessage() override;

private:
    std::int32_t m_ErrorCode = 10004;
};

class TcpClient;
struct ConnectOutcome;

// The IAsyncResult of TcpClient.BeginConnect: its state, and whether the connect has ended.
class ConnectAsyncResult final : public Quenix::Object
{
    QUENIX_CLASS(ConnectAsyncResult, Quenix::Object);

public:
    ConnectAsyncResult() = default;
    ~ConnectAsyncResult() override;
    Quenix::Ref<Quenix::Object> get_AsyncState() const { return m_AsyncState; }
    bool get_IsCompleted() const;
    bool get_CompletedSynchronously() const { return false; }

    Quenix::Ref<Quenix::Object> m_AsyncState;
    std::shared_ptr<ConnectOutcome> m_Outcome;
    bool m_Ended = false;
};

// System.Net.Sockets.NetworkStream: the byte stream of a connected TCP client. Reads and writes
// wait at most their time-outs (milliseconds, -1 for ever); a time-out or a broken connection
// raises IOException whose inner exception is the SocketException. It cannot seek. A read that
// returns 0 means the other end closed the connection.
class NetworkStream final : public System::IO::Stream
{
    QUENIX_CLASS(NetworkStream, System::IO::Stream);

public:
    explicit NetworkStream(int socket);

    bool get_CanRead() const override { return !IsDisposed(); }
    bool get_CanWrite() const override { return !IsDisposed(); }
    bool get_CanSeek() const override { return false; }
    std::int32_t Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                      std::int32_t count) override;
    void Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
               std::int32_t count) override;
    // Whether bytes are waiting to be read.
    bool get_DataAvailable();
    std::int32_t get_ReadTimeout() const { return m_ReadTimeout; }
    // 0 or less than -1 raises ArgumentOutOfRangeException.
    void set_ReadTimeout(std::int32_t milliseconds);
    std::int32_t get_WriteTimeout() const { return m_WriteTimeout; }
    void set_WriteTimeout(std::int32_t milliseconds);

protected:
    // The socket belongs to the client; the stream only stops using it.
    void DisposeResources() override { m_Socket = -1; }

private:
    int m_Socket;
    std::int32_t m_ReadTimeout = -1;
    std::int32_t m_WriteTimeout = -1;
};

// System.Net.Sockets.TcpClient: a TCP connection made by host name (or address text) and port,
// trying each address the name resolves to.
class TcpClient final : public Quenix::Object
{
    QUENIX_CLASS(TcpClient, Quenix::Object);

public:
    TcpClient() = default;
    // Connects at once (see Connect).
    TcpClient(const Quenix::String& hostname, std::int32_t port);
    ~TcpClient() override;

    // A null host raises ArgumentNullException, a port outside 0-65535 ArgumentOutOfRangeException,
    // a name that does not resolve or a connection that fails SocketException, a second connect
    // InvalidOperationException (SocketException when already connected), a closed client
    // ObjectDisposedException.
    void Connect(const Quenix::String& hostname, std::int32_t port);
    // Connects through the first of the addresses that accepts; a null list or entry raises
    // ArgumentNullException; otherwise as above.
    void Connect(const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses, std::int32_t port);
    // Connects to the first of the addresses that accepts on a pool thread, the caller going
    // on at once; the callback then runs on that pool thread (at the main thread's next
    // completion point, Quenix::RunPoolCompletions) with the result, which EndConnect takes.
    // Refusals as Connect's, at once.
    Quenix::Ref<ConnectAsyncResult> BeginConnect(const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses,
                                                 std::int32_t port, const Quenix::AsyncCallback& requestCallback,
                                                 const Quenix::Ref<Quenix::Object>& state);
    // Waits for the connect's end; its failure raises SocketException, a null result
    // ArgumentNullException, a second call InvalidOperationException.
    void EndConnect(const Quenix::Ref<ConnectAsyncResult>& asyncResult);
    bool get_Connected() const { return m_Socket >= 0 && m_Connected; }
    // The bytes waiting to be read.
    std::int32_t get_Available();
    // The connection's stream, the same one each time; InvalidOperationException before connecting.
    Quenix::Ref<NetworkStream> GetStream();
    bool get_NoDelay();
    void set_NoDelay(bool value);
    // Milliseconds; 0 for ever (the stream's time-outs follow them).
    std::int32_t get_ReceiveTimeout() const { return m_ReceiveTimeout; }
    void set_ReceiveTimeout(std::int32_t milliseconds);
    std::int32_t get_SendTimeout() const { return m_SendTimeout; }
    void set_SendTimeout(std::int32_t milliseconds);
    void Close();
    void Dispose() { Close(); }

private:
    void ThrowIfClosed() const;
    // The refusals of a connect: closed, no target, a bad port, already connected.
    void CheckConnect(bool missingTarget, const Quenix::String& target, std::int32_t port) const;
    void ConnectToAddresses(const Quenix::Array<Quenix::Ref<System::Net::IPAddress>>& addresses, std::int32_t port);

    int m_Socket = -1;
    bool m_Connected = false;
    bool m_Closed = false;
    std::int32_t m_ReceiveTimeout = 0;
    std::int32_t m_SendTimeout = 0;
    Quenix::Ref<NetworkStream> m_Stream;
};
} // namespace System::Net::Sockets
