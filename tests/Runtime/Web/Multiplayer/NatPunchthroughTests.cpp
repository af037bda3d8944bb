#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "tests/Runtime/Web/Multiplayer/FacilitatorStandIn.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A manager whose "OnFailedToConnect" reasons are recorded.
struct NatGame
{
    NetworkManager manager;
    std::vector<int> failures;

    explicit NatGame(const FacilitatorStandIn& facilitator)
    {
        manager.SetDebugLevel(1);
        manager.SetFacilitatorAddress(facilitator.Address());
        manager.SetBroadcast(
            [this](const char* message, const int* argument)
            {
                if (std::string(message) == "OnFailedToConnect" && argument != nullptr)
                    failures.push_back(*argument);
            });
    }
};

class NatPunchthroughTest : public ::testing::Test
{
protected:
    bool RunUntil(const std::function<bool()>& done, std::vector<NatGame*> games)
    {
        return RunFramesUntil(
            [&]
            {
                m_Facilitator.Pump();
                for (NatGame* game : games)
                    game->manager.UpdateNetworking();
            },
            done);
    }

    // A server behind the facilitator, connected to it.
    void StartNatServer()
    {
        m_Server.manager.SetNatMode(true);
        ASSERT_TRUE(m_Server.manager.InitializeServer(0, 4));
        ASSERT_TRUE(RunUntil([&] { return m_Log.Contains("Connected to facilitator at"); }, {&m_Server}));
    }

    ScopedLogCapture m_Log;
    FacilitatorStandIn m_Facilitator;
    NatGame m_Server{m_Facilitator};
    NatGame m_Client{m_Facilitator};
};
} // namespace

TEST_F(NatPunchthroughTest, AClientReachesTheServerThroughTheFacilitatorAndJoins)
{
    StartNatServer();
    ASSERT_EQ(m_Client.manager.ConnectThroughNat(m_Server.manager.Peer().Guid(), ""), 0);
    ASSERT_TRUE(RunUntil([&] { return m_Client.manager.Role() == kNetworkRoleClient; },
                         {&m_Server, &m_Client}));
    EXPECT_TRUE(m_Log.Contains("Doing NAT punch through to"));
    EXPECT_TRUE(m_Log.Contains("Successfully performed NAT punchthrough to 127.0.0.1:"));
    EXPECT_TRUE(m_Log.Contains("Successfully accepted NAT punchthrough connection from 127.0.0.1:"));
    EXPECT_EQ(m_Client.manager.ServerAddress(), m_Server.manager.Peer().LocalAddress());
    ASSERT_EQ(m_Server.manager.Players().size(), 1u);
    EXPECT_EQ(m_Server.manager.Players()[0].peerIdText, std::to_string(m_Client.manager.Peer().Guid()));
    EXPECT_EQ(m_Facilitator.RouteRequests(), 1u);
    EXPECT_TRUE(m_Client.failures.empty());
}

TEST_F(NatPunchthroughTest, AnUnknownTargetFailsWithTheFacilitatorsAnswer)
{
    ASSERT_EQ(m_Client.manager.ConnectThroughNat(0x1234, ""), 0);
    ASSERT_TRUE(RunUntil([&] { return !m_Client.failures.empty(); }, {&m_Client}));
    EXPECT_EQ(m_Client.failures, std::vector<int>{kNatTargetNotConnected});
    EXPECT_TRUE(m_Log.Contains("NAT target 4660 not connected to NAT facilitator 127.0.0.1:"));
}

TEST_F(NatPunchthroughTest, ATargetThatNeverAnswersFailsTheAttemptOnce)
{
    // Connected to the facilitator, but without a punch-through client: probes go unanswered.
    NetPeer silent;
    ASSERT_TRUE(silent.Startup(0, 0));
    ASSERT_TRUE(silent.Connect("127.0.0.1", m_Facilitator.Address().port, ""));
    NetPacket packet;
    ASSERT_TRUE(RunFramesUntil([&] { m_Facilitator.Pump(); },
                               [&] { return silent.Receive(packet) && packet.data[0] == kNetConnectionAccepted; }));
    m_Client.manager.NatClient().SetPunchTimeout(std::chrono::milliseconds(300));
    ASSERT_EQ(m_Client.manager.ConnectThroughNat(silent.Guid(), ""), 0);
    ASSERT_TRUE(RunUntil([&] { return !m_Client.failures.empty(); }, {&m_Client}));
    RunFramesFor([&] { m_Client.manager.UpdateNetworking(); }, std::chrono::milliseconds(100));
    EXPECT_EQ(m_Client.failures, std::vector<int>{kNatPunchFailed});
    EXPECT_TRUE(m_Log.Contains(("Initiating NAT punchthrough attempt to target " +
                                std::to_string(silent.Guid()) + " failed").c_str()));
    EXPECT_EQ(m_Client.manager.NatClient().AttemptCount(), 0u);
}

