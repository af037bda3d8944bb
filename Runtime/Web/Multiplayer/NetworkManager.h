#pragma once

#include "Runtime/Web/Multiplayer/ConnectionTester.h"
#include "Runtime/Web/Multiplayer/NatPunchthroughClient.h"
#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetPeer.h"
#include "Runtime/Web/Multiplayer/NetworkInstantiation.h"
#include "Runtime/Web/Multiplayer/NetworkRpc.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"
#include "Runtime/Web/Multiplayer/StatePacker.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

enum NetworkPeerRole
{
    kNetworkRoleNone = 0,
    kNetworkRoleServer = 1,
    kNetworkRoleClient = 2
};

// The multiplayer layer's own messages.
enum NetworkGameMessage : uint8_t
{
    kMessageViewStateUpdate = 127,
    kMessageViewStateFull = 128,
    kMessagePlayerWelcome = 129,
    kMessageBufferRemoveRequest = 130,
    kMessagePlayerHello = 131,
    kMessageRelayClientHello = 132,
    kMessageRelayClientState = 133,
    kMessageRelayToPeer = 134,
    kMessageRelayFromPeer = 135,
    kMessageRelayServerHello = 136
};

enum NetworkDisconnection
{
    kNetworkDisconnected = 19,
    kNetworkConnectionLost = 20
};

static const int32_t kNetworkProtocolVersion = 1;

struct NetworkPlayerRecord
{
    int playerID = 0;
    int initIndex = 0;
    NetAddress recordAddress;
    uint32_t receiveGroups = 0xffffffffu;
    uint32_t sendGroups = 0xffffffffu;
    bool disconnected = false;
    bool relayed = false;
    std::string peerIdText;
};

enum NetworkStateSynchronization
{
    kStateSyncOff = 0,
    kStateSyncReliableDelta = 1,
    kStateSyncUnreliable = 2
};

// A network view as the multiplayer layer sees it: its ID and group, what runs a call on its
// game object's scripts (answering false when no script had the method), what packs the state
// of its observed component (answering false when that kind cannot be synchronised) and the
// synchronisation state kept per view.
struct NetworkViewEntry
{
    using Invoke = std::function<bool(const std::string& name, NetBitStream& arguments,
                                      const RpcMessageInfo& info)>;
    using Serialize = std::function<bool(StatePacker& packer)>;

    NetworkViewID viewID;
    int group = 0;
    Invoke invoke;
    Serialize serialize;
    // Destroys the view's game object (the view is then dropped from the manager).
    std::function<void()> destroy;
    int stateSynchronization = kStateSyncReliableDelta;
    NetAddress ownerAddress;
    std::vector<uint8_t> lastSentState;
    std::vector<uint8_t> lastReceivedState;
    bool initialStateReceived = false;
    std::vector<bool> fullStateSentBits;
    std::vector<bool> scopeBits;

    bool DeltaMode() const { return stateSynchronization == kStateSyncReliableDelta; }
    void SetPlayerScope(size_t index, bool inScope);
    void SetFullStateSent(size_t index, bool sent);
    // An index past the end of the scope bits is taken into scope.
    bool IsInScope(size_t index);
};

// What the spawner of network instantiations answers: the copy's network views in depth-first
// order (already added with AddView), and what tells the copy's scripts it was instantiated.
struct NetworkSpawn
{
    enum Status
    {
        kSpawned,
        kAssetNotFound,
        kNotAPrefab,
        kComponentOutOfBounds
    };
    Status status = kAssetNotFound;
    std::vector<NetworkViewEntry*> views;
    std::function<void(const RpcMessageInfo& info)> instantiated;
};

// A call the server keeps and replays to players who join later.
struct BufferedRPC
{
    std::string name;
    int sender = 0;
    NetworkViewID viewID;
    int groupNumber = 0;
    std::vector<uint8_t> payload;
    uint32_t payloadBits = 0;
};

// The welcome a server sends a joining client.
struct PlayerWelcome
{
    int32_t version = kNetworkProtocolVersion;
    int32_t serverPlayer = 0;
    int32_t clientPlayer = 0;
    uint32_t batchSize = 0;
    std::vector<uint32_t> batches;

    void Write(NetBitStream& stream) const;
    // Reads what follows the identifier byte. False, for a short stream or a batch count larger
    // than the stream can hold, with nothing taken.
    bool Read(NetBitStream& stream);
};

