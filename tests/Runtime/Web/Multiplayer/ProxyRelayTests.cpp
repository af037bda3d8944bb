#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"
#include "tests/Runtime/Web/Multiplayer/ProxyStandIn.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// A peer relaying through the proxy, with scene views 1 and 2 that synchronise one integer each
// and record the calls they run.
struct RelayPeer
{
    NetworkManager manager;
    std::vector<std::string> calls;
    std::vector<int> callSenders;
    std::vector<int> initialized;
    std::array<int32_t, 2> values{};
    std::array<NetworkViewEntry*, 2> views{};

    explicit RelayPeer(const ProxyStandIn& proxy)
    {
        manager.SetDebugLevel(2);
        manager.SetRelayViaProxy(true);
        manager.SetProxyAddress(proxy.Address());
        manager.RegisterCallName("Hit");
        manager.SetBroadcast(
            [this](const char* message, const int* argument)
            {
                if (std::string(message) == "OnServerInitialized" && argument != nullptr)
                    initialized.push_back(*argument);
            });
        for (int i = 0; i < 2; ++i)
        {
            NetworkViewEntry entry;
            entry.viewID = NetworkViewID::Scene(static_cast<uint32_t>(i + 1), 0);
            entry.stateSynchronization = kStateSyncUnreliable;
            entry.invoke = [this](const std::string& name, NetBitStream&, const RpcMessageInfo& info)
            {
                calls.push_back(name);
                callSenders.push_back(info.sender);
                return true;
            };
            entry.serialize = [this, i](StatePacker& packer)
            {
                packer.Int(values[i]);
                return true;
            };
            views[i] = &manager.AddView(entry);
        }
    }
};

RpcHeader HitHeader(uint32_t mode)
{
    RpcHeader header;
    header.viewID = NetworkViewID::Scene(1, 0);
    header.mode = mode;
    return header;
}

class ProxyRelayTest : public ::testing::Test
{
protected:
    template <typename Done>
    bool Frames(Done done)
    {
        return RunFramesUntil(
            [this]
            {
                m_Proxy.Pump();
                m_Server.manager.UpdateNetworking();
                m_Client.manager.UpdateNetworking();
            },
            done);
    }

    void StartServer()
    {
        ASSERT_TRUE(m_Server.manager.InitializeServer(0, 4));
        ASSERT_TRUE(Frames([&] { return !m_Server.initialized.empty(); }));
    }

    ScopedLogCapture m_Log;
    ProxyStandIn m_Proxy;
    RelayPeer m_Server{m_Proxy};
    RelayPeer m_Client{m_Proxy};
};
} // namespace

TEST_F(ProxyRelayTest, AClientPlaysWithTheServerThroughTheProxy)
{
    StartServer();
    EXPECT_EQ(m_Server.initialized, std::vector<int>{-2});
    EXPECT_EQ(m_Server.manager.RelayPort(), 40123);
    EXPECT_TRUE(m_Log.Contains("Successfully initialized relay service from proxy server. Using port 40123."));

    const NetAddress server = m_Server.manager.Peer().LocalAddress();
    ASSERT_EQ(m_Client.manager.ConnectTo("127.0.0.1", server.port, "secret"), 0);
    ASSERT_TRUE(Frames([&] { return m_Client.manager.Role() == kNetworkRoleClient; }));
    EXPECT_TRUE(m_Log.Contains(("Sending init req. to " + NetAddressString(server) + ", relayed through proxy").c_str()));
    EXPECT_EQ(m_Client.manager.ServerAddress(), m_Proxy.Address());
    const NetAddress client = m_Client.manager.Peer().LocalAddress();
    ASSERT_EQ(m_Server.manager.Players().size(), 1u);
    EXPECT_TRUE(m_Server.manager.Players()[0].relayed);
    EXPECT_EQ(m_Server.manager.Players()[0].recordAddress, client);
    EXPECT_TRUE(m_Log.Contains(("Registering new proxied client " + NetAddressString(client)).c_str()));
    EXPECT_FALSE(m_Server.manager.Peer().IsConnected(client)) << "the client talks to the proxy alone";

    // Calls both ways.
    ASSERT_TRUE(m_Client.manager.SendCall("Hit", HitHeader(kRpcServer), NetBitStream()));
    ASSERT_TRUE(Frames([&] { return !m_Server.calls.empty(); }));
    EXPECT_EQ(m_Server.callSenders, std::vector<int>{1});
    ASSERT_TRUE(m_Server.manager.SendCall("Hit", HitHeader(kRpcOthers), NetBitStream()));
    ASSERT_TRUE(Frames([&] { return !m_Client.calls.empty(); }));

    // State both ways: the server owns view 1, the client view 2.
    m_Server.views[0]->ownerAddress = server;
    m_Server.views[1]->ownerAddress = client;
    m_Client.views[1]->ownerAddress = client;
    m_Server.values = {42, 0};
    m_Client.values = {0, 7};
    ASSERT_TRUE(Frames([&] { return m_Client.values[0] == 42 && m_Server.values[1] == 7; }));
    EXPECT_TRUE(m_Log.Contains(
        ("Sending initial state relay message through proxy, destination is " + NetAddressString(client)).c_str()));
    EXPECT_TRUE(m_Log.Contains(("State update from client " + NetAddressString(client) + ", through proxy").c_str()));
    EXPECT_GT(m_Proxy.RelayedToClients(), 2u);

    // The client leaves the proxy; the server hears of it through the relay.
    m_Client.manager.Disconnect(0, true);
    ASSERT_TRUE(Frames([&] { return m_Server.manager.Players().empty(); }));
    EXPECT_TRUE(m_Log.Contains("A proxied client has disconnected from this server. Player ID 1"));
}