TEST_F(NatPunchthroughTest, FacilitatorNoticesAndMalformedMeetingsAreReported)
{
    ASSERT_EQ(m_Client.manager.ConnectThroughNat(0x77, ""), 0);
    ASSERT_TRUE(RunUntil([&] { return !m_Client.failures.empty(); }, {&m_Client}));
    m_Client.failures.clear();
    m_Facilitator.SendTargetLost(m_Client.manager.Peer().LocalAddress(), 0x77);
    ASSERT_TRUE(RunUntil([&] { return !m_Client.failures.empty(); }, {&m_Client}));
    EXPECT_EQ(m_Client.failures, std::vector<int>{kNatTargetLost});
    EXPECT_TRUE(m_Log.Contains("Connection to target 119 lost"));

    // A meeting without the other end's identifier starts nothing.
    NetPacket meeting;
    meeting.sender = m_Facilitator.Address();
    meeting.data = {kNatConnectAt, 0xff, 0xff};
    EXPECT_FALSE(m_Client.manager.NatClient().HandleConnectAt(meeting));
    EXPECT_EQ(m_Client.manager.NatClient().AttemptCount(), 0u);
}

TEST_F(NatPunchthroughTest, PlainConnectingLeavesTheMode)
{
    StartNatServer();
    EXPECT_TRUE(m_Server.manager.NatMode());
    EXPECT_TRUE(m_Server.manager.NatClient().IsAttached());

    m_Client.manager.SetNatMode(true);
    m_Client.manager.ConnectTo("127.0.0.1", m_Server.manager.Peer().LocalAddress().port, "");
    EXPECT_FALSE(m_Client.manager.NatMode());
    EXPECT_FALSE(m_Client.manager.NatClient().IsAttached());
}

// The client pings the server's internal addresses; the first that answers is connected to with
// the password given for the probe, and a later pong starts nothing more.
TEST_F(NatPunchthroughTest, TheInternalAddressThatAnswersTheProbeIsConnectedTo)
{
    NetPeer silent; // bound, but never reads its socket: it answers no ping
    ASSERT_TRUE(silent.Startup(0, 0));
    m_Server.manager.SetIncomingPassword("inside");
    ASSERT_TRUE(m_Server.manager.InitializeServer(0, 4));
    const NetAddress server = m_Server.manager.Peer().LocalAddress();
    ASSERT_TRUE(m_Client.manager.ProbeInternalAddresses({silent.LocalAddress(), server}, "inside"));
    EXPECT_TRUE(m_Client.manager.NatProbePending());
    ASSERT_TRUE(RunUntil([&] { return m_Client.manager.Role() == kNetworkRoleClient; }, {&m_Server, &m_Client}));
    EXPECT_TRUE(m_Log.Contains(("Received pong from " + NetAddressString(server)).c_str()));
    EXPECT_FALSE(m_Client.manager.NatProbePending());
    EXPECT_EQ(m_Client.manager.ServerAddress(), server);
    EXPECT_EQ(m_Server.manager.Players().size(), 1u);
    EXPECT_TRUE(m_Client.failures.empty());
}

// Without an answer the probe fails once, 5 seconds after it began; a pong from a host that was
// never pinged is not taken for an answer.
TEST_F(NatPunchthroughTest, AProbeWithoutAnAnswerFailsAfterFiveSeconds)
{
    double now = 100;
    m_Client.manager.SetClock([&now] { return now; });
    NetPeer silent;
    ASSERT_TRUE(silent.Startup(0, 0));
    NetPeer stranger;
    ASSERT_TRUE(stranger.Startup(0, 0));
    ASSERT_TRUE(m_Client.manager.ProbeInternalAddresses({silent.LocalAddress()}, ""));
    std::vector<uint8_t> pong(9, 0);
    pong[0] = kNetUnconnectedPong;
    stranger.SendUnconnected(pong.data(), pong.size(), m_Client.manager.Peer().LocalAddress());
    now = 104.9;
    RunFramesFor([&] { m_Client.manager.UpdateNetworking(); }, std::chrono::milliseconds(100));
    EXPECT_TRUE(m_Client.manager.NatProbePending());
    EXPECT_FALSE(m_Log.Contains("Received pong"));
    now = 105.2;
    m_Client.manager.UpdateNetworking();
    now = 120;
    m_Client.manager.UpdateNetworking();
    EXPECT_EQ(m_Client.failures, std::vector<int>{-5});
    EXPECT_TRUE(m_Log.Contains("Unable to connect internally to NAT target(s), no response."));
    EXPECT_FALSE(m_Client.manager.NatProbePending());
    EXPECT_FALSE(m_Client.manager.ProbeInternalAddresses({}, ""));
}
