#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The message identifiers the datagram peer itself produces or understands. The multiplayer
// layer's own messages start above kFirstUserMessage.
enum NetPeerMessage : uint8_t
{
    kNetUnconnectedPing = 2,
    kNetConnectionRequest = 9,
    kNetPasswordChallenge = 10,
    kNetPasswordProof = 12,
    kNetConnectionAccepted = 14,
    kNetConnectionAttemptFailed = 15,
    kNetAlreadyConnected = 16,
    kNetNewIncomingConnection = 17,
    kNetNoFreeIncomingConnections = 18,
    kNetDisconnectionNotice = 19,
    kNetConnectionLost = 20,
    kNetInvalidPassword = 23,
    kNetTimestamp = 27,
    kNetUnconnectedPong = 28,
    kFirstUserMessage = 127
};

struct NetPacket
{
    NetAddress sender;
    std::vector<uint8_t> data;
    // The sender's peer identifier when it is a connected system (0 otherwise).
    uint64_t guid = 0;
};

// A small UDP peer on the IPv4 loopback or any numeric IPv4 address: one packet is one datagram.
// Datagrams are accepted only from connected systems, except connection requests (and the
// answers to this peer's own request), so a stranger cannot inject game messages. The password
// never travels: a peer with an incoming password answers a request with a random challenge,
// and the connecting side proves it knows the password with an HMAC-SHA-256 of the challenge,
// compared in constant time. Connection answers and losses come back as packets with the
// identifiers above, as the multiplayer layer expects. Every peer has a random 64-bit
// identifier, drawn at start-up; the connection request and its acceptance carry it, so each
// side knows the other's.
class NetPeer
{
public:
    static const size_t kLargestDatagram = 1400;

    NetPeer() = default;
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Binds a UDP socket on the address ("127.0.0.1" when empty) and port (0 picks a free one).
    // maxIncoming is the number of systems that may connect to this peer.
    bool Startup(uint16_t port, int maxIncoming, const char* bindAddress = "127.0.0.1");
    bool IsActive() const { return m_Socket >= 0; }
    // This peer's identifier; 0 while the peer is not active.
    uint64_t Guid() const { return m_Guid; }
    // The identifier of a connected system; 0 for any other address.
    uint64_t GuidOf(const NetAddress& address) const;
    NetAddress LocalAddress() const { return m_Local; }
    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    bool HasIncomingPassword() const { return !m_IncomingPassword.empty(); }

    // Starts a connection to a numeric IPv4 host. False when the peer is not active, the host
    // is not a numeric address or a connection to it is already being made.
    bool Connect(const char* host, uint16_t port, const std::string& password);
    // Pings a numeric IPv4 host without connecting. Any active peer answers a ping with a pong
    // (its identifier after the byte), and a pong from a host this peer pinged comes back as a
    // packet; pongs from any other address are dropped. False when the peer is not active or
    // the host is not a numeric address.
    bool Ping(const char* host, uint16_t port);
    // Sends one packet to a connected system; false when it is not connected or too large.
    bool Send(const uint8_t* data, size_t size, const NetAddress& to);
    bool Send(const NetBitStream& stream, const NetAddress& to);
    // Sends to every connected system except `except` (unassigned: to all).
    bool Broadcast(const NetBitStream& stream, const NetAddress& except);
    // Tells the system (when notify) and forgets it.
    void CloseConnection(const NetAddress& address, bool notify);
    // Notifies every connected system, waits up to blockMs for the notices to leave, closes.
    void Shutdown(unsigned blockMs);

    // Reads what has arrived and hands out the next packet; false when there is none.
    bool Receive(NetPacket& packet);
    // The two halves of Receive, for a caller that reads the socket once per frame: ReadArrived
    // takes every datagram that has arrived, ReceiveQueued hands out the next packet read.
    void ReadArrived() { Pump(); }
    bool ReceiveQueued(NetPacket& packet);

    bool IsConnected(const NetAddress& address) const;
    size_t ConnectionCount() const { return m_Connections.size(); }
    // Plug-ins: datagrams from systems that are not connected go to the hook (when set) instead
    // of being dropped; the hook may answer them with SendUnconnected and hand packets to the
    // layer above with Inject.
    using UnconnectedHook = std::function<void(const NetAddress& from, const uint8_t* data, size_t size)>;
    void SetUnconnectedHook(UnconnectedHook hook) { m_UnconnectedHook = std::move(hook); }
    bool SendUnconnected(const uint8_t* data, size_t size, const NetAddress& to) { return SendRaw(data, size, to); }
    void Inject(NetPacket packet) { m_Queue.push_back(std::move(packet)); }
    // How long an unanswered connection request is repeated before it fails.
    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_ConnectTimeout = timeout; }

private:
    void Pump();
    void HandleDatagram(const NetAddress& from, const uint8_t* data, size_t size);
    void Queue(const NetAddress& from, const uint8_t* data, size_t size);
    void QueueNotice(const NetAddress& from, uint8_t id);
    bool SendRaw(const uint8_t* data, size_t size, const NetAddress& to);
    void SendRequest();
    void Forget(const NetAddress& address);
    void Admit(const NetAddress& from, uint64_t guid);
    void Remember(const NetAddress& address, uint64_t guid, bool outgoing);
    void SendWithGuid(uint8_t id, const NetAddress& to);
    void Challenge(const NetAddress& from);
    void CheckProof(const NetAddress& from, const uint8_t* data, size_t size);
    size_t IncomingCount() const;

    int m_Socket = -1;
    NetAddress m_Local;
    std::string m_IncomingPassword;
    int m_MaxIncoming = 0;
    std::vector<NetAddress> m_Connections;
    // The connections this peer made itself; they do not count against maxIncoming.
    std::vector<NetAddress> m_Outgoing;
    std::map<std::pair<uint32_t, uint16_t>, uint64_t> m_Guids;
    uint64_t m_Guid = 0;
    UnconnectedHook m_UnconnectedHook;
    std::deque<NetPacket> m_Queue;
    std::vector<std::vector<uint8_t>> m_SpareBuffers;
    static const size_t kMostSpareBuffers = 16;
    // Challenges sent and not yet answered, per address (at most kMostChallenges).
    std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> m_Challenges;
    static const size_t kMostChallenges = 64;
    // The hosts pinged last whose pong may come back (at most kMostPinged, oldest dropped).
    std::deque<NetAddress> m_Pinged;
    static const size_t kMostPinged = 32;

    bool m_Connecting = false;
    NetAddress m_Target;
    std::string m_TargetPassword;
    std::chrono::steady_clock::time_point m_ConnectStarted;
    std::chrono::steady_clock::time_point m_LastRequest;
    std::chrono::milliseconds m_ConnectTimeout{3000};
};
