#pragma once

#include "Runtime/Web/Multiplayer/NetPeer.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A proxy server on the loopback. A server that says hello gets a relay port (or port 0 when
// the stand-in is told to have none); a client's hello names the server it wants, and from then
// on the client's messages reach that server wrapped with the client's address (state messages
// without their relay prefix), its departure too. What a server wraps for a client goes to it
// unwrapped.
class ProxyStandIn
{
public:
    static const uint32_t kVersion = 3;

    ProxyStandIn();
    NetAddress Address() const { return m_Peer.LocalAddress(); }
    void SetRelayPort(uint16_t port) { m_RelayPort = port; }
    void Pump();
    // Sends a server a relayed message as if the client at `from` had sent it.
    void RelayToServer(const NetAddress& server, const NetAddress& from, const std::vector<uint8_t>& message);
    size_t RelayedToClients() const { return m_RelayedToClients; }

private:
    void HandleClientHello(const NetPacket& packet);
    void AnswerServerHello(const NetPacket& packet);
    void ForwardToClient(const NetPacket& packet);
    static std::pair<uint32_t, uint16_t> Key(const NetAddress& address) { return {address.ipNetworkOrder, address.port}; }

    NetPeer m_Peer;
    uint16_t m_RelayPort = 40123;
    // Each relayed client's server.
    std::map<std::pair<uint32_t, uint16_t>, NetAddress> m_ServerOf;
    size_t m_RelayedToClients = 0;
};
