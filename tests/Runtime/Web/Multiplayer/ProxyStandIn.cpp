#include "tests/Runtime/Web/Multiplayer/ProxyStandIn.h"

#include "Runtime/Web/Multiplayer/NetworkManager.h"

#include <gtest/gtest.h>

ProxyStandIn::ProxyStandIn()
{
    EXPECT_TRUE(m_Peer.Startup(0, 16));
}

void ProxyStandIn::Pump()
{
    NetPacket packet;
    while (m_Peer.Receive(packet))
    {
        if (packet.data.empty())
            continue;
        const auto server = m_ServerOf.find(Key(packet.sender));
        switch (packet.data[0])
        {
        case kMessageRelayClientHello:
            HandleClientHello(packet);
            break;
        case kMessageRelayServerHello:
            AnswerServerHello(packet);
            break;
        case kMessageRelayToPeer:
            ForwardToClient(packet);
            break;
        case kMessageRelayClientState:
            if (server != m_ServerOf.end())
                RelayToServer(server->second, packet.sender,
                              std::vector<uint8_t>(packet.data.begin() + 1, packet.data.end()));
            break;
        default:
            if (server != m_ServerOf.end() && packet.data[0] != kNetNewIncomingConnection)
                RelayToServer(server->second, packet.sender, packet.data);
            if (packet.data[0] == kNetDisconnectionNotice)
                m_ServerOf.erase(Key(packet.sender));
            break;
        }
    }
}

void ProxyStandIn::HandleClientHello(const NetPacket& packet)
{
    NetBitStream hello(packet.data.data(), packet.data.size());
    hello.SetReadPosition(8);
    int32_t one = 0, protocol = 0;
    NetAddress server;
    bool hasPassword = false, natMode = false;
    uint64_t length = 0;
    std::string password;
    bool read = hello.ReadInt32(one) && hello.ReadAddress(server) && hello.ReadBit(hasPassword);
    if (read && hasPassword)
    {
        read = hello.ReadUInt64(length) && length < 256;
        password.resize(read ? length : 0);
        read = read && hello.ReadBytes(reinterpret_cast<uint8_t*>(password.data()), password.size());
    }
    read = read && hello.ReadBit(natMode) && hello.ReadInt32(protocol);
    ASSERT_TRUE(read) << "a malformed relay client hello";
    m_ServerOf[Key(packet.sender)] = server;
    NetBitStream joined;
    joined.WriteUInt8(kMessagePlayerHello);
    joined.WriteUInt32(kVersion);
    joined.WriteInt32(protocol);
    RelayToServer(server, packet.sender, joined.Bytes());
}

void ProxyStandIn::AnswerServerHello(const NetPacket& packet)
{
    NetBitStream answer;
    answer.WriteUInt8(kMessageRelayServerHello);
    answer.WriteUInt32(kVersion);
    answer.WriteUInt16(m_RelayPort);
    m_Peer.Send(answer, packet.sender);
}

void ProxyStandIn::ForwardToClient(const NetPacket& packet)
{
    NetBitStream head(packet.data.data(), packet.data.size());
    head.SetReadPosition(8);
    NetAddress client;
    if (!head.ReadAddress(client) || packet.data.size() <= 7)
        return;
    if (m_Peer.Send(packet.data.data() + 7, packet.data.size() - 7, client))
        ++m_RelayedToClients;
}

void ProxyStandIn::RelayToServer(const NetAddress& server, const NetAddress& from, const std::vector<uint8_t>& message)
{
    NetBitStream relayed;
    relayed.WriteUInt8(kMessageRelayFromPeer);
    relayed.WriteAddress(from);
    relayed.WriteBytes(message.data(), message.size());
    m_Peer.Send(relayed, server);
}
