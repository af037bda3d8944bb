#include "Runtime/Web/Multiplayer/MasterServerInterface.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace
{
const uint8_t kProtocolVersion[3] = {2, 0, 0};
const char* const kColumns[8] = {
    "NAT",  "Game name", "Connected players", "Player limit", "Password protected", "IP address",
    "Port", "Comment"};

TableCell Numeric(const char* column, double value)
{
    TableCell cell;
    cell.column = column;
    cell.kind = TableCell::kNumeric;
    cell.number = value;
    return cell;
}

TableCell Bytes(const char* column, TableCell::Kind kind, const std::string& bytes)
{
    TableCell cell;
    cell.column = column;
    cell.kind = kind;
    cell.bytes = bytes;
    return cell;
}
} // namespace

std::vector<std::string> LocalIPv4Addresses()
{
    std::vector<std::string> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::printf("Error getting interface addresses");
        return result;
    }
    for (ifaddrs* entry = list; entry != nullptr && result.size() < 10; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::string(text) != "127.0.0.1")
            result.push_back(text);
    }
    freeifaddrs(list);
    return result;
}

MasterServerInterface::MasterServerInterface(NetworkManager& network)
    : m_Network(network), m_LocalAddresses(&LocalIPv4Addresses)
{
    m_LastQueryTime = Now();
    for (const char* column : kColumns)
    {
        TableCell cell;
        cell.column = column;
        m_HostCells.push_back(cell);
    }
    m_Network.SetMasterServer(this);
}

MasterServerInterface::~MasterServerInterface()
{
    m_Network.SetMasterServer(nullptr);
    m_Peer.Shutdown(0);
}

double MasterServerInterface::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void MasterServerInterface::BroadcastMessage(const char* message, int argument) const
{
    if (m_Broadcast)
        m_Broadcast(message, &argument);
}

bool MasterServerInterface::SetMasterAddress(const char* host, uint16_t port)
{
    in_addr parsed{};
    if (host == nullptr || inet_pton(AF_INET, host, &parsed) != 1)
        return false;
    m_MasterAddress = {parsed.s_addr, port};
    return true;
}

bool MasterServerInterface::ResolveMaster()
{
    if (m_MasterAddress.ipNetworkOrder != 0)
        return true;
    // The default host has no value here: there is nothing to resolve.
    ErrorString(
        "Cannot resolve master server address, you must be connected to the internet before "
        "using it or set the address to something accessible to you.");
    return false;
}

bool MasterServerInterface::GamePeerTalksToMaster()
{
    NetPeer& game = m_Network.Peer();
    if (game.IsActive() && game.IsConnected(m_MasterAddress))
        return true;
    if (!ResolveMaster())
        return false;
    if (!game.Connect(NetHostString(m_MasterAddress).c_str(), m_MasterAddress.port, std::string()))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        BroadcastMessage("OnFailedToConnectToMasterServer", -5);
        return false;
    }
    m_Network.LogInfoText(NetFormat("Attempting to connect to master server at %s",
                                    NetAddressString(m_MasterAddress).c_str()));
    m_ConnectingForRegistration = true;
    return false;
}

bool MasterServerInterface::RebuildHostCells()
{
    const std::vector<std::string> addresses =
        m_LocalAddresses ? m_LocalAddresses() : std::vector<std::string>();
    std::string ipBytes;
    for (size_t i = 0; i < addresses.size() && i < 10; ++i)
    {
        std::string slot = addresses[i].substr(0, 15);
        slot.resize(16, '\0');
        ipBytes += slot;
    }
    if (ipBytes.empty())
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    const int self = m_HostIsDedicated ? 0 : 1;
    NetPeer& game = m_Network.Peer();
    std::vector<TableCell> cells = {
        Numeric(kColumns[0], m_Network.NatMode() ? 1 : 0),
        Bytes(kColumns[1], TableCell::kText, m_HostDisplayName),
        Numeric(kColumns[2], double(m_Network.Players().size()) + self),
        Numeric(kColumns[3], double(m_Network.ConnectionLimit()) + self),
        Numeric(kColumns[4], game.HasIncomingPassword() ? 1 : 0),
        Bytes(kColumns[5], TableCell::kBinary, ipBytes),
        Numeric(kColumns[6], game.IsActive() ? game.LocalAddress().port : 0),
        Bytes(kColumns[7], TableCell::kText, m_HostComment),
    };
    bool same = true;
    for (size_t i = 0; i < cells.size(); ++i)
        same = same && m_HostCells[i].HasValue() && m_HostCells[i] == cells[i];
    if (same)
        return false;
    m_HostCells = std::move(cells);
    return true;
}