TEST_F(ProxyRelayTest, AProxyWithoutAFreePortReportsTheFailure)
{
    m_Proxy.SetRelayPort(0);
    StartServer();
    EXPECT_EQ(m_Server.initialized, std::vector<int>{-1});
    EXPECT_EQ(m_Server.manager.RelayPort(), 0);
    EXPECT_TRUE(m_Log.Contains("Proxy version 3"));
    EXPECT_TRUE(m_Log.Contains("Failed to initialize relay service from proxy server. No available ports reported."));
}

TEST_F(ProxyRelayTest, RelayedMessagesComeOnlyFromTheProxyAndOfKnownKinds)
{
    StartServer();
    const NetAddress server = m_Server.manager.Peer().LocalAddress();
    m_Proxy.RelayToServer(server, NetAddress{0x0100007f, 999}, {200});
    ASSERT_TRUE(Frames([&] { return m_Log.Contains("Unhandled relayed message 200 from 127.0.0.1:999"); }));

    // A plain client that connects and claims to relay for another address is ignored.
    NetworkManager stranger;
    ASSERT_EQ(stranger.ConnectTo("127.0.0.1", server.port, ""), 0);
    ASSERT_TRUE(RunFramesUntil([&] { m_Proxy.Pump(); m_Server.manager.UpdateNetworking(); stranger.UpdateNetworking(); },
                               [&] { return stranger.Role() == kNetworkRoleClient; }));
    NetBitStream forged;
    forged.WriteUInt8(kMessageRelayFromPeer);
    forged.WriteAddress(NetAddress{0x0100007f, 998});
    forged.WriteUInt8(kMessagePlayerHello);
    forged.WriteUInt32(1);
    forged.WriteInt32(1);
    ASSERT_TRUE(stranger.Peer().Send(forged, server));
    ASSERT_TRUE(RunFramesUntil([&] { m_Server.manager.UpdateNetworking(); },
                               [&] { return m_Log.Contains("which is not the proxy server"); }));
    EXPECT_EQ(m_Server.manager.Players().size(), 1u);

    // A relayed connection needs a numeric server host and a proxy address.
    EXPECT_EQ(m_Client.manager.ConnectTo("server.invalid", server.port, ""), -2);
    EXPECT_TRUE(m_Log.Contains("Cannot relay to the server 'server.invalid' through the proxy"));
    m_Client.manager.SetProxyAddress(NetAddress{0, 10746});
    EXPECT_EQ(m_Client.manager.ConnectTo("127.0.0.1", server.port, ""), -2);
    EXPECT_TRUE(m_Log.Contains("Cannot resolve proxy address"));
}
