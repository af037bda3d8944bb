#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/MasterServerInterface.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace
{
// A table server on the loopback: keeps the rows it is sent, per table, and answers queries
// with them (the row id in cell 0, the sender's address as cell 12), or with a canned reply.
class MasterStandIn
{
public:
    MasterStandIn() { EXPECT_TRUE(m_Peer.Startup(0, 16)); }
    uint16_t Port() const { return m_Peer.LocalAddress().port; }

    void Pump()
    {
        NetPacket packet;
        while (m_Peer.Receive(packet))
        {
            NetBitStream stream(packet.data.data(), packet.data.size());
            uint8_t id = 0;
            stream.ReadUInt8(id);
            if (id == kTableUpdateRow)
                ReceiveUpdate(stream, packet.sender);
            else if (id == kTableQuery)
                ReceiveQuery(stream, packet.sender);
            else if (id == kTableRemoveRow)
            {
                std::string table;
                uint8_t password = 0;
                uint32_t row = 0;
                ReadTableName(stream, table);
                stream.ReadUInt8(password);
                stream.ReadUInt32(row);
                m_Tables[table].erase(row);
                ++removals;
            }
        }
    }

    void Send(const NetBitStream& stream, const NetAddress& to) { m_Peer.Send(stream, to); }

    std::map<std::string, std::map<uint32_t, std::vector<TableCell>>> m_Tables;
    int updates = 0;
    int removals = 0;
    // When set, the answer to every query.
    std::vector<std::vector<TableCell>> canned;

private:
    void ReceiveUpdate(NetBitStream& stream, const NetAddress& from)
    {
        uint8_t version[3], password = 0, mode = 0, hasRow = 0, count = 0;
        std::string table;
        uint32_t row = m_NextRow;
        stream.ReadBytes(version, 3);
        ReadTableName(stream, table);
        stream.ReadUInt8(password);
        stream.ReadUInt8(mode);
        stream.ReadUInt8(hasRow);
        if (hasRow)
            stream.ReadUInt32(row);
        stream.ReadUInt8(count);
        std::vector<TableCell> cells(count);
        for (TableCell& cell : cells)
        {
            ReadTableName(stream, cell.column);
            ReadTableCell(stream, cell);
        }
        ++updates;
        m_Tables[table][row] = cells;
        m_Senders[row] = from;
        if (!hasRow)
        {
            ++m_NextRow;
            NetBitStream answer;
            answer.WriteUInt8(kMasterRowIdentifier);
            answer.WriteUInt32(row);
            m_Peer.Send(answer, from);
        }
    }

    void ReceiveQuery(NetBitStream& stream, const NetAddress& from)
    {
        uint8_t version[3];
        std::string table;
        stream.ReadBytes(version, 3);
        ReadTableName(stream, table);
        std::vector<std::vector<TableCell>> rows = canned;
        if (rows.empty())
            for (const auto& [row, cells] : m_Tables[table])
            {
                std::vector<TableCell> reply(4);
                reply[0].kind = TableCell::kNumeric;
                reply[0].number = row;
                reply.insert(reply.end(), cells.begin(), cells.end());
                TableCell peer;
                peer.kind = TableCell::kText;
                peer.bytes = NetAddressText(m_Senders[row]).data();
                reply.push_back(peer);
                rows.push_back(reply);
            }
        NetBitStream answer;
        answer.WriteUInt8(kTableQueryResult);
        WriteTableRows(answer, rows);
        m_Peer.Send(answer, from);
    }

    NetPeer m_Peer;
    uint32_t m_NextRow = 0;
    std::map<uint32_t, NetAddress> m_Senders;
};

struct Events
{
    std::vector<std::pair<std::string, int>> heard;
    MasterServerInterface::Broadcast Listener()
    {
        return [this](const char* message, const int* argument) {
            heard.push_back({message, argument ? *argument : -100});
        };
    }
    bool Heard(const std::string& message, int argument) const
    {
        for (const auto& entry : heard)
            if (entry.first == message && entry.second == argument)
                return true;
        return false;
    }
};

class MasterServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Master.SetBroadcast(m_Events.Listener());
        m_Master.SetClock([this] { return m_Now; });
        m_Master.SetLocalAddresses(
            [] {
                return std::vector<std::string>{"10.1.2.3", "192.168.7.40"};
            });
        ASSERT_TRUE(m_Master.SetMasterAddress("127.0.0.1", m_StandIn.Port()));
        ASSERT_TRUE(m_Server.InitializeServer(0, 8));
    }

    template <typename Done>
    bool Frames(Done done, NetworkManager* other = nullptr,
                MasterServerInterface* otherMaster = nullptr)
    {
        return RunFramesUntil(
            [&]
            {
                m_StandIn.Pump();
                m_Server.UpdateNetworking();
                m_Master.UpdateNetworking();
                if (other)
                    other->UpdateNetworking();
                if (otherMaster)
                    otherMaster->UpdateNetworking();
            },
            done);
    }

    double m_Now = 1000.0;
    MasterStandIn m_StandIn;
    NetworkManager m_Server;
    MasterServerInterface m_Master{m_Server};
    Events m_Events;
};
} // namespace

