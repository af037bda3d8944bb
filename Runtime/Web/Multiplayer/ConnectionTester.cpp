#include "Runtime/Web/Multiplayer/ConnectionTester.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

ConnectionTester::ConnectionTester(const NetAddress& tester, Kind kind, uint16_t gamePort,
                                   std::function<double()> clock)
    : m_TesterAddress(tester), m_TestKind(kind), m_GamePort(gamePort), m_Clock(std::move(clock))
{
    m_StartTime = Now();
    if (!m_Peer.Startup(0, 0) ||
        !m_Peer.Connect(NetHostString(tester).c_str(), tester.port, std::string()))
        End(kTestError);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer.Shutdown(0);
}

double ConnectionTester::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int ConnectionTester::StatusForNatType(int natType)
{
    switch (natType)
    {
    case 0:
        return kTestPublicPortOpen;
    case 1:
        return kTestFullConeNat;
    case 2:
        return kTestAddressRestrictedNat;
    case 3:
        return kTestPortRestrictedNat;
    case 4:
        return kTestSymmetricNat;
    default:
        return kTestError;
    }
}

void ConnectionTester::End(int status)
{
    m_Status = status;
    m_TestKind = kNoTest;
    m_Peer.Shutdown(200);
}

void ConnectionTester::PortReached()
{
    End(kTestPublicPortOpen);
}

void ConnectionTester::StartTest()
{
    NetBitStream request;
    if (m_TestKind == kNatTypeTest)
    {
        LogString("Starting NAT connection test.");
        request.WriteUInt8(kNatTypeRequest);
    }
    else
    {
        LogString(("Connection Tester requesting test on external IP and port " +
                   std::to_string(m_GamePort))
                      .c_str());
        request.WriteUInt8(kTesterPortRequest);
        request.WriteInt32(m_GamePort);
    }
    m_Peer.Send(request, m_TesterAddress);
}

int ConnectionTester::Update()
{
    if (m_TestKind != kNoTest && Now() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        End(kTestError);
    }
    NetPacket packet;
    while (m_TestKind != kNoTest && m_Peer.IsActive() && m_Peer.Receive(packet))
    {
        const std::string sender = NetAddressString(packet.sender);
        switch (packet.data[0])
        {
        case kNetConnectionAccepted:
            StartTest();
            break;
        case kNetAlreadyConnected:
            StartTest();
            break;
        case kNetConnectionAttemptFailed:
            LogString(("Failed to connect to connection tester at " + sender).c_str());
            End(kTestError);
            break;
        case kNetNoFreeIncomingConnections:
            ErrorString("The connection tester is not accepting new connections, test finished.");
            End(kTestError);
            break;
        case kNetDisconnectionNotice:
            LogString("Disconnected from connection tester.");
            End(kTestError);
            break;
        case kNetConnectionLost:
            ErrorString("Lost connection to connection tester.");
            End(kTestError);
            break;
        case 22:
            LogString("The connection tester has banned this connection.");
            End(kTestError);
            break;
        case kNatTypeResult:
        {
            const int status =
                packet.data.size() >= 2 ? StatusForNatType(packet.data[1]) : kTestError;
            if (status == kTestError)
                ErrorString("Connection Tester returned invalid NAT type.");
            End(status);
            break;
        }
        case kTesterPortBlocked:
            End(kTestPublicPortBlocked);
            break;
        default:
            LogString(("Received invalid message type " + std::to_string(packet.data[0]) +
                       " from connection tester at " + sender)
                          .c_str());
            break;
        }
    }
    return m_Status;
}

int PingHost(const char* host)
{
    if (host == nullptr || *host == '\0')
    {
        ErrorString("No IP present in PingTime structure.");
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
    {
        ErrorString("Incorrectly formatted IP address.");
        return -1;
    }
    const int family = result->ai_family;
    sockaddr_storage address{};
    std::memcpy(&address, result->ai_addr, result->ai_addrlen);
    const socklen_t length = result->ai_addrlen;
    freeaddrinfo(result);
    if (family == AF_INET6 &&
        IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr))
    {
        ErrorString("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        return -1;
    }
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC,
                            family == AF_INET6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
    if (fd < 0)
    {
        ErrorString("Cannot open socket");
        return -1;
    }
    const int bufferSize = 61440;
    timeval timeout{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize)) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        ErrorString("Ping: Error setting socket options");
        ::close(fd);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        std::printf("Ping: Error during connect: %s\n", std::strerror(errno));
        ::close(fd);
        return -1;
    }
    uint8_t packet[64] = {};
    packet[0] = family == AF_INET6 ? 128 : 8;
    std::memset(packet + 8, 'X', 56);
    if (family == AF_INET)
    {
        uint32_t sum = 0;
        for (size_t i = 0; i < sizeof(packet); i += 2)
            sum += uint32_t(packet[i]) << 8 | packet[i + 1];
        while (sum >> 16)
            sum = (sum & 0xffff) + (sum >> 16);
        const uint16_t checksum = static_cast<uint16_t>(~sum);
        packet[2] = uint8_t(checksum >> 8);
        packet[3] = uint8_t(checksum);
    }
    const auto start = std::chrono::steady_clock::now();
    int roundTrip = -1;
    if (::send(fd, packet, sizeof(packet), 0) != static_cast<ssize_t>(sizeof(packet)))
        std::printf("Ping: Error sending ICMP packet: %s\n", std::strerror(errno));
    else
    {
        uint8_t reply[64];
        const ssize_t received = ::recv(fd, reply, sizeof(reply), 0);
        if (received < 0)
            std::printf("Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
        else if (received == 0)
            std::printf("Ping: Nothing to receive\n");
        else
            roundTrip = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
    }
    if (::close(fd) != 0)
        std::printf("Ping: Error closing socket\n");
    return roundTrip;
}

void PingTime::Run()
{
    std::string host;
    {
        std::lock_guard<std::mutex> guard(lock);
        roundTripMs = -1;
        finished = false;
        host = hostText;
    }
    const int result = PingHost(host.c_str());
    std::lock_guard<std::mutex> guard(lock);
    roundTripMs = result;
    finished = true;
}
