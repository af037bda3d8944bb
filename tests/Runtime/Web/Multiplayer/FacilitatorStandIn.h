#pragma once

#include "Runtime/Web/Multiplayer/NatPunchthroughClient.h"
#include "Runtime/Web/Multiplayer/NetPeer.h"

#include <map>

// A NAT facilitator on the loopback: it knows the peers connected to it by their identifiers
// and answers a route request with a meeting message to both ends, or with "target not
// connected" when no connected peer has the identifier.
class FacilitatorStandIn
{
public:
    FacilitatorStandIn();
    NetAddress Address() const { return m_Peer.LocalAddress(); }
    void Pump();
    // Tells a peer that the target it asked for went away.
    void SendTargetLost(const NetAddress& to, uint64_t target);
    size_t RouteRequests() const { return m_RouteRequests; }

private:
    void Introduce(const NetAddress& to, const NetAddress& other, uint64_t otherGuid, bool initiator);
    void SendWithTarget(uint8_t id, const NetAddress& to, uint64_t target);

    NetPeer m_Peer;
    std::map<uint64_t, NetAddress> m_Connected;
    size_t m_RouteRequests = 0;
};