TEST_F(MasterServerTest, ARegisteredHostIsListedWithItsCells)
{
    m_Master.RegisterGameHost("velta-test", "Room", "bring snacks");
    // A second registration while the first is still connecting changes nothing.
    m_Master.RegisterGameHost("velta-test", "Other room", "");
    ASSERT_TRUE(Frames([&] { return m_Master.RowIdentifier() == 0; }));
    EXPECT_TRUE(m_Events.Heard("OnMasterServerEvent", kRegistrationSucceeded));
    EXPECT_TRUE(m_Master.Registered());
    EXPECT_EQ(m_StandIn.updates, 1);

    NetworkManager browser;
    MasterServerInterface list(browser);
    Events listEvents;
    list.SetBroadcast(listEvents.Listener());
    ASSERT_TRUE(list.SetMasterAddress("127.0.0.1", m_StandIn.Port()));
    list.QueryHostList("velta-test");
    ASSERT_TRUE(Frames([&] { return listEvents.Heard("OnMasterServerEvent", kHostListReceived); },
                       &browser, &list));
    ASSERT_EQ(list.HostList().size(), 1u);
    const HostData& host = list.HostList()[0];
    EXPECT_EQ(host.typeName, "velta-test");
    EXPECT_EQ(host.displayName, "Room");
    EXPECT_EQ(host.commentText, "bring snacks");
    EXPECT_EQ(host.currentPlayers, 1);
    EXPECT_EQ(host.maxPlayers, 9);
    EXPECT_EQ(host.addressTexts, (std::vector<std::string>{"10.1.2.3", "192.168.7.40"}));
    EXPECT_EQ(host.portNumber, m_Server.Peer().LocalAddress().port);
    EXPECT_FALSE(host.hasPassword);
    EXPECT_EQ(host.peerIdText, NetAddressText(m_Server.Peer().LocalAddress()).data());

    // Withdrawing removes the row.
    m_Master.WithdrawGameHost();
    ASSERT_TRUE(Frames([&] { return m_StandIn.removals == 1; }));
    EXPECT_EQ(m_Master.RowIdentifier(), -1);
    EXPECT_TRUE(m_StandIn.m_Tables["velta-test"].empty());
}

TEST_F(MasterServerTest, UpdatesGoOutWhenTheCellsChangeOrTheRefreshIsDue)
{
    m_Master.RegisterGameHost("velta-test", "Room", "");
    ASSERT_TRUE(Frames([&] { return m_Master.RowIdentifier() == 0; }));
    // Within two seconds a new registration is ignored.
    m_Now += 1.0;
    m_Master.RegisterGameHost("velta-test", "Room 2", "");
    // Unchanged cells send nothing even when the refresh is due.
    m_Now += 11.0;
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    Frames([&] { return std::chrono::steady_clock::now() >= settle; });
    EXPECT_EQ(m_StandIn.updates, 1);

    NetworkManager client;
    ASSERT_EQ(client.ConnectTo("127.0.0.1", m_Server.Peer().LocalAddress().port, ""), 0);
    ASSERT_TRUE(Frames([&] { return client.Role() == kNetworkRoleClient; }, &client));
    m_Now += 11.0;
    ASSERT_TRUE(Frames([&] { return m_StandIn.updates == 2; }, &client));
    const std::vector<TableCell>& cells = m_StandIn.m_Tables["velta-test"][0];
    EXPECT_EQ(cells[1].bytes, "Room");
    EXPECT_EQ(cells[2].number, 2);
    EXPECT_EQ(cells[3].number, 9);

    m_Master.SetDedicated(true);
    m_Now += 11.0;
    ASSERT_TRUE(Frames([&] { return m_StandIn.updates == 3; }, &client));
    EXPECT_EQ(m_StandIn.m_Tables["velta-test"][0][2].number, 1);
    EXPECT_EQ(m_StandIn.m_Tables["velta-test"][0][3].number, 8);
}