// A packet's message identifier: byte 0, or byte 9 when byte 0 is the timestamp marker and the
// packet holds at least 10 bytes. -1 for an empty packet.
int PacketMessageIdentifier(const uint8_t* data, size_t size);

// The legacy client/server multiplayer layer over a NetPeer: numbered players, the join of a
// client with its view-ID batches, departures and disconnection. Script messages go through
// the broadcast callback (message name and, when there is one, its integer argument); the
// state of network views is sent through the state-send callback when a send is due.
class MasterServerInterface;

class NetworkManager
{
public:
    using Broadcast = std::function<void(const char* message, const int* argument)>;

    NetworkManager();
    ~NetworkManager();

    // Starts a server on the port; the peer accepts `connections` clients. With the proxy relay
    // on, the server also connects to the proxy and asks it for a relay port.
    bool InitializeServer(uint16_t port, int connections, const char* bindAddress = "127.0.0.1");
    // Starts a connection: 0 when started, -3 when the peer refused the attempt. With the proxy
    // relay on, the connection goes to the proxy (-2 when that cannot start), which relays the
    // game with the server at host and port.
    int ConnectTo(const char* host, uint16_t port, const std::string& password);
    void Disconnect(unsigned blockMs, bool resetSecurity);

    // NAT punch-through: while the mode is set, a server stays connected to the facilitator
    // (InitializeServer connects it) and the punch-through client is attached to the peer.
    void SetNatMode(bool natMode);
    bool NatMode() const { return m_NatMode; }
    void SetFacilitatorAddress(const NetAddress& address) { m_FacilitatorAddress = address; }
    NetAddress FacilitatorAddress() const { return m_FacilitatorAddress; }
    // A client reaches the server of that peer identifier through the facilitator: 0 when the
    // connection to the facilitator started, -3 when the peer refused it.
    int ConnectThroughNat(uint64_t target, const std::string& password);
    // A client tries a NAT server's internal addresses first: it pings each, and the first that
    // answers is connected to with the password. Without an answer within 5 seconds the attempt
    // fails with -5. False when no address could be pinged.
    bool ProbeInternalAddresses(const std::vector<NetAddress>& addresses, const std::string& password);
    bool NatProbePending() const { return m_NatProbePending; }
    // The proxy relay: a server rents a port on the proxy, and a client reaches its server
    // through the proxy, which relays every message between them.
    void SetRelayViaProxy(bool relay) { m_RelayViaProxy = relay; }
    bool RelayViaProxy() const { return m_RelayViaProxy; }
    void SetProxyAddress(const NetAddress& address) { m_ProxyAddress = address; }
    NetAddress ProxyAddress() const { return m_ProxyAddress; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassText = password; }
    uint16_t RelayPort() const { return m_RelayPort; }
    // A master-server redirect names a new facilitator.
    void MoveFacilitator(const NetAddress& address);
    NatPunchthroughClient& NatClient() { return m_NatClient; }
    void UpdateNetworking();
    void HandlePeerMessage(int identifier);

    // Call names this peer accepts; a call of any other name is dropped.
    void RegisterCallName(const std::string& name) { m_CallNames.insert(name); }
    NetworkViewEntry& AddView(const NetworkViewEntry& view);
    // The view with an equal ID; logs an error and answers none when there is none.
    NetworkViewEntry* FindViewByID(const NetworkViewID& id);
    // Sends the view's state: as a broadcast to every player but `address`, else to it alone.
    void SendViewState(NetworkViewEntry& view, const NetAddress& address, bool broadcast);
    // Sends a call from this peer: the header's mode chooses the receivers; a client sends
    // every call to the server, which passes it on. The arguments are the encoded parameters.
    bool SendCall(const std::string& name, const RpcHeader& header, const NetBitStream& arguments);
    // Opens or closes a group for calls and state from (receive) or to (send) a player.
    void SetPlayerGroup(int player, int group, bool receive, bool enabled);
    void RemoveBufferedCalls(int player, const NetworkViewID& viewID, uint32_t groupMask);