void MasterServerInterface::SendUpdateRow()
{
    NetBitStream stream;
    stream.WriteUInt8(kTableUpdateRow);
    stream.WriteBytes(kProtocolVersion, 3);
    WriteTableName(stream, m_HostTypeName);
    stream.WriteUInt8(0); // no password
    stream.WriteUInt8(1); // update mode
    stream.WriteUInt8(m_RowIdentifier >= 0 ? 1 : 0);
    if (m_RowIdentifier >= 0)
        stream.WriteUInt32(static_cast<uint32_t>(m_RowIdentifier));
    stream.WriteUInt8(static_cast<uint8_t>(m_HostCells.size()));
    for (const TableCell& cell : m_HostCells)
    {
        WriteTableName(stream, cell.column);
        WriteTableCell(stream, cell);
    }
    m_Network.Peer().Send(stream, m_MasterAddress);
}

void MasterServerInterface::RegisterGameHost(const std::string& type, const std::string& name,
                                             const std::string& comment)
{
    if (m_ConnectingForRegistration || Now() - m_LastUpdateTime < 2.0)
        return;
    if (type.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendEvent(kRegistrationFailedGameType);
        return;
    }
    if (name.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendEvent(kRegistrationFailedGameName);
        return;
    }
    if (!m_Network.Peer().IsActive())
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendEvent(kRegistrationFailedNoServer);
        return;
    }
    m_HostTypeName = type.substr(0, kLongestTableName);
    m_HostDisplayName = name;
    m_HostComment = comment;
    if (!GamePeerTalksToMaster())
        return;
    RebuildHostCells();
    m_LastUpdateTime = Now();
    m_RowIdentifier = -1;
    SendUpdateRow();
    m_Network.LogVerboseText(NetFormat(
        "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", "
        "%d, %d, %s, \"%s\"",
        m_Network.NatMode() ? "" : "non-", m_HostDisplayName.c_str(), int(m_HostCells[2].number), int(m_HostCells[3].number),
        m_HostCells[4].number != 0 ? "password protected" : "not password protected",
        m_HostComment.c_str()));
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!GamePeerTalksToMaster())
        return;
    if (RebuildHostCells())
    {
        m_LastUpdateTime = Now();
        SendUpdateRow();
        if (m_RowIdentifier >= 0)
            m_Network.LogInfoText(
                NetFormat("Sent host update to master server with identifier %d", m_RowIdentifier));
        else
            m_Network.LogInfoText("Sent new host update to master server");
    }
    m_Registered = true;
}

