// The proxy relay: a server rents a port on the proxy server, and its relayed clients' messages
// reach it wrapped with the client's address; what the server sends a relayed client goes to
// the proxy with the client's address in front.
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"

#include <arpa/inet.h>

namespace
{
// Where a relayed message's own packet starts: after the identifier and the client's address.
const size_t kRelayedMessageOffset = 7;
} // namespace

int NetworkManager::ConnectThroughProxy(const char* host, uint16_t port, const std::string& password)
{
    in_addr server{};
    // The proxy's host is unset until a setting names it (its port keeps the default).
    if (m_ProxyAddress.ipNetworkOrder == 0)
    {
        LogError("Cannot resolve proxy address, make sure you are connected to the internet before "
                 "connecting to a server.");
        return -2;
    }
    if (host == nullptr || inet_pton(AF_INET, host, &server) != 1)
    {
        LogError(NetFormat("Cannot relay to the server '%s' through the proxy: its host is not a numeric "
                           "IPv4 address",
                           host != nullptr ? host : ""));
        return -2;
    }
    const std::string proxyText = NetAddressString(m_ProxyAddress);
    if (!m_Peer.Connect(NetHostString(m_ProxyAddress).c_str(), m_ProxyAddress.port, m_ProxyPassText))
    {
        LogError(NetFormat("Failed to connect to proxy server at %s\n", proxyText.c_str()));
        return -2;
    }
    LogInfo(NetFormat("Sent connect request to proxy at %s\n", proxyText.c_str()));
    m_ServerAddress = NetAddress{server.s_addr, port};
    if (!password.empty())
        m_ServerPassText = password;
    return 0;
}

bool NetworkManager::HandleProxyMessage(int identifier)
{
    if (!m_RelayViaProxy || !m_ProxyAddress.IsAssigned() || m_CurrentPacket.sender != m_ProxyAddress)
        return false;
    const std::string proxyText = NetAddressString(m_ProxyAddress);
    switch (identifier)
    {
    case kNetConnectionAccepted:
        ProxyAccepted();
        return true;
    case kNetDisconnectionNotice:
    case kNetConnectionLost:
        LogVerbose(NetFormat("Lost connection to proxy server at %s", proxyText.c_str()));
        if (m_PeerRole == kNetworkRoleClient)
            DropServerConnection(identifier);
        return true;
    case kNetInvalidPassword:
        LogError("The proxy server is using a password and has refused our connection because we did not "
                 "set it correctly.");
        FailedToConnect(identifier);
        return true;
    case kMessageRelayFromPeer:
        ReceiveRelayed();
        return true;
    case kMessageRelayServerHello:
        ReceiveProxyAnswer();
        return true;
    default:
        return false;
    }
}

void NetworkManager::ProxyAccepted()
{
    const std::string proxyText = NetAddressString(m_ProxyAddress);
    NetBitStream hello;
    if (m_PeerRole == kNetworkRoleServer)
    {
        hello.WriteUInt8(kMessageRelayServerHello);
        hello.WriteInt32(1);
        if (m_Peer.Send(hello, m_ProxyAddress))
            LogInfo(NetFormat("Sending init req. to proxy server at %s", proxyText.c_str()));
        else
            LogError("Failed to send server init to proxy server.");
        return;
    }
    hello.WriteUInt8(kMessageRelayClientHello);
    hello.WriteInt32(1);
    hello.WriteAddress(m_ServerAddress);
    hello.WriteBit(!m_ServerPassText.empty());
    if (!m_ServerPassText.empty())
    {
        hello.WriteUInt64(m_ServerPassText.size());
        hello.WriteBytes(reinterpret_cast<const uint8_t*>(m_ServerPassText.data()), m_ServerPassText.size());
    }
    hello.WriteBit(m_NatMode);
    hello.WriteInt32(kNetworkProtocolVersion);
    LogInfo(NetFormat("Sending init req. to %s, relayed through proxy", NetAddressString(m_ServerAddress).c_str()));
    if (!m_Peer.Send(hello, m_ProxyAddress))
        LogError("Failed to send client init to server.");
    LogInfo(NetFormat("Connected to %s\n", proxyText.c_str()));
}

