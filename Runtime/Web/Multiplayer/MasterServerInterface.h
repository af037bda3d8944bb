#pragma once

#include "Runtime/Web/Multiplayer/MasterServerTable.h"
#include "Runtime/Web/Multiplayer/NetPeer.h"

#include <functional>
#include <string>
#include <vector>

class NetworkManager;

enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4
};

// Registers a running server with a master server (a table server: a host is a row of the table
// named after the game type) and lists the hosts registered under a game type. Registration and
// updates go through the game's own peer; host-list queries through a private peer.
class MasterServerInterface
{
public:
    using Broadcast = std::function<void(const char* message, const int* argument)>;
    static const uint16_t kDefaultPort = 23466;

    explicit MasterServerInterface(NetworkManager& network);
    ~MasterServerInterface();

    // A numeric IPv4 address; there is no default host, so one must be set before use.
    bool SetMasterAddress(const char* host, uint16_t port);
    NetAddress MasterAddress() const { return m_MasterAddress; }

    void RegisterGameHost(const std::string& type, const std::string& name,
                          const std::string& comment);
    void SendHostUpdate();
    void WithdrawGameHost();
    void QueryHostList(const std::string& type);
    void HandleMessage(const NetPacket& packet, int identifier);
    void UpdateNetworking();
    void PrepareForShutdown();

    const std::vector<HostData>& HostList() const { return m_HostList; }
    const std::vector<TableCell>& HostCells() const { return m_HostCells; }
    int RowIdentifier() const { return m_RowIdentifier; }
    bool Registered() const { return m_Registered; }
    void SetDedicated(bool dedicated) { m_HostIsDedicated = dedicated; }
    void SetRefreshSeconds(int seconds) { m_RefreshSeconds = seconds; }
    void SetBroadcast(Broadcast broadcast) { m_Broadcast = std::move(broadcast); }
    // Wall-clock seconds; the system clock unless set.
    void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }
    // The host's IPv4 addresses as text; the interfaces that are up unless set.
    void SetLocalAddresses(std::function<std::vector<std::string>()> addresses)
    {
        m_LocalAddresses = std::move(addresses);
    }
    NetPeer& QueryPeer() { return m_Peer; }

private:
    bool ResolveMaster();
    // True when the game's peer is connected to the master server; otherwise starts connecting.
    bool GamePeerTalksToMaster();
    bool RebuildHostCells();
    void SendUpdateRow();
    void ReceiveHostList(NetBitStream& stream);
    void BroadcastMessage(const char* message, int argument) const;
    void SendEvent(int event) const { BroadcastMessage("OnMasterServerEvent", event); }
    double Now() const;

    NetworkManager& m_Network;
    NetPeer m_Peer;
    bool m_ConnectingForRegistration = false;
    bool m_QueryPending = false;
    std::string m_HostTypeName;
    std::string m_HostDisplayName;
    std::string m_HostComment;
    std::vector<HostData> m_HostList;
    int m_RowIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0;
    NetAddress m_MasterAddress{0, kDefaultPort};
    int m_RefreshSeconds = 10;
    std::vector<TableCell> m_HostCells;
    bool m_HostIsDedicated = false;
    double m_LastQueryTime = 0;
    Broadcast m_Broadcast;
    std::function<double()> m_Clock;
    std::function<std::vector<std::string>()> m_LocalAddresses;
};

// Every interface that is up with an IPv4 address, in the system's order, but 127.0.0.1; at
// most 10.
std::vector<std::string> LocalIPv4Addresses();
