#include "Runtime/Web/Multiplayer/NetworkManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{
std::string AddressText(const NetAddress& address)
{
    return NetAddressText(address).data();
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}
} // namespace

void PlayerWelcome::Write(NetBitStream& stream) const
{
    stream.WriteInt32(version);
    stream.WriteInt32(serverPlayer);
    stream.WriteInt32(clientPlayer);
    stream.WriteUInt32(batchSize);
    stream.WriteUInt32(static_cast<uint32_t>(batches.size()));
    for (uint32_t batch : batches)
        stream.WriteUInt32(batch);
}

bool PlayerWelcome::Read(NetBitStream& stream)
{
    const size_t start = stream.ReadPosition();
    uint32_t count = 0;
    if (!stream.ReadInt32(version) || !stream.ReadInt32(serverPlayer) ||
        !stream.ReadInt32(clientPlayer) || !stream.ReadUInt32(batchSize) ||
        !stream.ReadUInt32(count) || stream.BitsLeft() / 32 < count)
    {
        stream.SetReadPosition(start);
        return false;
    }
    batches.resize(count);
    for (uint32_t& batch : batches)
        stream.ReadUInt32(batch);
    return true;
}

int PacketMessageIdentifier(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    if (data[0] == kNetTimestamp && size >= 10)
        return data[9];
    return data[0];
}

NetworkManager::NetworkManager() : m_Clock(&GetTimeSinceStartup)
{
    m_Allocator.Initialize(50, 100, 0, -1);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    m_Peer.Shutdown(0);
}

void NetworkManager::LogError(const std::string& text) const
{
    ErrorString(text.c_str());
}

void NetworkManager::LogInfo(const std::string& text) const
{
    if (m_DebugLevel >= 1)
        LogString(text.c_str());
}

void NetworkManager::LogVerbose(const std::string& text) const
{
    if (m_DebugLevel >= 2)
        LogString(text.c_str());
}

void NetworkManager::BroadcastMessage(const char* message, const int* argument) const
{
    if (m_Broadcast)
        m_Broadcast(message, argument);
}

void NetworkManager::FailedToConnect(int reason) const
{
    BroadcastMessage("OnFailedToConnect", &reason);
}

bool NetworkManager::InitializeServer(uint16_t port, int connections, const char* bindAddress)
{
    if (m_Peer.IsActive() || !m_Peer.Startup(port, connections, bindAddress))
        return false;
    m_PeerRole = kNetworkRoleServer;
    m_PlayerID = m_Allocator.ServerPlayer();
    m_SendGroupMask = 0xffffffffu;
    return true;
}

int NetworkManager::ConnectTo(const char* host, uint16_t port, const std::string& password)
{
    if (!m_Peer.IsActive() && !m_Peer.Startup(0, 0))
        return -3;
    m_ServerPassText = password;
    return m_Peer.Connect(host, port, password) ? 0 : -3;
}

void NetworkManager::Disconnect(unsigned blockMs, bool resetSecurity)
{
    m_Peer.Shutdown(blockMs);
    if (m_PeerRole == kNetworkRoleServer || m_PeerRole == kNetworkRoleClient)
    {
        const int reason = kNetworkDisconnected;
        BroadcastMessage("OnDisconnectedFromServer", &reason);
    }
    if (resetSecurity)
        m_Peer.SetIncomingPassword(std::string());
    m_Players.clear();
    m_PeerRole = kNetworkRoleNone;
    m_DeliverIncoming = true;
    m_SendGroupMask = 0;
    m_ServerAddress = NetAddress();
    m_ServerPassText.clear();
    m_PlayerID = -1;
    m_LastPlayerID = 0;
    m_LastSendTime = -1;
    m_UsedInitIndices.clear();
}

int NetworkManager::TakeInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = true;
            return static_cast<int>(i);
        }
    m_UsedInitIndices.push_back(true);
    return static_cast<int>(m_UsedInitIndices.size() - 1);
}

int NetworkManager::PlayerIdForAddress(const NetAddress& address) const
{
    const NetworkPlayerRecord* record = FindPlayerRecord(address);
    return record ? record->playerID : -1;
}