TEST_F(MasterServerTest, RefusedRegistrationsSendTheirEvent)
{
    ScopedLogCapture log;
    m_Master.RegisterGameHost("", "Room", "");
    m_Master.RegisterGameHost("velta-test", "", "");
    NetworkManager idle;
    MasterServerInterface idleMaster(idle);
    Events idleEvents;
    idleMaster.SetBroadcast(idleEvents.Listener());
    idleMaster.RegisterGameHost("velta-test", "Room", "");
    EXPECT_TRUE(m_Events.Heard("OnMasterServerEvent", kRegistrationFailedGameType));
    EXPECT_TRUE(m_Events.Heard("OnMasterServerEvent", kRegistrationFailedGameName));
    EXPECT_TRUE(idleEvents.Heard("OnMasterServerEvent", kRegistrationFailedNoServer));

    // With no master server address set there is nothing to connect to.
    MasterServerInterface unset(idle);
    unset.QueryHostList("velta-test");
    EXPECT_TRUE(log.Contains("Cannot resolve master server address"));

    // No address to offer: the cell is empty and the failure logged.
    m_Master.SetLocalAddresses([] { return std::vector<std::string>(); });
    m_Master.RegisterGameHost("velta-test", "Room", "");
    ASSERT_TRUE(Frames([&] { return m_StandIn.updates == 1; }));
    EXPECT_TRUE(log.Contains("Could not retrieve internal IP address"));
    EXPECT_TRUE(m_StandIn.m_Tables["velta-test"][0][5].bytes.empty());
}

TEST_F(MasterServerTest, MalformedRowsAreSkippedAndNoticesLogged)
{
    auto text = [](const std::string& value)
    {
        TableCell cell;
        cell.kind = TableCell::kText;
        cell.bytes = value;
        return cell;
    };
    auto number = [](double value)
    {
        TableCell cell;
        cell.kind = TableCell::kNumeric;
        cell.number = value;
        return cell;
    };
    std::vector<TableCell> twentyByteAddress(4);
    for (const TableCell& cell :
         {number(0), text("Odd"), number(1), number(4), number(0), text(std::string(20, 'x')),
          number(25000), text(""), text("peer")})
        twentyByteAddress.push_back(cell);
    std::vector<TableCell> noName = twentyByteAddress;
    noName[5] = TableCell();
    m_StandIn.canned = {twentyByteAddress, noName};

    ScopedLogCapture log;
    m_Master.QueryHostList("velta-test");
    ASSERT_TRUE(Frames([&] { return m_Events.Heard("OnMasterServerEvent", kHostListReceived); }));
    ASSERT_EQ(m_Master.HostList().size(), 1u);
    EXPECT_EQ(m_Master.HostList()[0].displayName, "Odd");
    EXPECT_TRUE(m_Master.HostList()[0].addressTexts.empty());
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 20"));
    EXPECT_TRUE(log.Contains("Received malformed data in the host list"));

    // Notices from the master server reach the log; unknown ones are named.
    NetBitStream notice;
    notice.WriteUInt8(kMasterTextNotice);
    notice.WriteUInt32(5);
    notice.WriteBytes(reinterpret_cast<const uint8_t*>("hello there"), 5);
    m_StandIn.Send(notice, m_Master.QueryPeer().LocalAddress());
    NetBitStream unknown;
    unknown.WriteUInt8(203);
    m_StandIn.Send(unknown, m_Master.QueryPeer().LocalAddress());
    ASSERT_TRUE(Frames(
        [&]
        {
            return log.Contains("Message from master server: hello") &&
                   log.Contains("Unknown message from master server");
        }));
    EXPECT_FALSE(log.Contains("hello there"));
}

TEST_F(MasterServerTest, ARedirectMovesTheRegistrationToTheNewMasterServer)
{
    m_Master.RegisterGameHost("velta-test", "Room", "");
    ASSERT_TRUE(Frames([&] { return m_Master.RowIdentifier() == 0; }));

    MasterStandIn second;
    NetBitStream redirect;
    redirect.WriteUInt8(kMasterRedirectNotice);
    NetAddress target;
    target.ipNetworkOrder = m_Server.Peer().LocalAddress().ipNetworkOrder;
    target.port = second.Port();
    redirect.WriteAddress(target);
    redirect.WriteAddress(NetAddress());
    m_StandIn.Send(redirect, m_Server.Peer().LocalAddress());
    ScopedLogCapture log;
    ASSERT_TRUE(Frames(
        [&]
        {
            second.Pump();
            return second.updates == 1 && m_Master.RowIdentifier() == 0;
        }));
    EXPECT_EQ(m_Master.MasterAddress(), target);
    EXPECT_EQ(second.m_Tables["velta-test"][0][1].bytes, "Room");
    // The old master server's goodbye is not taken for a player's.
    EXPECT_EQ(log.CountOfType(kLogTypeError), 0u) << log.ConsoleText();
}
