#include "Runtime/Web/Multiplayer/NetworkManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Web/Multiplayer/MasterServerInterface.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{
uint32_t GroupBit(int group)
{
    return group >= 0 && group < 32 ? 1u << group : 0u;
}

NetBitStream PayloadStream(const std::vector<uint8_t>& bytes, uint32_t bits)
{
    NetBitStream stream(bytes.data(), bytes.size());
    stream.Truncate(bits);
    return stream;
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
    for (const char* name : {kCallNetworkInstantiate, kCallReceiveViewIDBatch,
                             kCallRequestViewIDBatch, kCallNetworkDestroy})
        m_CallNames.insert(name);
    m_Allocator.Initialize(50, 100, 0, -1);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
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
    if (IsVerbose())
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
    m_ConnectionLimit = connections;
    m_PlayerID = m_Allocator.ServerPlayer();
    m_SendGroupMask = 0xffffffffu;
    if (m_NatMode && !ConnectToFacilitator())
        LogError(NetFormat("Failed to connect to NAT facilitator at %s\n",
                           NetAddressString(m_FacilitatorAddress).c_str()));
    if (m_RelayViaProxy &&
        !m_Peer.Connect(NetHostString(m_ProxyAddress).c_str(), m_ProxyAddress.port, m_ProxyPassText))
        LogError(NetFormat("Failed to connect to proxy server at %s\n", NetAddressString(m_ProxyAddress).c_str()));
    return true;
}

int NetworkManager::ConnectTo(const char* host, uint16_t port, const std::string& password)
{
    if (m_NatMode)
        SetNatMode(false);
    if (!m_Peer.IsActive() && !m_Peer.Startup(0, 0))
        return -3;
    if (m_RelayViaProxy)
    {
        const int started = ConnectThroughProxy(host, port, password);
        if (started == 0)
            LogInfo("Running as client. No player ID set yet.");
        return started;
    }
    m_ServerPassText = password;
    if (!m_Peer.Connect(host, port, password))
    {
        LogError("Failed to connect. This is caused by an incorrect parameters, internal error or "
                 "too many existing connections.");
        return -3;
    }
    LogInfo("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::SetNatMode(bool natMode)
{
    m_NatMode = natMode;
    if (natMode && !m_NatClient.IsAttached())
        m_NatClient.Attach(m_Peer);
    else if (!natMode)
        m_NatClient.Detach();
}

bool NetworkManager::ConnectToFacilitator()
{
    return m_Peer.Connect(NetHostString(m_FacilitatorAddress).c_str(), m_FacilitatorAddress.port,
                          std::string());
}

int NetworkManager::ConnectThroughNat(uint64_t target, const std::string& password)
{
    if (!m_Peer.IsActive() && !m_Peer.Startup(0, 0))
        return -3;
    SetNatMode(true);
    m_NatTargetGuid = target;
    m_ServerPassText = password;
    return ConnectToFacilitator() ? 0 : -3;
}

bool NetworkManager::ProbeInternalAddresses(const std::vector<NetAddress>& addresses,
                                            const std::string& password)
{
    if (!m_Peer.IsActive() && !m_Peer.Startup(0, 0))
        return false;
    bool pinged = false;
    for (const NetAddress& address : addresses)
        pinged = m_Peer.Ping(NetHostString(address).c_str(), address.port) || pinged;
    if (!pinged)
        return false;
    m_ServerPassText = password;
    m_NatProbePending = true;
    m_NatProbeStarted = m_Clock ? m_Clock() : 0.0;
    return true;
}

void NetworkManager::ExpireNatProbe()
{
    if (!m_NatProbePending || (m_Clock ? m_Clock() : 0.0) - m_NatProbeStarted <= 5.0)
        return;
    m_NatProbePending = false;
    LogError("Unable to connect internally to NAT target(s), no response.");
    FailedToConnect(-5);
}

// The first internal address of a NAT server that answers the probe wins.
void NetworkManager::ReceivePong()
{
    const NetAddress sender = m_CurrentPacket.sender;
    LogString(NetFormat("Received pong from %s", NetAddressString(sender).c_str()).c_str());
    if (!m_NatProbePending)
        return;
    m_NatProbePending = false;
    const std::string password = m_ServerPassText;
    ConnectTo(NetHostString(sender).c_str(), sender.port, password);
}

void NetworkManager::MoveFacilitator(const NetAddress& address)
{
    const bool wasConnected = m_Peer.IsConnected(m_FacilitatorAddress);
    m_Peer.CloseConnection(m_FacilitatorAddress, true);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !ConnectToFacilitator())
        LogError("Internal problem connecting to new facilitator address");
}

void NetworkManager::Disconnect(unsigned blockMs, bool resetSecurity)
{
    if (m_MasterServer != nullptr)
    {
        m_MasterServer->WithdrawGameHost();
        m_MasterServer->QueryPeer().Shutdown(200);
    }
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
    m_NatProbePending = false;
    m_UsedInitIndices.clear();
    m_BufferedCalls.clear();
    m_PendingBatchRequests = 0;
    for (NetworkViewEntry& view : m_Views)
    {
        view.fullStateSentBits.clear();
        view.ownerAddress = NetAddress();
    }
}

int NetworkManager::TakeInitIndex()
{
    size_t index = 0;
    while (index < m_UsedInitIndices.size() && m_UsedInitIndices[index])
        ++index;
    if (index == m_UsedInitIndices.size())
        m_UsedInitIndices.push_back(true);
    m_UsedInitIndices[index] = true;
    for (NetworkViewEntry& view : m_Views)
    {
        view.SetPlayerScope(index, true);
        view.SetFullStateSent(index, false);
    }
    return static_cast<int>(index);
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
        LogInfo(NetFormat("NetworkPlayer instance not found for address %s, probably not connected",
                          NetAddressString(address).c_str()));
        return false;
    }
    return group >= 0 && group < 32 && (record->sendGroups & (1u << group)) != 0;
}