const NetworkPlayerRecord* NetworkManager::FindPlayerRecord(const NetAddress& address) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.recordAddress == address)
            return &record;
    return nullptr;
}

bool NetworkManager::SendGroupOpenFor(const NetAddress& address, int group) const
{
    const NetworkPlayerRecord* record = FindPlayerRecord(address);
    if (record == nullptr)
    {
        LogInfo(Formatted("NetworkPlayer instance not found for address %s, probably not connected",
                          AddressText(address).c_str()));
        return false;
    }
    return group >= 0 && group < 32 && (record->sendGroups & (1u << group)) != 0;
}

void NetworkManager::UpdateNetworking()
{
    m_HasPacket = false;
    if (m_DeliverIncoming)
        m_HasPacket = m_Peer.Receive(m_CurrentPacket);
    while (m_HasPacket)
    {
        const int identifier =
            PacketMessageIdentifier(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        HandlePeerMessage(identifier);
        m_HasPacket = false;
        if (!m_DeliverIncoming)
            break;
        m_HasPacket = m_Peer.Receive(m_CurrentPacket);
    }
    if (!m_Peer.IsActive())
        return;
    const double now = m_Clock ? m_Clock() : 0.0;
    if (m_Sendrate > 0 && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        if (m_StateSend)
            m_StateSend();
        m_LastSendTime = now;
    }
}

void NetworkManager::HandlePeerMessage(int identifier)
{
    const NetAddress sender = m_CurrentPacket.sender;
    const std::string senderText = AddressText(sender);
    switch (identifier)
    {
    case 1:
        break;
    case kNetConnectionAccepted:
    {
        m_ServerAddress = sender;
        NetBitStream hello;
        hello.WriteUInt8(kMessagePlayerHello);
        hello.WriteInt32(kNetworkProtocolVersion);
        if (!m_Peer.Send(hello, sender))
            LogError("Failed to send client init to server.");
        LogInfo(Formatted("Connected to %s\n", senderText.c_str()));
        break;
    }
    case kNetConnectionAttemptFailed:
        LogError(Formatted("The connection request to %s failed. Are you sure the server can be "
                           "connected to?",
                           senderText.c_str()));
        FailedToConnect(identifier);
        break;
    case kNetAlreadyConnected:
        LogError(Formatted("Failed to connect to %s because this system is already connected. "
                           "This can occur when the network connection is disconnected too "
                           "quickly for the remote system to receive the disconnect "
                           "notification, for example when using Network.Disconnect(0).",
                           senderText.c_str()));
        FailedToConnect(identifier);
        break;
    case kNetNewIncomingConnection:
        if (m_PeerRole == kNetworkRoleServer)
            LogInfo(Formatted("New connection established (%s)", senderText.c_str()));
        else
        {
            m_Peer.CloseConnection(sender, true);
            LogError("New incoming connection but not a server.");
        }
        break;
    case kNetNoFreeIncomingConnections:
        LogError("The system we attempted to connect to is not accepting new connections.");
        FailedToConnect(identifier);
        break;
    case kNetDisconnectionNotice:
    case kNetConnectionLost:
        if (m_PeerRole == kNetworkRoleServer)
        {
            LogInfo(Formatted("A client has disconnected from this server. Player ID %d, IP %s",
                              PlayerIdForAddress(sender), senderText.c_str()));
            ForgetPlayer(sender);
        }
        else
        {
            LogString("The server has disconnected from the client. Most likely the server has "
                      "shut down.");
            DropServerConnection(identifier);
        }
        break;
    case kNetInvalidPassword:
        LogError("The remote system is using a password and has refused our connection because "
                 "we did not set the correct password.");
        FailedToConnect(identifier);
        break;
    case 26:
        LogError("A packet has been tampered with in transit.");
        break;
    case kMessagePlayerWelcome:
        m_ScratchStream = NetBitStream(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        m_ScratchStream.SetReadPosition(8);
        ReceiveWelcome();
        break;
    case kMessagePlayerHello:
        m_ScratchStream = NetBitStream(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        m_ScratchStream.SetReadPosition(8);
        AcceptClientHello();
        break;
    default:
        LogError(Formatted("Unhandled message %d from %s", identifier, senderText.c_str()));
        break;
    }
}

void NetworkManager::AcceptClientHello()
{
    const NetAddress sender = m_CurrentPacket.sender;
    if (m_PeerRole != kNetworkRoleServer || FindPlayerRecord(sender) != nullptr)
    {
        // A hello to a peer that is not serving, or a second hello of a known player.
        LogError(Formatted("Unexpected client hello from %s", AddressText(sender).c_str()));
        return;
    }
    m_LastPlayerID += 1;
    const int player = m_LastPlayerID;
    int32_t version = 0;
    m_ScratchStream.ReadInt32(version);
    LogVerbose(Formatted("Network protocol version %d connected", version));

    NetworkPlayerRecord record;
    record.playerID = player;
    record.initIndex = TakeInitIndex();
    record.recordAddress = sender;
    record.peerIdText = std::to_string((uint64_t(sender.ipNetworkOrder) << 16) | sender.port);
    m_Players.push_back(record);

    PlayerWelcome welcome;
    welcome.serverPlayer = m_PlayerID;
    welcome.clientPlayer = player;
    welcome.batchSize = m_Allocator.BatchSize();
    const int batchCount = welcome.batchSize == 0
                               ? 1
                               : (m_ViewIDsPerClient - 1) / static_cast<int>(welcome.batchSize) + 1;
    for (int i = 0; i < batchCount; ++i)
        welcome.batches.push_back(m_Allocator.AllocateBatch(player));
    LogVerbose(Formatted("Allocated %d batches of size %u for player %d", batchCount,
                         welcome.batchSize, player));
    NetBitStream reply;
    reply.WriteUInt8(kMessagePlayerWelcome);
    welcome.Write(reply);
    if (m_Peer.Send(reply, sender))
        LogInfo(Formatted("Sent initalization to player %d", player));
    else
        LogError("Failed to send initialization message to new client");
    BroadcastMessage("OnPlayerConnected", &player);
}

void NetworkManager::ReceiveWelcome()
{
    const NetAddress sender = m_CurrentPacket.sender;
    PlayerWelcome welcome;
    if (m_PeerRole == kNetworkRoleServer || sender != m_ServerAddress ||
        !welcome.Read(m_ScratchStream))
    {
        LogError(Formatted("Ignoring a malformed or unexpected welcome from %s",
                           AddressText(sender).c_str()));
        return;
    }
    m_PlayerID = welcome.clientPlayer;
    m_Allocator.Initialize(welcome.batchSize, static_cast<uint32_t>(m_ViewIDsPerClient),
                           welcome.serverPlayer, m_PlayerID);
    for (uint32_t batch : welcome.batches)
        m_Allocator.AddBatch(batch);
    m_Players.clear();
    NetworkPlayerRecord server;
    server.playerID = welcome.serverPlayer;
    server.recordAddress = sender;
    m_Players.push_back(server);
    m_PeerRole = kNetworkRoleClient;
    m_SendGroupMask = 0xffffffffu;
    BroadcastMessage("OnConnectedToServer", nullptr);
    LogInfo(Formatted("Set player ID to %d\n", m_PlayerID));
}

void NetworkManager::ForgetPlayer(const NetAddress& address)
{
    const int player = PlayerIdForAddress(address);
    if (player == -1)
    {
        LogError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    for (NetworkPlayerRecord& record : m_Players)
        if (record.recordAddress == address)
            record.disconnected = true;
    BroadcastMessage("OnPlayerDisconnected", &player);
    for (auto it = m_Players.begin(); it != m_Players.end();)
    {
        if (it->recordAddress == address)
        {
            if (it->initIndex >= 0 && static_cast<size_t>(it->initIndex) < m_UsedInitIndices.size())
                m_UsedInitIndices[static_cast<size_t>(it->initIndex)] = false;
            it = m_Players.erase(it);
        }
        else
            ++it;
    }
}

void NetworkManager::DropServerConnection(int reason)
{
    BroadcastMessage("OnDisconnectedFromServer", &reason);
    m_PeerRole = kNetworkRoleNone;
    m_Players.clear();
}