    // Creates network instantiations: looks the prefab up and clones it (Spawner).
    using Spawner = std::function<NetworkSpawn(const NetworkInstantiation& request)>;
    void SetSpawner(Spawner spawner) { m_Spawner = std::move(spawner); }
    // Sends an instantiation (a client to the server, which creates, passes on and buffers it;
    // a server creates it here and sends it to every player).
    bool SendInstantiate(const NetworkInstantiation& request);
    bool SendDestroy(const NetworkViewID& id);
    // A client asks the server for one more batch of view IDs.
    bool RequestViewIDBatch();
    int PendingBatchRequests() const { return m_PendingBatchRequests; }
    // Gives a view its ID and, from the ID's owner, its owner address and scope.
    void AssignViewID(NetworkViewEntry& view, const NetworkViewID& id);
    // The largest scene id among all views plus one, prefix 0.
    NetworkViewID NextSceneViewID() const;
    // The ID to keep for a view, or a repaired one when it is not a scene ID, is 0 or is taken.
    NetworkViewID ValidateSceneViewID(const NetworkViewEntry& view, const NetworkViewID& id) const;
    void RemoveView(const NetworkViewID& id);
    const std::vector<BufferedRPC>& BufferedCalls() const { return m_BufferedCalls; }

    int PlayerIdForAddress(const NetAddress& address) const;
    const NetworkPlayerRecord* FindPlayerRecord(const NetAddress& address) const;
    bool SendGroupOpenFor(const NetAddress& address, int group) const;
    int TakeInitIndex();

    NetPeer& Peer() { return m_Peer; }
    // Packets from this master server's address go to it.
    void SetMasterServer(MasterServerInterface* master) { m_MasterServer = master; }
    int ConnectionLimit() const { return m_ConnectionLimit; }
    // The master server left after a redirect; its disconnection is not a player's.
    void SetPreviousMasterAddress(const NetAddress& address) { m_PreviousMasterAddress = address; }
    // Starts a connection test against the tester (replacing a running one).
    void StartConnectionTest(const NetAddress& tester, ConnectionTester::Kind kind);
    int ConnectionTestStatus() const { return m_ConnectionTestStatus; }
    const ConnectionTester* Tester() const { return m_Tester.get(); }
    // Queues a ping; one runs at a time on the ping thread, started by the frame.
    void QueuePing(std::shared_ptr<PingTime> ping) { m_PingQueue.push_back(std::move(ping)); }
    // When the application quits: disconnects and puts the settings back to their defaults.
    void PrepareForShutdown(bool quitRequested);
    void LogInfoText(const std::string& text) const { LogInfo(text); }
    void LogVerboseText(const std::string& text) const { LogVerbose(text); }
    // True when verbose lines are written: hot paths check it before formatting one.
    bool IsVerbose() const { return m_DebugLevel >= 2; }
    NetworkPeerRole Role() const { return m_PeerRole; }
    int PlayerID() const { return m_PlayerID; }
    const std::vector<NetworkPlayerRecord>& Players() const { return m_Players; }
    const NetworkViewIDAllocator& Allocator() const { return m_Allocator; }
    NetAddress ServerAddress() const { return m_ServerAddress; }
    double LastSendTime() const { return m_LastSendTime; }
    uint32_t SendGroupMask() const { return m_SendGroupMask; }

