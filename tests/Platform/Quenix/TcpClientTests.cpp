#include "Platform/Quenix/Dns.h"
#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/PoolThreads.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/TcpClient.h"
#include "Platform/Quenix/Thrown.h"
#include "tests/Platform/Quenix/ByteArrays.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace System;
using namespace System::IO;
using namespace System::Net::Sockets;
using namespace Quenix::Literals;

namespace
{
// A listening socket on a free loopback port.
struct Listener
{
    Listener()
    {
        socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(socket, 4);
        socklen_t length = sizeof(address);
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket); }
    int Accept() const { return ::accept(socket, nullptr, nullptr); }

    int socket = -1;
    int port = 0;
};

std::int32_t CodeOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Quenix::Thrown<SocketException>& thrown)
    {
        return thrown.Object()->get_ErrorCode();
    }
    return 0;
}
} // namespace

TEST(TcpClientTest, AConnectionCarriesBytesBothWaysAndSeesTheOtherEndClose)
{
    Listener listener;
    auto client = Quenix::New<TcpClient>("127.0.0.1"_qs, listener.port);
    const int server = listener.Accept();
    ASSERT_GE(server, 0);
    EXPECT_TRUE(client->get_Connected());
    client->set_NoDelay(true);
    EXPECT_TRUE(client->get_NoDelay());
    Quenix::Ref<NetworkStream> stream = client->GetStream();
    EXPECT_EQ(client->GetStream().Get(), stream.Get());
    EXPECT_FALSE(stream->get_CanSeek());

    stream->Write(Bytes({'p', 'i', 't', 'c', 'h'}), 0, 5);
    char received[5] = {};
    ASSERT_EQ(::recv(server, received, 5, MSG_WAITALL), 5);
    EXPECT_EQ(std::string(received, 5), "pitch");

    ASSERT_EQ(::send(server, "strike", 6, 0), 6);
    while (client->get_Available() < 6)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(stream->get_DataAvailable());
    auto into = Quenix::Array<std::uint8_t>::New(8);
    EXPECT_EQ(stream->Read(into, 1, 7), 6);
    EXPECT_EQ(std::string(into.begin() + 1, into.begin() + 7), "strike");

    ::close(server);
    EXPECT_EQ(stream->Read(into, 0, 8), 0) << "the other end closed";
    client->Close();
    EXPECT_FALSE(client->get_Connected());
    EXPECT_THROW(stream->ReadByte(), Quenix::Thrown<ObjectDisposedException>);
    EXPECT_THROW(client->GetStream(), Quenix::Thrown<ObjectDisposedException>);
}

TEST(TcpClientTest, AReadWaitsAtMostItsTimeOut)
{
    Listener listener;
    auto client = Quenix::New<TcpClient>();
    client->set_ReceiveTimeout(100);
    client->Connect("localhost"_qs, listener.port);
    const int server = listener.Accept();
    Quenix::Ref<NetworkStream> stream = client->GetStream();
    EXPECT_EQ(stream->get_ReadTimeout(), 100);
    const auto start = std::chrono::steady_clock::now();
    try
    {
        stream->ReadByte();
        ADD_FAILURE() << "the read did not time out";
    }
    catch (const Quenix::Thrown<IOException>& thrown)
    {
        auto* inner = dynamic_cast<SocketException*>(thrown.Object()->get_InnerException().Get());
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->get_ErrorCode(), 10060);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_THROW(stream->set_ReadTimeout(0), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_EQ(CodeOf([&] { client->Connect("127.0.0.1"_qs, listener.port); }), 10056);
    ::close(server);
}

TEST(TcpClientTest, FailedConnectionsAndBadArgumentsRaise)
{
    int port = 0;
    {
        Listener closed;
        port = closed.port;
    }
    EXPECT_EQ(CodeOf([&] { Quenix::New<TcpClient>("127.0.0.1"_qs, port); }), 10061);
    EXPECT_EQ(CodeOf([] { Quenix::New<TcpClient>("no-such-host.invalid"_qs, 80); }), 11001);
    EXPECT_THROW(Quenix::New<TcpClient>(nullptr, 80), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Quenix::New<TcpClient>("127.0.0.1"_qs, 65536),
                 Quenix::Thrown<ArgumentOutOfRangeException>);
    auto client = Quenix::New<TcpClient>();
    EXPECT_THROW(client->GetStream(), Quenix::Thrown<InvalidOperationException>);
    EXPECT_EQ(client->get_Available(), 0);
    client->Close();
    EXPECT_THROW(client->Connect("127.0.0.1"_qs, 1), Quenix::Thrown<ObjectDisposedException>);
}

using System::Net::Dns;
using System::Net::IPAddress;
using System::Net::Sockets::AddressFamily;

// Address texts resolve to themselves and the loopback name to the loopback address; what
// cannot be a host name is refused before any look-up.
TEST(DnsTest, HostNamesAndAddressTextsResolveToTheirAddresses)
{
    const struct
    {
        const char* host;
        const char* address;
        AddressFamily family;
        int bytes;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", AddressFamily::InterNetwork, 4},
        {"::1", "::1", AddressFamily::InterNetworkV6, 16},
        {"localhost", "127.0.0.1", AddressFamily::InterNetwork, 4},
    };
    for (const auto& c : cases)
    {
        const Quenix::Array<Quenix::Ref<IPAddress>> addresses = Dns::GetHostAddresses(Quenix::StringFromUtf8(c.host));
        bool found = false;
        for (const Quenix::Ref<IPAddress>& address : addresses)
            if (Quenix::ToUtf8(address->ToString()) == c.address)
            {
                found = true;
                EXPECT_EQ(address->get_AddressFamily(), c.family) << c.host;
                EXPECT_EQ(address->GetAddressBytes().Length(), c.bytes) << c.host;
            }
        EXPECT_TRUE(found) << c.host;
    }
    EXPECT_EQ(Dns::GetHostAddresses("127.0.0.1"_qs).Length(), 1) << "no repeats";
    EXPECT_THROW(Dns::GetHostAddresses(nullptr), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Dns::GetHostAddresses(Quenix::StringFromUtf8(std::string(256, 'a'))),
                 Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_EQ(CodeOf([] { Dns::GetHostAddresses(""_qs); }), 11001);
}

// A connect to an address list goes through the first address that accepts.
TEST(TcpClientTest, AnAddressListConnectsThroughTheFirstThatAccepts)
{
    Listener listener;
    int closedPort = 0;
    {
        Listener closed;
        closedPort = closed.port;
    }
    auto refused = Quenix::New<IPAddress>(Bytes({127, 0, 0, 2}));
    auto loopback = Quenix::New<IPAddress>(Bytes({127, 0, 0, 1}));
    auto client = Quenix::New<TcpClient>();
    client->Connect(Quenix::Array<Quenix::Ref<IPAddress>>::Of({refused, loopback}), listener.port);
    EXPECT_TRUE(client->get_Connected());
    EXPECT_GE(listener.Accept(), 0);
    auto other = Quenix::New<TcpClient>();
    EXPECT_EQ(CodeOf([&] { other->Connect(Quenix::Array<Quenix::Ref<IPAddress>>::Of({loopback}), closedPort); }),
              10061);
    EXPECT_THROW(other->Connect(Quenix::Array<Quenix::Ref<IPAddress>>(nullptr), 80),
                 Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Quenix::New<IPAddress>(Bytes({1, 2, 3})), Quenix::Thrown<ArgumentException>);
}

namespace
{
// Runs the main thread's completion point until the pool is idle, within a bound.
void CompleteThePoolWork()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Quenix::PendingPoolWork() > 0 && std::chrono::steady_clock::now() < deadline)
        Quenix::DrainPoolWork();
}
} // namespace