void MasterServerInterface::WithdrawGameHost()
{
    NetPeer& game = m_Network.Peer();
    if (game.IsActive() && game.IsConnected(m_MasterAddress) && m_RowIdentifier >= 0)
    {
        NetBitStream stream;
        stream.WriteUInt8(kTableRemoveRow);
        WriteTableName(stream, m_HostTypeName);
        stream.WriteUInt8(0);
        stream.WriteUInt32(static_cast<uint32_t>(m_RowIdentifier));
        game.Send(stream, m_MasterAddress);
    }
    m_RowIdentifier = -1;
    m_HostTypeName.clear();
    m_HostDisplayName.clear();
    m_HostComment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& type)
{
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (type.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_HostTypeName = type.substr(0, kLongestTableName);
    if (!ResolveMaster())
        return;
    if (m_Peer.IsActive() && m_Peer.IsConnected(m_MasterAddress))
    {
        NetBitStream stream;
        stream.WriteUInt8(kTableQuery);
        stream.WriteBytes(kProtocolVersion, 3);
        WriteTableName(stream, m_HostTypeName);
        for (int i = 0; i < 4; ++i)
            stream.WriteUInt8(0); // no password, no column subset, filters or row ids
        m_Peer.Send(stream, m_MasterAddress);
        return;
    }
    if (!m_Peer.IsActive() && !m_Peer.Startup(0, 0))
    {
        BroadcastMessage("OnFailedToConnectToMasterServer", -2);
        return;
    }
    if (!m_Peer.Connect(NetHostString(m_MasterAddress).c_str(), m_MasterAddress.port,
                        std::string()))
    {
        ErrorString("Internal error while attempting to connect to master server.");
        BroadcastMessage("OnFailedToConnectToMasterServer", -3);
        return;
    }
    m_QueryPending = true;
}

void MasterServerInterface::ReceiveHostList(NetBitStream& stream)
{
    m_Network.LogInfoText("Incoming host list query response from master server.");
    m_HostList.clear();
    std::vector<std::vector<TableCell>> rows;
    if (ReadTableRows(stream, rows))
        for (const auto& row : rows)
        {
            auto cell = [&](size_t index) -> const TableCell*
            { return index < row.size() && row[index].HasValue() ? &row[index] : nullptr; };
            if (!cell(5) || !cell(9) || cell(9)->bytes.empty() || !cell(12) || !cell(10) ||
                cell(10)->number == 0)
            {
                ErrorString("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.natFlag = cell(4) ? int(cell(4)->number) : 0;
            host.typeName = m_HostTypeName;
            host.displayName = cell(5)->bytes;
            host.currentPlayers = cell(6) ? int(cell(6)->number) : 0;
            host.maxPlayers = cell(7) ? int(cell(7)->number) : 0;
            const std::string& ip = cell(9)->bytes;
            if (ip.size() % 16 != 0)
                ErrorString(NetFormat("Malformed data inside IP information packet. Size was %f",
                                      double(ip.size()))
                                .c_str());
            else
                for (size_t at = 0; at < ip.size(); at += 16)
                {
                    const std::string slot = ip.substr(at, 16).c_str();
                    if (slot.empty())
                        break;
                    host.addressTexts.push_back(slot);
                }
            host.portNumber = int(cell(10)->number);
            host.hasPassword = cell(8) && cell(8)->number != 0;
            host.commentText = cell(11) ? cell(11)->bytes : std::string();
            host.peerIdText = cell(12)->bytes;
            m_HostList.push_back(std::move(host));
        }
    SendEvent(kHostListReceived);
}

void MasterServerInterface::HandleMessage(const NetPacket& packet, int identifier)
{
    NetBitStream stream(packet.data.data(), packet.data.size());
    stream.SetReadPosition(8);
    const std::string sender = NetAddressString(packet.sender);
    switch (identifier)
    {
    case kNetConnectionAccepted:
        m_Network.LogInfoText(NetFormat("Connected to master server at %s", sender.c_str()));
        if (m_ConnectingForRegistration)
        {
            m_ConnectingForRegistration = false;
            m_LastUpdateTime = 0;
            RegisterGameHost(m_HostTypeName, m_HostDisplayName, m_HostComment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            QueryHostList(m_HostTypeName);
        }
        break;
    case kNetConnectionAttemptFailed:
        ErrorString(NetFormat("Failed to connect to master server at %s", sender.c_str()).c_str());
        BroadcastMessage("OnFailedToConnectToMasterServer", identifier);
        m_ConnectingForRegistration = false;
        m_Registered = false;
        m_QueryPending = false;
        break;
    case kNetAlreadyConnected:
        ErrorString("Already connected to the master server, the server probably hasn't cleaned up "
                    "because of an abrupt disconnection.");
        BroadcastMessage("OnFailedToConnectToMasterServer", identifier);
        m_QueryPending = false;
        break;
    case kNetDisconnectionNotice:
        m_Network.LogInfoText("Disconnected from master server");
        BroadcastMessage("OnDisconnectedFromMasterServer", identifier);
        m_QueryPending = false;
        break;
    case kNetConnectionLost:
        if (m_Network.Role() == kNetworkRoleServer)
        {
            m_Network.LogInfoText(
                "Lost connection to master server, reconnecting and resending host info");
            m_ConnectingForRegistration = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            ErrorString("Connection with master server lost");
            BroadcastMessage("OnDisconnectedFromMasterServer", identifier);
            m_QueryPending = false;
        }
        break;
    case 22:
        ErrorString("Temporarily banned from the master server");
        BroadcastMessage("OnFailedToConnectToMasterServer", identifier);
        break;
    case kTableQueryResult:
        ReceiveHostList(stream);
        break;
    case kTableUnknownTable:
        ErrorString("Unkown game type");
        break;
    case kTableIncorrectPassword:
        ErrorString("Incorrect master server password");
        break;
    case kMasterRowIdentifier:
    {
        uint32_t row = 0;
        if (!stream.ReadUInt32(row) || row > 0x7fffffffu)
        {
            ErrorString("Received a malformed row identifier from the master server");
            break;
        }
        m_Network.LogInfoText(NetFormat("Received identifier %u from master server", row));
        SendEvent(kRegistrationSucceeded);
        m_RowIdentifier = static_cast<int>(row);
        break;
    }
    case kMasterRedirectNotice:
    {
        NetAddress master, facilitator;
        if (!stream.ReadAddress(master) || !stream.ReadAddress(facilitator) ||
            master.ipNetworkOrder == 0)
        {
            ErrorString("Received a malformed redirect notice from the master server");
            break;
        }
        const NetAddress previous = m_MasterAddress;
        m_Network.MoveFacilitator(facilitator);
        m_Network.SetPreviousMasterAddress(previous);
        m_MasterAddress = master;
        m_ConnectingForRegistration = false;
        m_Registered = false;
        if (m_Network.Role() == kNetworkRoleServer)
        {
            m_Network.Peer().CloseConnection(previous, true);
            m_Network.LogInfoText(NetFormat("Redirecting master server host updates to %s",
                                            NetAddressString(master).c_str()));
            m_Network.LogInfoText(NetFormat("Changing facilitator location to %s",
                                            NetAddressString(facilitator).c_str()));
            m_HostCells.assign(m_HostCells.size(), TableCell());
            m_RowIdentifier = -1;
            SendHostUpdate();
        }
        else
        {
            m_Network.LogInfoText(NetFormat("Redirecting master server host list queries to %s",
                                            NetAddressString(master).c_str()));
            m_Network.LogInfoText(NetFormat("Changing facilitator location to %s",
                                            NetAddressString(facilitator).c_str()));
            m_Peer.Shutdown(200);
            m_QueryPending = false;
            QueryHostList(m_HostTypeName);
        }
        break;
    }
    case kMasterTextNotice:
    {
        uint32_t length = 0;
        std::string text;
        if (stream.ReadUInt32(length) && length >= 1 && length <= 4096 &&
            stream.BitsLeft() / 8 >= length)
        {
            text.assign(length, '\0');
            stream.ReadBytes(reinterpret_cast<uint8_t*>(&text[0]), length);
            LogString(NetFormat("Message from master server: %s", text.c_str()).c_str());
        }
        break;
    }
    default:
        ErrorString(
            NetFormat("Unknown message from master server (%s) %d", sender.c_str(), identifier)
                .c_str());
        break;
    }
}

void MasterServerInterface::UpdateNetworking()
{
    const double now = Now();
    if (m_RefreshSeconds >= 1 && m_Registered && now - m_LastUpdateTime > m_RefreshSeconds &&
        m_HostDisplayName.size() >= 2 && !m_ConnectingForRegistration)
        SendHostUpdate();
    if (!m_Peer.IsActive())
        return;
    if (!m_Registered && !m_ConnectingForRegistration && !m_QueryPending &&
        now - m_LastQueryTime > 20.0)
    {
        m_Peer.Shutdown(50);
        return;
    }
    NetPacket packet;
    while (m_Peer.Receive(packet))
        HandleMessage(packet, PacketMessageIdentifier(packet.data.data(), packet.data.size()));
}

void MasterServerInterface::PrepareForShutdown()
{
    m_Peer.Shutdown(100);
    m_HostList.clear();
    m_MasterAddress = {0, kDefaultPort};
    m_HostTypeName.clear();
    m_HostDisplayName.clear();
    m_HostComment.clear();
    m_ConnectingForRegistration = false;
    m_QueryPending = false;
    m_Registered = false;
    m_RowIdentifier = -1;
    m_RefreshSeconds = 10;
    m_HostIsDedicated = false;
}
