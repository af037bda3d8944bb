#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
struct HeardMessage
{
    std::string message;
    int argument;
};

// A manager whose script messages are recorded.
struct Game
{
    NetworkManager manager;
    std::vector<HeardMessage> heard;

    Game()
    {
        manager.SetBroadcast(
            [this](const char* message, const int* argument) {
                heard.push_back({message, argument ? *argument : -100});
            });
    }
    bool Heard(const std::string& message, int argument = -100) const
    {
        for (const auto& entry : heard)
            if (entry.message == message && entry.argument == argument)
                return true;
        return false;
    }
};

template <typename Done>
bool RunFrames(const std::vector<Game*>& games, Done done)
{
    return RunFramesUntil(
        [&]
        {
            for (Game* game : games)
                game->manager.UpdateNetworking();
        },
        done);
}

class NetworkGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Server.manager.InitializeServer(0, 4));
        m_Port = m_Server.manager.Peer().LocalAddress().port;
    }

    // Connects the client and runs frames until it is welcomed.
    void Join(Game& client, const std::string& password = std::string())
    {
        ASSERT_EQ(client.manager.ConnectTo("127.0.0.1", m_Port, password), 0);
        ASSERT_TRUE(RunFrames({&m_Server, &client},
                              [&] { return client.manager.Role() == kNetworkRoleClient; }));
    }

    Game m_Server;
    uint16_t m_Port = 0;
};
} // namespace

