// A remote call round trip between two multiplayer peers in one process over loopback: the
// client calls "Ping" (an int and a string) on the server's view, whose script answers with
// "Pong" to the sender; both peers are pumped on one thread, server first, until the answer
// runs. The baseline is a raw UDP echo round trip of the same-sized datagram between two loopback
// sockets, pumped on one thread as well. Target: at most 1.5x the raw echo.
//
// After the runs the number of answers each side saw is checked against its requests.

#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "Runtime/Web/Multiplayer/NetworkRpc.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr auto kRoundTripLimit = std::chrono::seconds(5);

// A peer with one scene view (ID 1, no state synchronisation) whose script takes (int, string).
struct CallPeer
{
    NetworkManager manager;
    int lastValue = -1;
    int lastSender = -1;
    long received = 0;

    explicit CallPeer(const char* callName)
    {
        manager.RegisterCallName("Ping");
        manager.RegisterCallName("Pong");
        NetworkViewEntry view;
        view.viewID = NetworkViewID::Scene(1, 0);
        view.stateSynchronization = kStateSyncOff;
        view.invoke = [this, callName](const std::string& name, NetBitStream& arguments,
                                       const RpcMessageInfo& info) {
            std::vector<RpcArgument> decoded;
            if (name != callName || !DecodeRpcArguments(arguments, {kRpcInt, kRpcString}, info, decoded))
                return false;
            lastValue = decoded[0].integer;
            lastSender = info.sender;
            ++received;
            return true;
        };
        manager.AddView(view);
    }
};

NetBitStream Arguments(int value)
{
    NetBitStream stream;
    stream.WriteInt32(value);
    WriteRpcString(stream, "pitch");
    return stream;
}

RpcHeader Header(uint32_t mode, int target = -1)
{
    RpcHeader header;
    header.viewID = NetworkViewID::Scene(1, 0);
    header.mode = mode;
    header.targetPlayer = target;
    return header;
}

std::unique_ptr<CallPeer> g_Server, g_Client;
long g_Requests = 0, g_ServerAnswers = 0;
bool g_Connected = false;

void Pump()
{
    g_Server->manager.UpdateNetworking();
    g_Client->manager.UpdateNetworking();
}

bool Connect()
{
    g_Server = std::make_unique<CallPeer>("Ping");
    g_Client = std::make_unique<CallPeer>("Pong");
    if (!g_Server->manager.InitializeServer(0, 4) ||
        g_Client->manager.ConnectTo("127.0.0.1", g_Server->manager.Peer().LocalAddress().port, "") != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kRoundTripLimit;
    while (g_Client->manager.Role() != kNetworkRoleClient && std::chrono::steady_clock::now() < deadline)
        Pump();
    return g_Client->manager.Role() == kNetworkRoleClient;
}

void BM_RpcRoundTrip(benchmark::State& state)
{
    if (!g_Connected)
    {
        state.SkipWithError("the client did not connect");
        return;
    }
    int value = 0;
    for (auto _ : state)
    {
        ++value;
        ++g_Requests;
        const long answered = g_Client->received;
        const long asked = g_Server->received;
        g_Client->manager.SendCall("Ping", Header(kRpcServer), Arguments(value));
        const auto deadline = std::chrono::steady_clock::now() + kRoundTripLimit;
        bool answeredServer = false;
        // One frame runs the server, whose script answers at once, then the client: the same
        // order as the echo below, which answers and reads back within one turn of its loop.
        while (g_Client->received == answered && std::chrono::steady_clock::now() < deadline)
        {
            g_Server->manager.UpdateNetworking();
            if (!answeredServer && g_Server->received != asked)
            {
                answeredServer = true;
                ++g_ServerAnswers;
                g_Server->manager.SendCall("Pong", Header(kRpcPlayer, g_Server->lastSender),
                                           Arguments(g_Server->lastValue));
            }
            g_Client->manager.UpdateNetworking();
        }
        if (g_Client->received == answered || g_Client->lastValue != value)
        {
            state.SkipWithError("the answer did not come back with the request's value");
            return;
        }
    }
}
BENCHMARK(BM_RpcRoundTrip)->UseRealTime();

int g_EchoServer = -1, g_EchoClient = -1;
sockaddr_in g_ServerAddress{}, g_ClientAddress{};
std::size_t g_DatagramSize = 0;
long g_Echoes = 0;

bool OpenLoopbackSocket(int& fd, sockaddr_in& address)
{
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
           ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
}

void BM_RawUdpEchoRoundTrip(benchmark::State& state)
{
    std::vector<unsigned char> datagram(g_DatagramSize, 0x5a), received(2048);
    for (auto _ : state)
    {
        ::sendto(g_EchoClient, datagram.data(), datagram.size(), 0,
                 reinterpret_cast<const sockaddr*>(&g_ServerAddress), sizeof(g_ServerAddress));
        // The echo side and the asking side are pumped in turn, as the peers are.
        bool echoed = false;
        for (;;)
        {
            if (!echoed)
            {
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                const ssize_t got = ::recvfrom(g_EchoServer, received.data(), received.size(), 0,
                                               reinterpret_cast<sockaddr*>(&from), &length);
                if (got > 0)
                {
                    ::sendto(g_EchoServer, received.data(), std::size_t(got), 0,
                             reinterpret_cast<const sockaddr*>(&from), length);
                    echoed = true;
                }
            }
            if (::recv(g_EchoClient, received.data(), received.size(), 0) > 0)
                break;
        }
        ++g_Echoes;
    }
}
BENCHMARK(BM_RawUdpEchoRoundTrip)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    g_Connected = Connect();
    // The raw datagram is as long as the call record of the name, time stamp and arguments.
    KitCall call;
    call.name = "Ping";
    call.payload = Arguments(1).Bytes();
    call.payloadBits = static_cast<uint32_t>(call.payload.size() * 8);
    NetBitStream record;
    call.Write(record);
    g_DatagramSize = record.Bytes().size();
    if (!OpenLoopbackSocket(g_EchoServer, g_ServerAddress) || !OpenLoopbackSocket(g_EchoClient, g_ClientAddress))
    {
        std::printf("loopback sockets could not be opened\n");
        return 1;
    }

    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 7;
    const bool ran = RunBenchmarksWithRatios(argc, argv, reporter, options);
    if (ran)
    {
        reporter.CheckResult("the peers connected", g_Connected);
        reporter.CheckResult("every request was answered once by the server", g_ServerAnswers == g_Requests);
        reporter.CheckAtMost("RPC round trip: ratio_vs_raw_udp_echo (peers / raw echo)",
                             reporter.Ratio("BM_RpcRoundTrip", "BM_RawUdpEchoRoundTrip"), 1.5);
    }
    ::close(g_EchoServer);
    ::close(g_EchoClient);
    g_Client.reset();
    g_Server.reset();
    return ran ? reporter.ExitCode() : 1;
}