void NetworkManager::UpdateNetworking()
{
    m_HasPacket = false;
    if (m_DeliverIncoming)
    {
        m_Peer.ReadArrived();
        m_HasPacket = m_Peer.ReceiveQueued(m_CurrentPacket);
    }
    ExpireNatProbe();
    if (m_Tester)
        m_ConnectionTestStatus = m_Tester->Update();
    m_NatClient.Update();
    if (!m_PingQueue.empty() && !m_PingRunning)
    {
        if (m_PingThread.joinable())
            m_PingThread.join();
        std::shared_ptr<PingTime> ping = std::move(m_PingQueue.front());
        m_PingQueue.pop_front();
        m_PingRunning = true;
        m_PingThread = std::thread(
            [this, ping]
            {
                ping->Run();
                m_PingRunning = false;
            });
    }
    while (m_HasPacket)
    {
        const int identifier =
            PacketMessageIdentifier(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        if (m_MasterServer != nullptr && m_CurrentPacket.sender == m_MasterServer->MasterAddress())
            m_MasterServer->HandleMessage(m_CurrentPacket, identifier);
        else
            HandlePeerMessage(identifier);
        m_HasPacket = false;
        if (!m_DeliverIncoming)
            break;
        m_HasPacket = m_Peer.ReceiveQueued(m_CurrentPacket);
    }
    if (!m_Peer.IsActive())
        return;
    const double now = m_Clock ? m_Clock() : 0.0;
    if (m_Sendrate > 0 && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        if (m_StateSend)
            m_StateSend();
        for (NetworkViewEntry& view : m_Views)
        {
            if (view.stateSynchronization == kStateSyncOff ||
                (m_SendGroupMask & GroupBit(view.group)) == 0)
                continue;
            if (m_PeerRole == kNetworkRoleClient)
            {
                if (view.ownerAddress == m_Peer.LocalAddress())
                    SendViewState(view, m_ServerAddress, false);
            }
            else if (m_PeerRole == kNetworkRoleServer)
                SendViewState(view, view.ownerAddress, true);
        }
        m_LastSendTime = now;
    }
}

void NetworkManager::HandlePeerMessage(int identifier)
{
    const NetAddress sender = m_CurrentPacket.sender;
    // Formatted only when a message names the sender: most packets need no text.
    const auto senderText = [&sender] { return NetAddressString(sender); };
    if (HandleNatMessage(identifier) || HandleProxyMessage(identifier))
        return;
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
        LogInfo(NetFormat("Connected to %s\n", senderText().c_str()));
        break;
    }
    case kNetConnectionAttemptFailed:
        LogError(NetFormat("The connection request to %s failed. Are you sure the server can be "
                           "connected to?",
                           senderText().c_str()));
        FailedToConnect(identifier);
        break;
    case kNetAlreadyConnected:
        LogError(NetFormat("Failed to connect to %s because this system is already connected. "
                           "This can occur when the network connection is disconnected too "
                           "quickly for the remote system to receive the disconnect "
                           "notification, for example when using Network.Disconnect(0).",
                           senderText().c_str()));
        FailedToConnect(identifier);
        break;
    case kNetNewIncomingConnection:
        if (m_Tester && sender == m_TesterAddress)
        {
            // The tester reached the game's port.
            m_Tester->PortReached();
            m_ConnectionTestStatus = m_Tester->Status();
            m_Peer.CloseConnection(sender, false);
        }
        else if (m_PeerRole == kNetworkRoleServer)
            LogInfo(NetFormat("New connection established (%s)", senderText().c_str()));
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
        if ((sender == m_TesterAddress && m_TesterAddress.IsAssigned()) ||
            (m_PeerRole == kNetworkRoleServer && sender == m_PreviousMasterAddress &&
             m_PreviousMasterAddress.IsAssigned()))
            break;
        if (m_PeerRole == kNetworkRoleServer)
        {
            LogInfo(NetFormat("A client has disconnected from this server. Player ID %d, IP %s",
                              PlayerIdForAddress(sender), senderText().c_str()));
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
    case kNetUnconnectedPong:
        ReceivePong();
        break;
    case kMessageViewStateUpdate:
    case kMessageViewStateFull:
        m_ScratchStream = NetBitStream(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        ReceiveViewState(sender);
        break;
    case kMessageKitCall:
        ReceiveCall(m_CurrentPacket.data.data(), m_CurrentPacket.data.size(), sender);
        break;
    case kMessageBufferRemoveRequest:
        m_ScratchStream = NetBitStream(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        m_ScratchStream.SetReadPosition(8);
        ReceiveRemoveRequest();
        break;
    case kMessagePlayerWelcome:
        m_ScratchStream = NetBitStream(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        m_ScratchStream.SetReadPosition(8);
        ReceiveWelcome();
        break;
    case kMessagePlayerHello:
        m_ScratchStream = NetBitStream(m_CurrentPacket.data.data(), m_CurrentPacket.data.size());
        m_ScratchStream.SetReadPosition(8);
        AcceptClientHello(nullptr);
        break;
    case kMessageRelayFromPeer:
    case kMessageRelayServerHello:
        // Only the proxy relays: anyone else could speak for other addresses.
        LogError(NetFormat("Ignoring relay message %d from %s, which is not the proxy server", identifier,
                           senderText().c_str()));
        break;
    default:
        LogError(NetFormat("Unhandled message %d from %s", identifier, senderText().c_str()));
        break;
    }
}

bool NetworkManager::HandleNatMessage(int identifier)
{
    const NetAddress sender = m_CurrentPacket.sender;
    const bool fromFacilitator = m_FacilitatorAddress.IsAssigned() && sender == m_FacilitatorAddress;
    uint64_t target = 0;
    switch (identifier)
    {
    case kNetConnectionAccepted:
        if (!fromFacilitator)
            return false;
        LogInfo(NetFormat("Connected to facilitator at %s\n", NetAddressString(m_FacilitatorAddress).c_str()));
        if (m_NatMode && m_PeerRole != kNetworkRoleServer)
        {
            LogInfo(NetFormat("Doing NAT punch through to %llu using %s\n",
                              static_cast<unsigned long long>(m_NatTargetGuid), NetAddressString(m_FacilitatorAddress).c_str()));
            m_NatClient.OpenNAT(m_NatTargetGuid, m_FacilitatorAddress);
        }
        return true;
    case kNetDisconnectionNotice:
    case kNetConnectionLost:
        return HandleFacilitatorLoss();
    case kNatConnectAt:
        if (!fromFacilitator || !m_NatClient.HandleConnectAt(m_CurrentPacket))
            LogError(NetFormat("Unusable NAT punch-through meeting from %s", NetAddressString(sender).c_str()));
        return true;
    case kNatTargetNotConnected:
    case kNatTargetLost:
        if (!ReadNatTargetGuid(m_CurrentPacket, target))
            LogError(NetFormat("Truncated NAT message %d from %s", identifier, NetAddressString(sender).c_str()));
        else if (identifier == kNatTargetNotConnected)
            LogError(NetFormat("NAT target %llu not connected to NAT facilitator %s\n",
                               static_cast<unsigned long long>(target), NetAddressString(sender).c_str()));
        else
            LogError(NetFormat("Connection to target %llu lost\n", static_cast<unsigned long long>(target)));
        FailedToConnect(identifier);
        return true;
    case kNatPunchFailed:
    {
        const bool initiated = m_CurrentPacket.data.size() > 1 && (m_CurrentPacket.data[1] & 0x80) != 0;
        const unsigned long long guid = m_CurrentPacket.guid;
        if (initiated)
        {
            LogError(NetFormat("Initiating NAT punchthrough attempt to target %llu failed\n", guid));
            FailedToConnect(identifier);
        }
        else
            LogError(NetFormat("Receiving NAT punchthrough attempt from target %llu failed\n", guid));
        return true;
    }
    case kNatPunchSucceeded:
        PunchthroughSucceeded();
        return true;
    default:
        return false;
    }
}

bool NetworkManager::HandleFacilitatorLoss()
{
    const NetAddress sender = m_CurrentPacket.sender;
    if (m_PeerRole == kNetworkRoleServer && m_PreviousFacilitatorAddress.IsAssigned() &&
        sender == m_PreviousFacilitatorAddress)
        return true;
    if (!m_FacilitatorAddress.IsAssigned() || sender != m_FacilitatorAddress)
        return false;
    // A client's facilitator only brokered the route: losing it is not losing the server.
    if (m_PeerRole != kNetworkRoleServer)
        return true;
    LogString("Connection lost to NAT facilitator, reconnecting.\n");
    if (!ConnectToFacilitator())
        LogError(NetFormat("Failed to reconnect to NAT facilitator at %s\n",
                           NetAddressString(m_FacilitatorAddress).c_str()));
    return true;
}

void NetworkManager::PunchthroughSucceeded()
{
    const NetAddress sender = m_CurrentPacket.sender;
    const bool initiated = m_CurrentPacket.data.size() > 1 && m_CurrentPacket.data[1] != 0;
    if (!initiated)
    {
        LogInfo(NetFormat("Successfully accepted NAT punchthrough connection from %s\n",
                          NetAddressString(sender).c_str()));
        return;
    }
    LogInfo(NetFormat("Successfully performed NAT punchthrough to %s\n", NetAddressString(sender).c_str()));
    m_ServerAddress = sender;
    if (!m_Peer.Connect(NetHostString(sender).c_str(), sender.port, m_ServerPassText))
        LogError("Failed to connect. This is caused by an incorrect parameters, internal error or "
                 "too many existing connections.");
}

void NetworkManager::AcceptClientHello(const NetAddress* relayed)
{
    const NetAddress sender = relayed != nullptr ? *relayed : m_CurrentPacket.sender;
    if (m_PeerRole != kNetworkRoleServer || FindPlayerRecord(sender) != nullptr)
    {
        // A hello to a peer that is not serving, or a second hello of a known player.
        LogError(NetFormat("Unexpected client hello from %s", NetAddressString(sender).c_str()));
        return;
    }
    m_LastPlayerID += 1;
    const int player = m_LastPlayerID;
    int32_t version = 0;
    m_ScratchStream.ReadInt32(version);
    LogVerbose(NetFormat("Network protocol version %d connected", version));

    NetworkPlayerRecord record;
    record.playerID = player;
    record.initIndex = TakeInitIndex();
    record.recordAddress = sender;
    record.peerIdText = std::to_string(m_CurrentPacket.guid);
    record.relayed = relayed != nullptr;
    if (record.relayed)
        LogInfo(NetFormat("Registering new proxied client %s", NetAddressString(sender).c_str()));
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
    LogVerbose(NetFormat("Allocated %d batches of size %u for player %d", batchCount,
                         welcome.batchSize, player));
    NetBitStream reply;
    reply.WriteUInt8(kMessagePlayerWelcome);
    welcome.Write(reply);
    if (SendToSystem(reply, sender))
        LogInfo(NetFormat("Sent initalization to player %d", player));
    else
        LogError("Failed to send initialization message to new client");
    ReplayBufferedCalls(record);
    BroadcastMessage("OnPlayerConnected", &player);
}

void NetworkManager::ReceiveWelcome()
{
    const NetAddress sender = m_CurrentPacket.sender;
    PlayerWelcome welcome;
    const NetAddress expected = m_RelayViaProxy ? m_ProxyAddress : m_ServerAddress;
    if (m_PeerRole == kNetworkRoleServer || sender != expected || !welcome.Read(m_ScratchStream))
    {
        LogError(NetFormat("Ignoring a malformed or unexpected welcome from %s",
                           NetAddressString(sender).c_str()));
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
    if (m_RelayViaProxy)
        m_ServerAddress = m_ProxyAddress;
    BroadcastMessage("OnConnectedToServer", nullptr);
    LogInfo(NetFormat("Set player ID to %d\n", m_PlayerID));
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

uint64_t NetworkManager::NowMs() const
{
    const double seconds = m_Clock ? m_Clock() : 0.0;
    return seconds > 0 ? static_cast<uint64_t>(seconds * 1000.0) : 0;
}

NetworkViewEntry* NetworkManager::FindViewByID(const NetworkViewID& id)
{
    for (NetworkViewEntry& view : m_Views)
        if (view.viewID == id)
            return &view;
    LogError(NetFormat("View ID %s not found during lookup. Strange behaviour may occur",
                       id.ToText().c_str()));
    return nullptr;
}

bool NetworkManager::SendKitCall(const std::string& name, const NetBitStream& payload,
                                 uint64_t timestamp, const NetAddress& to)
{
    // Kept between sends, so its buffer is reused.
    m_SendPacket.Reset();
    KitCall::Write(m_SendPacket, name, timestamp, payload);
    return SendToSystem(m_SendPacket, to);
}

bool NetworkManager::SendCall(const std::string& name, const RpcHeader& header,
                              const NetBitStream& arguments)
{
    RpcHeader sent = header;
    sent.relay = m_PeerRole == kNetworkRoleClient && header.Target() == kRpcPlayer;
    NetBitStream& payload = m_SendPayload;
    payload.Reset();
    if (!sent.Write(payload))
        return false;
    payload.WriteBitsFrom(arguments, 0);
    if (m_PeerRole == kNetworkRoleClient)
        return SendKitCall(name, payload, NowMs(), m_ServerAddress);
    if (m_PeerRole != kNetworkRoleServer)
        return false;
    const int group = [&]
    {
        for (const NetworkViewEntry& view : m_Views)
            if (view.viewID == header.viewID)
                return view.group;
        return 0;
    }();
    if (header.Target() == kRpcOthers || header.Target() == kRpcAll)
        SendCallToPlayers(name, payload, NetAddress(), NowMs(), group);
    else if (header.Target() == kRpcPlayer)
        RelayCallToPlayer(name, payload, header.targetPlayer);
    if (header.Buffered())
        AddBufferedCall(name, m_PlayerID, header.viewID, group, payload);
    return true;
}

void NetworkManager::ReceiveCall(const uint8_t* data, size_t size, const NetAddress& sender)
{
    // Formatted only when a message names the sender: most packets need no text.
    const auto senderText = [&sender] { return NetAddressString(sender); };
    KitCall call;
    if (!call.Read(data, size))
    {
        LogError(NetFormat("Dropping a malformed call from %s", senderText().c_str()));
        return;
    }
    if (m_CallNames.count(call.name) == 0)
    {
        LogError(NetFormat("Dropping the call '%s' from %s: no call of that name is registered",
                           call.name.c_str(), senderText().c_str()));
        return;
    }
    if (ReceiveInternalCall(call, sender))
        return;
    NetBitStream payload(std::move(call.payload), call.payloadBits);
    RpcHeader header;
    if (!header.Read(payload))
    {
        LogError(NetFormat("Dropping the call '%s' from %s: its header does not read",
                           call.name.c_str(), senderText().c_str()));
        return;
    }
    if (IsVerbose())
        LogVerbose(NetFormat("Received RPC '%s'- mode %u - sender %s", call.name.c_str(), header.Target(),
                             senderText().c_str()));
    if (header.Target() == kRpcPlayer && header.relay)
    {
        if (m_PeerRole != kNetworkRoleServer || FindPlayerRecord(sender) == nullptr)
        {
            LogError(NetFormat("Dropping the call '%s' from %s: only a server passes calls on",
                               call.name.c_str(), senderText().c_str()));
            return;
        }
        RpcHeader passed = header;
        passed.relay = false;
        NetBitStream relayed;
        passed.Write(relayed);
        relayed.WriteRemainingBits(payload);
        RelayCallToPlayer(call.name, relayed, header.targetPlayer);
        return;
    }
    const NetworkViewEntry* view = FindViewByID(header.viewID);
    if (view == nullptr)
    {
        LogError(NetFormat("Could't invoke RPC function '%s' because the networkView '%s' "
                           "doesn't exist",
                           call.name.c_str(), header.viewID.ToText().c_str()));
        return;
    }
    const NetworkPlayerRecord* record = FindPlayerRecord(sender);
    if (record == nullptr || (record->receiveGroups & GroupBit(view->group)) == 0)
    {
        LogInfo(NetFormat("RPC %s is ignored since the group of the network view is disabled.",
                          call.name.c_str()));
        return;
    }
    // The invoke may add or remove views: what this call needs of the view is copied.
    const int group = view->group;
    const NetworkViewEntry::Invoke invoke = view->invoke;
    if (m_PeerRole == kNetworkRoleServer || IsVerbose())
        RelayCall(call.name, header, group, call.timestampMs, sender, payload);
    RpcMessageInfo info;
    info.timestamp = double(call.timestampMs) / 1000.0;
    info.sender = record->playerID;
    info.viewID = header.viewID;
    if (invoke && !invoke(call.name, payload, info))
        LogError(NetFormat("RPC call failed because the function '%s' does not exist in any "
                           "script attached to'%s'",
                           call.name.c_str(), header.viewID.ToText().c_str()));
}

void NetworkManager::RelayCall(const std::string& name, const RpcHeader& header, int group,
                               uint64_t timestamp, const NetAddress& sender,
                               const NetBitStream& payload)
{
    if (IsVerbose())
        LogVerbose(NetFormat("Relay RPC - name: %s - mode %u - sender %s", name.c_str(), header.Target(),
                             NetAddressString(sender).c_str()));
    if (m_PeerRole != kNetworkRoleServer)
        return;
    if (header.Target() == kRpcOthers || header.Target() == kRpcAll)
        SendCallToPlayers(name, payload, sender, timestamp, group);
    if (header.Buffered())
        AddBufferedCall(name, PlayerIdForAddress(sender), header.viewID, group, payload);
}

void NetworkManager::SendCallToPlayers(const std::string& name, const NetBitStream& payload,
                                       const NetAddress& except, uint64_t timestamp, int group)
{
    for (const NetworkPlayerRecord& record : m_Players)
    {
        if (record.recordAddress == except || (record.sendGroups & GroupBit(group)) == 0 ||
            record.disconnected)
            continue;
        if (!SendKitCall(name, payload, timestamp, record.recordAddress))
            LogError(NetFormat(record.relayed ? "Couldn't send RPC function '%s' through proxy\n"
                                              : "Couldn't send RPC function '%s'\n",
                               name.c_str()));
    }
}

void NetworkManager::RelayCallToPlayer(const std::string& name, const NetBitStream& payload,
                                       int player)
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.playerID == player)
        {
            if (record.relayed && IsVerbose())
                LogVerbose(NetFormat("Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                                     NetAddressString(record.recordAddress).c_str()));
            if (!SendKitCall(name, payload, NowMs(), record.recordAddress))
                LogError(NetFormat("Couldn't relay RPC call '%s'", name.c_str()));
            return;
        }
    LogError(NetFormat("Couldn't relay RPC call '%s' because the player %d is not connected",
                       name.c_str(), player));
}

void NetworkManager::AddBufferedCall(const std::string& name, int sender,
                                     const NetworkViewID& viewID, int group,
                                     const NetBitStream& payload)
{
    BufferedRPC entry;
    entry.name = name;
    entry.sender = sender;
    entry.viewID = viewID;
    entry.groupNumber = group;
    entry.payload = payload.Bytes();
    entry.payloadBits = static_cast<uint32_t>(payload.BitsWritten());
    m_BufferedCalls.push_back(std::move(entry));
    LogInfo(NetFormat("Added RPC '%s' to buffer.", name.c_str()));
}

void NetworkManager::RemoveBufferedCalls(int player, const NetworkViewID& viewID,
                                         uint32_t groupMask)
{
    if (m_PeerRole == kNetworkRoleClient)
    {
        NetBitStream request;
        request.WriteUInt8(kMessageBufferRemoveRequest);
        request.WriteInt32(player);
        viewID.WriteCompact(request);
        request.WriteUInt32(groupMask);
        if (m_Peer.Send(request, m_ServerAddress))
            LogInfo("Sent remove RPCs player command to server");
        else
            LogError("Failed to send remove RPCs command to network");
        return;
    }
    if (m_PeerRole != kNetworkRoleServer)
        return;
    int removed = 0;
    for (auto it = m_BufferedCalls.begin(); it != m_BufferedCalls.end();)
    {
        const bool matches = (groupMask & GroupBit(it->groupNumber)) != 0 &&
                             (viewID.IsUnassigned() || it->viewID == viewID) &&
                             (player == -1 || it->sender == player);
        if (!matches)
        {
            ++it;
            continue;
        }
        LogInfo(NetFormat("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                          it->name.c_str(), it->viewID.ToText().c_str(), it->sender,
                          it->groupNumber));
        it = m_BufferedCalls.erase(it);
        ++removed;
    }
    LogInfo(NetFormat("%d RPC function were removed with RemoveRPC", removed));
}

void NetworkManager::ReceiveRemoveRequest()
{
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (m_PeerRole != kNetworkRoleServer || FindPlayerRecord(m_CurrentPacket.sender) == nullptr ||
        !m_ScratchStream.ReadInt32(player) || !viewID.ReadCompact(m_ScratchStream) ||
        !m_ScratchStream.ReadUInt32(mask))
    {
        LogError(NetFormat("Ignoring a malformed or unexpected remove request from %s",
                           NetAddressString(m_CurrentPacket.sender).c_str()));
        return;
    }
    RemoveBufferedCalls(player, viewID, mask);
}

void NetworkManager::ReplayBufferedCalls(const NetworkPlayerRecord& record)
{
    const uint64_t now = NowMs();
    for (const BufferedRPC& entry : m_BufferedCalls)
        if (!SendKitCall(entry.name, PayloadStream(entry.payload, entry.payloadBits), now,
                         record.recordAddress))
            LogError(record.relayed ? "Couldn't send buffered RPCs to proxied client"
                                    : "Couldn't send buffered RPCs to client");
}

void NetworkManager::SetPlayerGroup(int player, int group, bool receive, bool enabled)
{
    for (NetworkPlayerRecord& record : m_Players)
        if (record.playerID == player)
        {
            uint32_t& mask = receive ? record.receiveGroups : record.sendGroups;
            mask = enabled ? (mask | GroupBit(group)) : (mask & ~GroupBit(group));
        }
}

void NetworkViewEntry::SetPlayerScope(size_t index, bool inScope)
{
    if (index >= scopeBits.size())
        scopeBits.resize(index + 1, false);
    scopeBits[index] = inScope;
}

void NetworkViewEntry::SetFullStateSent(size_t index, bool sent)
{
    if (index < fullStateSentBits.size())
        fullStateSentBits[index] = sent;
    else if (sent)
    {
        fullStateSentBits.resize(index + 1, false);
        fullStateSentBits[index] = true;
    }
}

bool NetworkViewEntry::IsInScope(size_t index)
{
    if (index < scopeBits.size())
        return scopeBits[index];
    SetPlayerScope(index, true);
    return true;
}

NetworkViewEntry& NetworkManager::AddView(const NetworkViewEntry& view)
{
    m_Views.push_back(view);
    NetworkViewEntry& added = m_Views.back();
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
        if (m_UsedInitIndices[i])
            added.SetPlayerScope(i, true);
    return added;
}

bool NetworkManager::SerializeState(NetworkViewEntry& view, NetBitStream& stream,
                                    std::vector<uint8_t>* current,
                                    const std::vector<uint8_t>* previous, uint8_t identifier)
{
    stream.Reset();
    if (m_PeerRole == kNetworkRoleClient && m_RelayViaProxy)
        stream.WriteUInt8(kMessageRelayClientState);
    stream.WriteUInt8(kNetTimestamp);
    stream.WriteUInt64(NowMs());
    stream.WriteUInt8(identifier);
    view.viewID.WriteCompact(stream);
    RpcMessageInfo info;
    info.timestamp = -1;
    info.sender = -1;
    info.viewID = view.viewID;
    StatePacker packer(stream, false, previous, current, info);
    if (!view.serialize || !view.serialize(packer))
    {
        LogError(NetFormat("Network View synchronization of  %s is not supported. Pack the state "
                           "manually from a script.",
                           view.viewID.ToText().c_str()));
        return false;
    }
    return packer.Changed();
}

void NetworkManager::SendViewState(NetworkViewEntry& view, const NetAddress& address,
                                   bool broadcast)
{
    std::vector<NetAddress> updates, fulls;
    const std::vector<NetworkPlayerRecord> players = m_Players;
    for (const NetworkPlayerRecord& record : players)
    {
        bool takesPart = true;
        if (m_PeerRole == kNetworkRoleServer)
            takesPart =
                (record.sendGroups & GroupBit(view.group)) != 0 &&
                (broadcast ? record.recordAddress != address : record.recordAddress == address);
        const size_t index = static_cast<size_t>(record.initIndex < 0 ? 0 : record.initIndex);
        if (!takesPart || !view.IsInScope(index))
            continue;
        if (index < view.fullStateSentBits.size() && view.fullStateSentBits[index])
            updates.push_back(record.recordAddress);
        else
        {
            fulls.push_back(record.recordAddress);
            view.SetFullStateSent(index, true);
        }
    }
    const bool delta = view.DeltaMode();
    NetBitStream stream;
    if (!updates.empty())
    {
        std::vector<uint8_t> current;
        if (SerializeState(view, stream, delta ? &current : nullptr,
                           delta ? &view.lastSentState : nullptr, kMessageViewStateUpdate))
        {
            SendStateTo(stream, updates, false);
            LogVerbose(NetFormat("Sending generic state update, broadcast %s, view ID '%s'\n",
                                 broadcast ? "on" : "off", view.viewID.ToText().c_str()));
        }
        if (delta)
            view.lastSentState = std::move(current);
    }
    if (!fulls.empty())
    {
        std::vector<uint8_t> current;
        SerializeState(view, stream, delta ? &current : nullptr, nullptr, kMessageViewStateFull);
        SendStateTo(stream, fulls, true);
        LogVerbose(NetFormat("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                             broadcast ? "on" : "off", view.viewID.ToText().c_str()));
        if (delta)
            view.lastSentState = std::move(current);
    }
}

void NetworkManager::SendStateTo(const NetBitStream& stream, const std::vector<NetAddress>& receivers,
                                 bool initial)
{
    for (const NetAddress& to : receivers)
    {
        const bool relayed = IsRelayedPlayer(to);
        if (relayed && IsVerbose())
            LogVerbose(NetFormat(initial ? "Sending initial state relay message through proxy, destination is %s"
                                         : "Sending state update relay message through proxy, destination is %s",
                                 NetAddressString(to).c_str()));
        if (SendToSystem(stream, to))
            continue;
        if (initial)
            LogError(relayed ? "Failed to send relayed initial update" : "Failed to send initial update");
        else
            LogError(relayed ? "Failed to send relayed state update" : "Failed to send state update");
    }
}

void NetworkManager::ReceiveViewState(const NetAddress& sender)
{
    NetBitStream& stream = m_ScratchStream;
    RpcMessageInfo info;
    uint8_t identifier = 0;
    uint64_t time = 0;
    if (!stream.ReadUInt8(identifier))
        return;
    if (identifier == kNetTimestamp)
    {
        if (!stream.ReadUInt64(time) || !stream.ReadUInt8(identifier))
            return;
        info.timestamp = double(time) / 1000.0;
    }
    NetworkViewID id;
    if (!id.ReadCompact(stream))
    {
        LogError(NetFormat("Dropping a state message without a view ID from %s",
                           NetAddressString(sender).c_str()));
        return;
    }
    info.sender = PlayerIdForAddress(sender);
    info.viewID = id;
    NetworkViewEntry* view = FindViewByID(id);
    if (view == nullptr)
    {
        LogError(
            NetFormat("Received state update for view id' %s' but the NetworkView doesn't exist",
                      id.ToText().c_str()));
        return;
    }
    const NetworkPlayerRecord* record = FindPlayerRecord(sender);
    if (record == nullptr || (record->receiveGroups & GroupBit(view->group)) == 0)
    {
        LogInfo(NetFormat("Received state update for view '%s' and ignored it because the channel "
                          "%d is disabled.\n",
                          id.ToText().c_str(), view->group));
        return;
    }
    if (m_PeerRole == kNetworkRoleClient)
    {
        if (view->ownerAddress.IsAssigned())
        {
            LogError("State update for an object this players owns has been received. Packet was "
                     "ignored.");
            return;
        }
        if (sender != m_ServerAddress)
        {
            LogError(NetFormat("State update was received from someone else than the server. "
                               "Packet was ignored. Sender was %s",
                               NetAddressString(sender).c_str()));
            return;
        }
    }
    else if (m_PeerRole == kNetworkRoleServer && sender != view->ownerAddress)
    {
        // Only the owner of a view sends its state; anyone else could overwrite it.
        LogError(NetFormat("State update for view '%s' from %s, which does not own it. Packet was "
                           "ignored.",
                           id.ToText().c_str(), NetAddressString(sender).c_str()));
        return;
    }
    if (identifier == kMessageViewStateFull)
    {
        view->initialStateReceived = true;
        view->lastReceivedState.clear();
    }
    else if (view->DeltaMode() && !view->initialStateReceived)
    {
        LogError(NetFormat("Received state update for view ID %s but no initial state has ever "
                           "been sent. Ignoring message.\n",
                           id.ToText().c_str()));
        return;
    }
    const bool delta = view->DeltaMode();
    std::vector<uint8_t> current;
    StatePacker packer(stream, true, delta ? &view->lastReceivedState : nullptr,
                       delta ? &current : nullptr, info);
    if (!view->serialize || !view->serialize(packer))
    {
        LogError("Network View synchronization error. Received packet but the observed class is "
                 "not supported as a synchronization type");
        return;
    }
    LogVerbose(NetFormat("Received state update for view ID %s\n", id.ToText().c_str()));
    if (delta)
        view->lastReceivedState = std::move(current);
}

void NetworkManager::RemoveView(const NetworkViewID& id)
{
    m_Views.remove_if([&](const NetworkViewEntry& view) { return view.viewID == id; });
}

NetworkViewID NetworkManager::NextSceneViewID() const
{
    uint32_t largest = 0;
    for (const NetworkViewEntry& view : m_Views)
        if (view.viewID.IsScene() && view.viewID.m_ID > largest)
            largest = view.viewID.m_ID;
    return NetworkViewID::Scene(largest + 1, 0);
}

NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkViewEntry& view,
                                                  const NetworkViewID& id) const
{
    bool taken = false;
    for (const NetworkViewEntry& other : m_Views)
        if (&other != &view && other.viewID == id)
            taken = true;
    if (id.IsScene() && id.m_ID != 0 && !taken)
        return id;
    LogString(NetFormat("Fixing invalid scene view ID %s", id.ToText().c_str()).c_str());
    return NextSceneViewID();
}

void NetworkManager::AssignViewID(NetworkViewEntry& view, const NetworkViewID& id)
{
    LogVerbose(NetFormat("Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                         view.viewID.ToText().c_str(), id.ToText().c_str()));
    const int owner = m_Allocator.FindOwner(id);
    if (owner == m_PlayerID)
        view.ownerAddress = m_Peer.LocalAddress();
    else if (m_PeerRole == kNetworkRoleServer)
    {
        view.ownerAddress = NetAddress();
        for (const NetworkPlayerRecord& record : m_Players)
            if (record.playerID == owner)
                view.ownerAddress = record.recordAddress;
    }
    else
        view.ownerAddress = NetAddress();
    view.scopeBits.assign(m_UsedInitIndices.size(), true);
    view.viewID = id;
}

bool NetworkManager::RequestViewIDBatch()
{
    if (m_PeerRole != kNetworkRoleClient)
        return false;
    if (!SendKitCall(kCallRequestViewIDBatch, NetBitStream(), NowMs(), m_ServerAddress))
        return false;
    ++m_PendingBatchRequests;
    return true;
}

bool NetworkManager::SendInstantiate(const NetworkInstantiation& request)
{
    NetBitStream payload;
    request.Write(payload);
    if (m_PeerRole == kNetworkRoleClient)
        return SendKitCall(kCallNetworkInstantiate, payload, NowMs(), m_ServerAddress);
    if (m_PeerRole != kNetworkRoleServer)
        return false;
    NetBitStream local = payload;
    InstantiateFromStream(local, m_Peer.LocalAddress(), NowMs());
    SendCallToPlayers(kCallNetworkInstantiate, payload, NetAddress(), NowMs(), request.group);
    AddBufferedCall(kCallNetworkInstantiate, m_PlayerID, NetworkViewID(), request.group, payload);
    return true;
}

bool NetworkManager::SendDestroy(const NetworkViewID& id)
{
    NetBitStream payload;
    id.WriteCompact(payload);
    if (m_PeerRole == kNetworkRoleClient)
        return SendKitCall(kCallNetworkDestroy, payload, NowMs(), m_ServerAddress);
    if (m_PeerRole != kNetworkRoleServer)
        return false;
    int group = 0;
    for (const NetworkViewEntry& view : m_Views)
        if (view.viewID == id)
            group = view.group;
    SendCallToPlayers(kCallNetworkDestroy, payload, NetAddress(), 0, group);
    return true;
}

NetworkSpawn NetworkManager::InstantiateFromStream(NetBitStream& stream, const NetAddress& sender,
                                                   uint64_t timestamp)
{
    NetworkSpawn spawn;
    NetworkInstantiation request;
    if (!request.Read(stream))
    {
        LogError(NetFormat("Dropping a network instantiation from %s: its payload does not read",
                           NetAddressString(sender).c_str()));
        return spawn;
    }
    spawn = m_Spawner ? m_Spawner(request) : NetworkSpawn();
    switch (spawn.status)
    {
    case NetworkSpawn::kAssetNotFound:
        LogError("Network.Instantiate on the receiving client failed because the asset couldn't be "
                 "found in the project");
        return spawn;
    case NetworkSpawn::kNotAPrefab:
        LogError("Network.Instantiate sent component but found asset is not a prefab.");
        return spawn;
    case NetworkSpawn::kComponentOutOfBounds:
        LogError("Network.Instantiate component index is out of bounds.");
        return spawn;
    case NetworkSpawn::kSpawned:
        break;
    }
    const size_t assigned = std::min(spawn.views.size(), request.viewIDs.size());
    for (size_t i = 0; i < assigned; ++i)
        AssignViewID(*spawn.views[i], request.viewIDs[i]);
    if (spawn.views.size() != request.viewIDs.size())
        LogError("Network.Instantiate received non-matching number of view id's as contained in "
                 "prefab");
    if (spawn.instantiated)
    {
        RpcMessageInfo info;
        info.timestamp = double(timestamp) / 1000.0;
        info.sender = sender == m_Peer.LocalAddress() ? m_PlayerID : PlayerIdForAddress(sender);
        spawn.instantiated(info);
    }
    return spawn;
}

bool NetworkManager::ReceiveInternalCall(const KitCall& call, const NetAddress& sender)
{
    NetBitStream payload = PayloadStream(call.payload, call.payloadBits);
    if (call.name == kCallRequestViewIDBatch)
    {
        const int player = m_PeerRole == kNetworkRoleServer ? PlayerIdForAddress(sender) : -1;
        if (player == -1)
        {
            LogError("Failed to send RPC batch to because he is not in the player list!");
            return true;
        }
        const uint32_t batch = m_Allocator.AllocateBatch(player);
        NetBitStream answer;
        answer.WriteUInt32(batch);
        if (SendKitCall(kCallReceiveViewIDBatch, answer, NowMs(), sender))
            LogVerbose(NetFormat("Sent batch %u of size %u to %d\n", batch, m_Allocator.BatchSize(),
                                 player));
        else
            LogError("Failed to send RPC batch to client!");
        return true;
    }
    if (call.name == kCallReceiveViewIDBatch)
    {
        uint32_t batch = 0;
        if (m_PeerRole == kNetworkRoleClient && sender == m_ServerAddress &&
            payload.ReadUInt32(batch))
        {
            m_Allocator.AddBatch(batch);
            --m_PendingBatchRequests;
        }
        else
            LogError("Failed receiving RPC batch index");
        return true;
    }
    if (call.name == kCallNetworkInstantiate)
    {
        int32_t group = 0;
        const NetworkPlayerRecord* record = FindPlayerRecord(sender);
        if (!payload.ReadInt32(group) || record == nullptr ||
            (record->receiveGroups & GroupBit(group)) == 0)
        {
            LogInfo("Network.Instantiate was ignored since the group of the network view is "
                    "disabled.");
            return true;
        }
        payload.SetReadPosition(0);
        if (m_PeerRole == kNetworkRoleServer)
        {
            // A client may only name view IDs of its own batches.
            NetworkInstantiation request;
            NetBitStream check = payload;
            bool own = request.Read(check);
            for (const NetworkViewID& id : request.viewIDs)
                own = own && !id.IsScene() && m_Allocator.FindOwner(id) == record->playerID;
            if (!own)
            {
                LogError(NetFormat("Network.Instantiate from player %d was refused: it names view "
                                   "IDs that were not given to that player",
                                   record->playerID));
                return true;
            }
        }
        InstantiateFromStream(payload, sender, call.timestampMs);
        payload.SetReadPosition(0);
        RpcHeader header;
        header.mode = kRpcAll | kRpcBuffered;
        RelayCall(call.name, header, group, call.timestampMs, sender, payload);
        return true;
    }
    if (call.name == kCallNetworkDestroy)
    {
        NetworkViewID id;
        id.ReadCompact(payload);
        LogVerbose(NetFormat("Network destroying view ID '%s'", id.ToText().c_str()));
        int group = 0;
        NetworkViewEntry* view = nullptr;
        for (NetworkViewEntry& candidate : m_Views)
            if (candidate.viewID == id)
                view = &candidate;
        if (view != nullptr && m_PeerRole == kNetworkRoleServer && view->ownerAddress != sender)
        {
            LogError(NetFormat("Network.Destroy of view '%s' from %s was refused: only its owner "
                               "destroys it",
                               id.ToText().c_str(), NetAddressString(sender).c_str()));
            return true;
        }
        if (view != nullptr)
        {
            group = view->group;
            const std::function<void()> destroy = view->destroy;
            RemoveView(id);
            if (destroy)
                destroy();
        }
        else
            LogError(NetFormat("Couldn't perform remote Network.Destroy because the network view "
                               "'%s' could not be located.",
                               id.ToText().c_str()));
        payload.SetReadPosition(0);
        if (m_PeerRole == kNetworkRoleServer)
            SendCallToPlayers(call.name, payload, sender, 0, group);
        return true;
    }
    return false;
}

void NetworkManager::StartConnectionTest(const NetAddress& tester, ConnectionTester::Kind kind)
{
    m_TesterAddress = tester;
    m_Tester = std::make_unique<ConnectionTester>(
        tester, kind, m_Peer.IsActive() ? m_Peer.LocalAddress().port : 0, m_Clock);
    m_ConnectionTestStatus = m_Tester->Status();
}

void NetworkManager::PrepareForShutdown(bool quitRequested)
{
    if (!quitRequested)
        return;
    Disconnect(100, true);
    m_ViewIDsPerClient = 100;
    SetNatMode(false);
    m_FacilitatorAddress = NetAddress{0, 50005};
    m_TesterAddress = NetAddress();
    m_Tester.reset();
    m_ConnectionTestStatus = -1;
    m_ConnectionLimit = 0;
    if (m_PingThread.joinable())
        m_PingThread.join();
    m_ProxyAddress = NetAddress{0, 10746};
    m_RelayViaProxy = false;
    m_ProxyPassText.clear();
}
