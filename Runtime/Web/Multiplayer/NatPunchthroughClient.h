#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"

#include <chrono>
#include <cstdint>
#include <vector>

class NetPeer;
struct NetPacket;

// The message identifiers of NAT punch-through between peers and a facilitator.
enum NatPunchthroughMessage : uint8_t
{
    // Peer to facilitator: 64-bit target identifier. Asks for a route to the target.
    kNatOpenRequest = 65,
    // Facilitator to both ends: the other end's address, its 64-bit identifier and one byte,
    // non-zero for the end that asked. Both ends then send probes to each other.
    kNatConnectAt = 66,
    // Peer to peer, outside any connection: the sender's 64-bit identifier.
    kNatPunchProbe = 67,
    kNatPunchAnswer = 68,
    // Facilitator to peer: 64-bit target identifier.
    kNatTargetNotConnected = 69,
    kNatTargetLost = 71,
    // Reported by the client to the layer above: one bit, set when this peer initiated.
    kNatPunchFailed = 73,
    // Reported by the client to the layer above: byte 1 non-zero when this peer initiated.
    kNatPunchSucceeded = 74
};

// The NAT punch-through plug-in of a NetPeer. Asked for a route to a target through a
// facilitator both are connected to, it waits for the facilitator's meeting message, then sends
// probes to the other end until one of the two ends hears the other, which opens the mapping of
// any address translation on the way. The outcome reaches the layer above as a packet from the
// other end: kNatPunchSucceeded, or kNatPunchFailed once the time is up. Main thread.
class NatPunchthroughClient
{
public:
    NatPunchthroughClient() = default;
    ~NatPunchthroughClient();
    NatPunchthroughClient(const NatPunchthroughClient&) = delete;
    NatPunchthroughClient& operator=(const NatPunchthroughClient&) = delete;

    // Takes the peer's datagrams from systems it is not connected with.
    void Attach(NetPeer& peer);
    // Forgets every attempt and gives the peer's unconnected datagrams back.
    void Detach();
    bool IsAttached() const { return m_Peer != nullptr; }

    // False when not attached or the facilitator is not connected.
    bool OpenNAT(uint64_t target, const NetAddress& facilitator);
    // A meeting message from the facilitator; false, and nothing started, when it is malformed.
    bool HandleConnectAt(const NetPacket& packet);
    // Repeats the probes and fails the attempts whose time is up.
    void Update();

    void SetPunchTimeout(std::chrono::milliseconds timeout) { m_Timeout = timeout; }
    size_t AttemptCount() const { return m_Attempts.size(); }

private:
    struct Attempt
    {
        NetAddress address;
        uint64_t guid = 0;
        bool initiator = false;
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::time_point lastProbe;
    };

    void OnUnconnected(const NetAddress& from, const uint8_t* data, size_t size);
    void SendProbe(uint8_t id, const NetAddress& to);
    void Succeed(size_t index, const NetAddress& from);
    void Report(const NetAddress& from, uint64_t guid, std::vector<uint8_t> data);

    NetPeer* m_Peer = nullptr;
    std::vector<Attempt> m_Attempts;
    std::chrono::milliseconds m_Timeout{10000};
    static const size_t kMostAttempts = 16;
};

// Reads a 64-bit identifier from the bytes after a message's identifier byte; false when short.
bool ReadNatTargetGuid(const NetPacket& packet, uint64_t& guid);