// The proxy's answer to a server's hello: its version and the port it keeps for the server.
void NetworkManager::ReceiveProxyAnswer()
{
    NetBitStream answer(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
    answer.SetReadPosition(8);
    uint32_t version = 0;
    uint16_t port = 0;
    if (m_PeerRole != kNetworkRoleServer || !answer.ReadUInt32(version) || !answer.ReadUInt16(port))
    {
        LogError(NetFormat("Ignoring a malformed or unexpected proxy answer from %s",
                           NetAddressString(m_CurrentPacket.sender).c_str()));
        return;
    }
    LogVerbose(NetFormat("Proxy version %u", version));
    int result = -1;
    if (port != 0)
    {
        m_RelayPort = port;
        LogVerbose(NetFormat("Successfully initialized relay service from proxy server. Using port %u.", port));
        result = -2;
    }
    else
        LogVerbose("Failed to initialize relay service from proxy server. No available ports reported.");
    BroadcastMessage("OnServerInitialized", &result);
}

// A relayed client's message on the server: its address, then its own packet.
void NetworkManager::ReceiveRelayed()
{
    const uint8_t* data = m_CurrentPacket.data.data();
    const size_t size = m_CurrentPacket.data.size();
    NetBitStream head(data, size);
    head.SetReadPosition(8);
    NetAddress client;
    if (m_PeerRole != kNetworkRoleServer || !head.ReadAddress(client) || size <= kRelayedMessageOffset)
    {
        LogError(NetFormat("Ignoring a short or unexpected relayed message from %s",
                           NetAddressString(m_CurrentPacket.sender).c_str()));
        return;
    }
    const uint8_t* inner = data + kRelayedMessageOffset;
    const size_t innerSize = size - kRelayedMessageOffset;
    const int identifier = PacketMessageIdentifier(inner, innerSize);
    const std::string clientText = NetAddressString(client);
    switch (identifier)
    {
    case kMessageKitCall:
        ReceiveCall(inner, innerSize, client);
        break;
    case kNetDisconnectionNotice:
        LogInfo(NetFormat("A proxied client has disconnected from this server. Player ID %d, IP %s",
                          PlayerIdForAddress(client), clientText.c_str()));
        ForgetPlayer(client);
        break;
    case kMessageViewStateUpdate:
    case kMessageViewStateFull:
        LogVerbose(NetFormat("State update from client %s, through proxy", clientText.c_str()));
        m_ScratchStream = NetBitStream(inner, innerSize);
        ReceiveViewState(client);
        break;
    case kMessagePlayerHello:
    {
        m_ScratchStream = NetBitStream(inner, innerSize);
        m_ScratchStream.SetReadPosition(8);
        uint32_t version = 0;
        if (!m_ScratchStream.ReadUInt32(version))
        {
            LogError(NetFormat("Ignoring a short relayed hello from %s", clientText.c_str()));
            break;
        }
        LogVerbose(NetFormat("Proxy version %u", version));
        AcceptClientHello(&client);
        break;
    }
    default:
        LogError(NetFormat("Unhandled relayed message %d from %s", identifier, clientText.c_str()));
        break;
    }
}

bool NetworkManager::IsRelayedPlayer(const NetAddress& address) const
{
    const NetworkPlayerRecord* record = FindPlayerRecord(address);
    return record != nullptr && record->relayed;
}

bool NetworkManager::SendToSystem(const NetBitStream& message, const NetAddress& to)
{
    if (!IsRelayedPlayer(to))
        return m_Peer.Send(message, to);
    m_RelayPacket.Reset();
    m_RelayPacket.WriteUInt8(kMessageRelayToPeer);
    m_RelayPacket.WriteAddress(to);
    m_RelayPacket.WriteBitsFrom(message, 0);
    return m_Peer.Send(m_RelayPacket, m_ProxyAddress);
}