// The connect and its callback run on a pool thread, the callback only at the main thread's
// completion point; EndConnect there connects the client or raises the connect's failure.
TEST(TcpClientTest, AnAsynchronousConnectCompletesOnAPoolThread)
{
    Listener listener;
    int closedPort = 0;
    {
        Listener closed;
        closedPort = closed.port;
    }
    const auto loopback = Quenix::Array<Quenix::Ref<IPAddress>>::Of({Quenix::New<IPAddress>(Bytes({127, 0, 0, 1}))});
    struct Seen
    {
        std::thread::id thread;
        bool connected = false;
        std::int32_t error = 0;
        Quenix::Ref<Quenix::Object> state;
    };
    auto connectWith = [](const Quenix::Ref<TcpClient>& client, Seen& seen) {
        return Quenix::AsyncCallback::From([client, &seen](Quenix::Ref<Quenix::Object> result) {
            seen.thread = std::this_thread::get_id();
            const Quenix::Ref<ConnectAsyncResult> connect = Quenix::Cast<ConnectAsyncResult>(result);
            seen.state = connect->get_AsyncState();
            seen.error = CodeOf([&] { client->EndConnect(connect); });
            seen.connected = client->get_Connected();
        });
    };
    auto client = Quenix::New<TcpClient>();
    auto refused = Quenix::New<TcpClient>();
    Seen good, bad;
    const Quenix::Ref<Quenix::Object> state = Quenix::Box(1);
    Quenix::Ref<ConnectAsyncResult> result = client->BeginConnect(loopback, listener.port, connectWith(client, good), state);
    refused->BeginConnect(loopback, closedPort, connectWith(refused, bad), nullptr);
    EXPECT_FALSE(client->get_Connected()) << "nothing is connected before the completion point";
    CompleteThePoolWork();
    EXPECT_NE(good.thread, std::thread::id());
    EXPECT_NE(good.thread, std::this_thread::get_id());
    EXPECT_TRUE(good.connected);
    EXPECT_EQ(good.error, 0);
    EXPECT_EQ(good.state.Get(), state.Get());
    EXPECT_TRUE(result->get_IsCompleted());
    EXPECT_GE(listener.Accept(), 0);
    EXPECT_EQ(bad.error, 10061);
    EXPECT_FALSE(bad.connected);
    EXPECT_THROW(client->EndConnect(result), Quenix::Thrown<InvalidOperationException>);
    EXPECT_THROW(client->EndConnect(nullptr), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(client->BeginConnect(nullptr, 80, Quenix::AsyncCallback(), nullptr),
                 Quenix::Thrown<ArgumentNullException>);
}

// Without a callback the caller ends the connect itself, waiting for it.
TEST(TcpClientTest, EndConnectWaitsForAConnectWithoutCallback)
{
    Listener listener;
    auto client = Quenix::New<TcpClient>();
    const auto loopback = Quenix::Array<Quenix::Ref<IPAddress>>::Of({Quenix::New<IPAddress>(Bytes({127, 0, 0, 1}))});
    Quenix::Ref<ConnectAsyncResult> result = client->BeginConnect(loopback, listener.port, Quenix::AsyncCallback(), nullptr);
    client->EndConnect(result);
    EXPECT_TRUE(client->get_Connected());
    CompleteThePoolWork();
    EXPECT_EQ(Quenix::PendingPoolWork(), 0);
}