TEST_F(NetworkGameTest, ClientsAreNumberedGivenBatchesAndForgottenWhenTheyLeave)
{
    ScopedLogCapture quiet;
    Game first, second;
    Join(first);
    EXPECT_EQ(first.manager.PlayerID(), 1);
    EXPECT_TRUE(first.Heard("OnConnectedToServer"));
    EXPECT_EQ(first.manager.Allocator().OwnBatches(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(first.manager.Allocator().OwnPlayer(), 1);
    ASSERT_EQ(first.manager.Players().size(), 1u);
    EXPECT_EQ(first.manager.Players()[0].playerID, 0);
    EXPECT_EQ(first.manager.ServerAddress(), m_Server.manager.Peer().LocalAddress());
    EXPECT_EQ(first.manager.SendGroupMask(), 0xffffffffu);

    Join(second);
    EXPECT_EQ(second.manager.PlayerID(), 2);
    EXPECT_EQ(second.manager.Allocator().OwnBatches(), (std::vector<uint32_t>{2, 3}));
    ASSERT_EQ(m_Server.manager.Players().size(), 2u);
    EXPECT_EQ(m_Server.manager.Players()[1].initIndex, 1);
    EXPECT_TRUE(m_Server.Heard("OnPlayerConnected", 1));
    EXPECT_TRUE(m_Server.Heard("OnPlayerConnected", 2));
    EXPECT_EQ(m_Server.manager.Allocator().FindOwner(NetworkViewID::Allocated(149)), 2);

    const NetAddress firstAddress = first.manager.Peer().LocalAddress();
    EXPECT_EQ(m_Server.manager.PlayerIdForAddress(firstAddress), 1);
    first.manager.Disconnect(0, true);
    EXPECT_TRUE(first.Heard("OnDisconnectedFromServer", kNetworkDisconnected));
    ASSERT_TRUE(RunFrames({&m_Server}, [&] { return m_Server.manager.Players().size() == 1; }));
    EXPECT_TRUE(m_Server.Heard("OnPlayerDisconnected", 1));
    EXPECT_EQ(m_Server.manager.PlayerIdForAddress(firstAddress), -1);

    // The freed init index goes to the next client, the player number does not come back.
    Game third;
    Join(third);
    EXPECT_EQ(third.manager.PlayerID(), 3);
    EXPECT_EQ(m_Server.manager.Players().back().initIndex, 0);

    m_Server.manager.Disconnect(0, true);
    ASSERT_TRUE(RunFrames({&second, &third},
                          [&] {
                              return second.manager.Role() == kNetworkRoleNone &&
                                     third.manager.Role() == kNetworkRoleNone;
                          }));
    EXPECT_TRUE(second.Heard("OnDisconnectedFromServer", kNetworkDisconnected));
    EXPECT_TRUE(second.manager.Players().empty());
}

TEST_F(NetworkGameTest, RefusedConnectionsReachTheScriptWithTheirReason)
{
    ScopedLogCapture log;
    m_Server.manager.SetIncomingPassword("zq-secret-7");
    Game wrong;
    ASSERT_EQ(wrong.manager.ConnectTo("127.0.0.1", m_Port, "zq-secr"), 0);
    ASSERT_TRUE(RunFrames({&m_Server, &wrong}, [&] { return !wrong.heard.empty(); }));
    EXPECT_TRUE(wrong.Heard("OnFailedToConnect", kNetInvalidPassword));
    EXPECT_TRUE(m_Server.manager.Players().empty());
    EXPECT_FALSE(log.Contains("zq-secr")) << "a password reached the log";

    Game right;
    Join(right, "zq-secret-7");
    EXPECT_EQ(right.manager.PlayerID(), 1);

    Game noHost;
    EXPECT_EQ(noHost.manager.ConnectTo("not-an-address", m_Port, ""), -3);
}

TEST(NetworkGame, ThePasswordNeverTravels)
{
    // A plain socket plays the server and looks at every byte the connecting side sends.
    const int fake = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fake, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fake, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ::getsockname(fake, reinterpret_cast<sockaddr*>(&address), &length);
    timeval wait{2, 0};
    ::setsockopt(fake, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));

    Game client;
    ASSERT_EQ(client.manager.ConnectTo("127.0.0.1", ntohs(address.sin_port), "zq-secret-7"), 0);
    std::string seen;
    for (int round = 0; round < 2; ++round)
    {
        client.manager.UpdateNetworking();
        uint8_t buffer[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t got = ::recvfrom(fake, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        ASSERT_GT(got, 0);
        seen.append(reinterpret_cast<const char*>(buffer), size_t(got));
        if (round == 0)
        {
            // A challenge, which the client must answer with a proof.
            uint8_t challenge[17] = {
                kNetPasswordChallenge, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            ::sendto(fake, challenge, sizeof(challenge), 0, reinterpret_cast<sockaddr*>(&from),
                     fromLength);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::close(fake);
    EXPECT_EQ(seen.find("zq-secret"), std::string::npos);
    // The request with the peer's identifier, then the proof: the identifier again and a
    // 32-byte HMAC.
    ASSERT_EQ(seen.size(), 9u + 9u + 32u);
    EXPECT_EQ(uint8_t(seen[0]), kNetConnectionRequest);
    EXPECT_EQ(uint8_t(seen[9]), kNetPasswordProof);
    EXPECT_EQ(seen.substr(1, 8), seen.substr(10, 8));
}

TEST(NetworkGame, AFullServerAndASilentOneFailTheAttempt)
{
    ScopedLogCapture log;
    Game full;
    ASSERT_TRUE(full.manager.InitializeServer(0, 0));
    Game client;
    ASSERT_EQ(client.manager.ConnectTo("127.0.0.1", full.manager.Peer().LocalAddress().port, ""),
              0);
    ASSERT_TRUE(RunFrames({&full, &client}, [&] { return !client.heard.empty(); }));
    EXPECT_TRUE(client.Heard("OnFailedToConnect", kNetNoFreeIncomingConnections));

    // A bound socket that never answers.
    NetPeer silent;
    ASSERT_TRUE(silent.Startup(0, 4));
    Game waiting;
    waiting.manager.Peer().Startup(0, 0);
    waiting.manager.Peer().SetConnectTimeout(std::chrono::milliseconds(300));
    ASSERT_EQ(waiting.manager.ConnectTo("127.0.0.1", silent.LocalAddress().port, ""), 0);
    ASSERT_TRUE(RunFrames({&waiting}, [&] { return !waiting.heard.empty(); }));
    EXPECT_TRUE(waiting.Heard("OnFailedToConnect", kNetConnectionAttemptFailed));
    EXPECT_TRUE(log.Contains("Are you sure the server can be connected to?"));
}

TEST_F(NetworkGameTest, DatagramsFromStrangersAreDroppedAndUnknownMessagesLogged)
{
    Game client;
    Join(client);
    ScopedLogCapture log;

    // A forged welcome from a socket the client never connected to.
    const int stranger = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(stranger, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = client.manager.Peer().LocalAddress().ipNetworkOrder;
    to.sin_port = htons(client.manager.Peer().LocalAddress().port);
    NetBitStream forged;
    forged.WriteUInt8(kMessagePlayerWelcome);
    PlayerWelcome welcome;
    welcome.clientPlayer = 77;
    welcome.Write(forged);
    ::sendto(stranger, forged.Bytes().data(), forged.Bytes().size(), 0,
             reinterpret_cast<sockaddr*>(&to), sizeof(to));
    ::close(stranger);

    // A message nobody handles, from the connected server.
    const uint8_t unknown[] = {kNetTimestamp, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(m_Server.manager.Peer().Send(unknown, sizeof(unknown),
                                             client.manager.Peer().LocalAddress()));
    ASSERT_TRUE(RunFrames({&client}, [&] { return log.Contains("Unhandled message 27"); }));
    EXPECT_EQ(client.manager.PlayerID(), 1);
}

TEST_F(NetworkGameTest, AHandlerThatStopsDeliveryEndsTheFrame)
{
    Game first, second;
    ASSERT_EQ(first.manager.ConnectTo("127.0.0.1", m_Port, ""), 0);
    ASSERT_EQ(second.manager.ConnectTo("127.0.0.1", m_Port, ""), 0);
    int connected = 0;
    m_Server.manager.SetBroadcast(
        [&](const char* message, const int*)
        {
            if (std::string(message) == "OnPlayerConnected")
            {
                ++connected;
                m_Server.manager.SetDeliverIncoming(false);
            }
        });
    // The server's peer answers both requests; the hellos then wait for the server's frame.
    int incoming = 0;
    ASSERT_TRUE(RunFrames({&first, &second},
                          [&]
                          {
                              NetPacket packet;
                              while (m_Server.manager.Peer().Receive(packet))
                                  incoming += packet.data[0] == kNetNewIncomingConnection;
                              return incoming == 2;
                          }));
    ASSERT_TRUE(RunFrames({&first, &second},
                          [&]
                          {
                              return first.manager.ServerAddress().IsAssigned() &&
                                     second.manager.ServerAddress().IsAssigned();
                          }));
    ScopedLogCapture quiet;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_Server.manager.UpdateNetworking();
    EXPECT_EQ(connected, 1);
    m_Server.manager.UpdateNetworking();
    EXPECT_EQ(connected, 1) << "no packet is taken while delivery is off";
    m_Server.manager.SetDeliverIncoming(true);
    m_Server.manager.UpdateNetworking();
    EXPECT_EQ(connected, 2);
}

TEST_F(NetworkGameTest, StateIsSentOnlyWithPlayersAndThenAtOnce)
{
    double now = 100.0;
    int sends = 0;
    m_Server.manager.SetClock([&] { return now; });
    m_Server.manager.SetStateSend([&] { ++sends; });
    m_Server.manager.UpdateNetworking();
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(m_Server.manager.LastSendTime(), -1);

    Game client;
    Join(client);
    EXPECT_EQ(sends, 1) << "the first send after a join is at once";
    EXPECT_EQ(m_Server.manager.LastSendTime(), 100.0);
    now += 0.05; // below 1/15 s
    m_Server.manager.UpdateNetworking();
    EXPECT_EQ(sends, 1);
    now += 0.05;
    m_Server.manager.UpdateNetworking();
    EXPECT_EQ(sends, 2);
}
