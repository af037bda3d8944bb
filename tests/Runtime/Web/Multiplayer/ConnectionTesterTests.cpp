#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/ConnectionTester.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// A connection tester on the loopback. A port request is answered by connecting back to the
// port, or with "blocked"; a NAT type request with the configured type.
class TesterStandIn
{
public:
    TesterStandIn() { EXPECT_TRUE(m_Peer.Startup(0, 8)); }
    NetAddress Address() const { return m_Peer.LocalAddress(); }

    void Pump()
    {
        NetPacket packet;
        while (m_Peer.Receive(packet))
        {
            NetBitStream stream(packet.data.data(), packet.data.size());
            uint8_t id = 0;
            stream.ReadUInt8(id);
            if (id == kTesterPortRequest)
            {
                int32_t port = 0;
                stream.ReadInt32(port);
                if (blockPort)
                {
                    NetBitStream answer;
                    answer.WriteUInt8(kTesterPortBlocked);
                    m_Peer.Send(answer, packet.sender);
                }
                else
                    m_Peer.Connect("127.0.0.1", uint16_t(port), "");
            }
            else if (id == kNatTypeRequest)
            {
                NetBitStream answer;
                answer.WriteUInt8(kNatTypeResult);
                answer.WriteUInt8(natType);
                m_Peer.Send(answer, packet.sender);
            }
        }
    }

    bool blockPort = false;
    uint8_t natType = 0;

private:
    NetPeer m_Peer;
};

bool Until(TesterStandIn& tester, NetworkManager& game, int& status)
{
    return RunFramesUntil(
        [&]
        {
            tester.Pump();
            game.UpdateNetworking();
            status = game.ConnectionTestStatus();
        },
        [&] { return status != kTestUndetermined; });
}
} // namespace

TEST(ConnectionTest, APortTheTesterReachesIsPublicAndABlockedOneIsReported)
{
    for (bool blocked : {false, true})
    {
        TesterStandIn tester;
        tester.blockPort = blocked;
        NetworkManager game;
        ASSERT_TRUE(game.InitializeServer(0, 4));
        game.StartConnectionTest(tester.Address(), ConnectionTester::kPortTest);
        int status = 0;
        ASSERT_TRUE(Until(tester, game, status)) << blocked;
        EXPECT_EQ(status, blocked ? kTestPublicPortBlocked : kTestPublicPortOpen);
        EXPECT_FALSE(game.Tester()->PeerActive());
        EXPECT_TRUE(game.Players().empty()) << "the tester is not a player";
    }
}

TEST(ConnectionTest, NatTypesMapToTheirStatus)
{
    const std::pair<uint8_t, int> cases[] = {
        {0, kTestPublicPortOpen},    {1, kTestFullConeNat},  {2, kTestAddressRestrictedNat},
        {3, kTestPortRestrictedNat}, {4, kTestSymmetricNat}, {9, kTestError}};
    for (const auto& [type, expected] : cases)
    {
        ScopedLogCapture log;
        TesterStandIn tester;
        tester.natType = type;
        NetworkManager game;
        game.StartConnectionTest(tester.Address(), ConnectionTester::kNatTypeTest);
        int status = 0;
        ASSERT_TRUE(Until(tester, game, status)) << int(type);
        EXPECT_EQ(status, expected) << int(type);
        EXPECT_EQ(log.Contains("Connection Tester returned invalid NAT type."), type == 9);
    }
}

TEST(ConnectionTest, ATesterThatNeverAnswersFailsAfterAMinuteAndStaysFailed)
{
    NetPeer silent;
    ASSERT_TRUE(silent.Startup(0, 4));
    double now = 100;
    NetworkManager game;
    game.SetClock([&] { return now; });
    game.StartConnectionTest(silent.LocalAddress(), ConnectionTester::kPortTest);
    ScopedLogCapture log;
    now += 59;
    game.UpdateNetworking();
    EXPECT_EQ(game.ConnectionTestStatus(), kTestUndetermined);
    now += 2;
    game.UpdateNetworking();
    EXPECT_EQ(game.ConnectionTestStatus(), kTestError);
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    now += 100;
    game.UpdateNetworking();
    EXPECT_EQ(game.ConnectionTestStatus(), kTestError);
}

TEST(Ping, BadAddressesFailAndALoopbackPingEndsWithinTheTimeout)
{
    ScopedLogCapture log;
    EXPECT_EQ(PingHost(""), -1);
    EXPECT_TRUE(log.Contains("No IP present in PingTime structure."));
    EXPECT_EQ(PingHost("::ffff:127.0.0.1"), -1);
    EXPECT_TRUE(log.Contains("IPv4 mapped to IPv6"));

    // Whether this system lets an unprivileged process send ICMP echoes or not, the attempt
    // ends within the time-out.
    const auto start = std::chrono::steady_clock::now();
    const int roundTrip = PingHost("127.0.0.1");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_GE(roundTrip, -1);
}

TEST(Ping, QueuedPingsRunOneAtATimeAndFinish)
{
    ScopedLogCapture quiet;
    NetworkManager game;
    auto first = std::make_shared<PingTime>("127.0.0.1");
    auto second = std::make_shared<PingTime>("");
    game.QueuePing(first);
    game.QueuePing(second);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(first->Finished() && second->Finished()) &&
           std::chrono::steady_clock::now() < deadline)
    {
        game.UpdateNetworking();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(first->Finished());
    EXPECT_TRUE(second->Finished());
    EXPECT_EQ(second->RoundTripMs(), -1);
}

TEST(NetworkShutdown, OnlyAQuittingApplicationResetsTheLayer)
{
    ScopedLogCapture quiet;
    NetworkManager game;
    ASSERT_TRUE(game.InitializeServer(0, 4));
    game.PrepareForShutdown(false);
    EXPECT_EQ(game.Role(), kNetworkRoleServer);
    EXPECT_EQ(game.ConnectionLimit(), 4);
    game.PrepareForShutdown(true);
    EXPECT_EQ(game.Role(), kNetworkRoleNone);
    EXPECT_FALSE(game.Peer().IsActive());
    EXPECT_EQ(game.ConnectionLimit(), 0);
}