    void SetBroadcast(Broadcast broadcast) { m_Broadcast = std::move(broadcast); }
    void SetStateSend(std::function<void()> send) { m_StateSend = std::move(send); }
    void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }
    void SetDeliverIncoming(bool deliver) { m_DeliverIncoming = deliver; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    void SetViewIDsPerClient(int count) { m_ViewIDsPerClient = count; }
    void SetIncomingPassword(const std::string& password) { m_Peer.SetIncomingPassword(password); }

private:
    void ReceiveCall(const uint8_t* data, size_t size, const NetAddress& sender);
    // The four internal calls; true when the name was one of them.
    bool ReceiveInternalCall(const KitCall& call, const NetAddress& sender);
    NetworkSpawn InstantiateFromStream(NetBitStream& stream, const NetAddress& sender,
                                       uint64_t timestamp);
    bool SerializeState(NetworkViewEntry& view, NetBitStream& stream, std::vector<uint8_t>* current,
                        const std::vector<uint8_t>* previous, uint8_t identifier);
    void ReceiveViewState(const NetAddress& sender);
    // Sends a serialised state to each receiver (through the proxy to relayed players).
    void SendStateTo(const NetBitStream& stream, const std::vector<NetAddress>& receivers, bool initial);
    void RelayCall(const std::string& name, const RpcHeader& header, int group, uint64_t timestamp,
                   const NetAddress& sender, const NetBitStream& payload);
    void SendCallToPlayers(const std::string& name, const NetBitStream& payload,
                           const NetAddress& except, uint64_t timestamp, int group);
    void RelayCallToPlayer(const std::string& name, const NetBitStream& payload, int player);
    bool SendKitCall(const std::string& name, const NetBitStream& payload, uint64_t timestamp,
                     const NetAddress& to);
    void AddBufferedCall(const std::string& name, int sender, const NetworkViewID& viewID,
                         int group, const NetBitStream& payload);
    void ReceiveRemoveRequest();
    void ReplayBufferedCalls(const NetworkPlayerRecord& record);
    uint64_t NowMs() const;
    // A hello from the packet's sender, or relayed by the proxy from `relayed`.
    void AcceptClientHello(const NetAddress* relayed);
    // ConnectTo with the proxy relay on: 0 when the connection to the proxy started, else -2.
    int ConnectThroughProxy(const char* host, uint16_t port, const std::string& password);
    // Proxy messages; true when the packet was one of them.
    bool HandleProxyMessage(int identifier);
    void ProxyAccepted();
    void ReceiveProxyAnswer();
    void ReceiveRelayed();
    // Sends to a connected system, or through the proxy to a relayed player.
    bool SendToSystem(const NetBitStream& message, const NetAddress& to);
    bool IsRelayedPlayer(const NetAddress& address) const;
    void ReceiveWelcome();
    void ForgetPlayer(const NetAddress& address);
    void DropServerConnection(int reason);
    void BroadcastMessage(const char* message, const int* argument) const;
    void FailedToConnect(int reason) const;
    bool ConnectToFacilitator();
    // Facilitator and punch-through messages; true when the packet was one of them.
    bool HandleNatMessage(int identifier);
    bool HandleFacilitatorLoss();
    void ReceivePong();
    void ExpireNatProbe();
    void PunchthroughSucceeded();
    void LogError(const std::string& text) const;
    void LogInfo(const std::string& text) const;
    void LogVerbose(const std::string& text) const;

    NetPeer m_Peer;
    NetPacket m_CurrentPacket;
    bool m_HasPacket = false;
    NetBitStream m_ScratchStream;
    NetBitStream m_SendPayload;
    NetBitStream m_SendPacket;
    NetBitStream m_RelayPacket;

    bool m_DeliverIncoming = true;
    float m_Sendrate = 15;
    double m_LastSendTime = -1;
    NetworkPeerRole m_PeerRole = kNetworkRoleNone;
    int m_PlayerID = -1;
    int m_LastPlayerID = 0;
    int m_ViewIDsPerClient = 100;
    int m_DebugLevel = 0;
    NetAddress m_ServerAddress;
    std::string m_ServerPassText;
    std::vector<NetworkPlayerRecord> m_Players;
    NetworkViewIDAllocator m_Allocator;
    uint32_t m_SendGroupMask = 0;
    std::vector<bool> m_UsedInitIndices;

    std::set<std::string> m_CallNames;
    std::list<NetworkViewEntry> m_Views;
    std::vector<BufferedRPC> m_BufferedCalls;
    Spawner m_Spawner;
    MasterServerInterface* m_MasterServer = nullptr;
    int m_ConnectionLimit = 0;
    std::unique_ptr<ConnectionTester> m_Tester;
    int m_ConnectionTestStatus = -1;
    NetAddress m_TesterAddress;
    NetAddress m_PreviousMasterAddress;
    bool m_NatMode = false;
    bool m_NatProbePending = false;
    double m_NatProbeStarted = 0;
    uint64_t m_NatTargetGuid = 0;
    NetAddress m_FacilitatorAddress{0, 50005};
    NetAddress m_PreviousFacilitatorAddress;
    NatPunchthroughClient m_NatClient;
    NetAddress m_ProxyAddress{0, 10746};
    bool m_RelayViaProxy = false;
    std::string m_ProxyPassText;
    uint16_t m_RelayPort = 0;
    std::deque<std::shared_ptr<PingTime>> m_PingQueue;
    std::thread m_PingThread;
    std::atomic<bool> m_PingRunning{false};
    int m_PendingBatchRequests = 0;

    Broadcast m_Broadcast;
    std::function<void()> m_StateSend;
    std::function<double()> m_Clock;
};
