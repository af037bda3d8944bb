#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "Runtime/Web/Multiplayer/StatePacker.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{
// The values one observed component packs.
struct Observed
{
    float position = 0;
    int32_t count = 0;
    bool flag = false;
    std::string name;
    NetworkViewID target;

    void Pack(StatePacker& packer)
    {
        packer.Float(position, 0.01f);
        packer.Int(count);
        packer.Bool(flag);
        packer.Bytes(name);
        packer.ViewID(target);
    }
};

struct Packed
{
    NetBitStream stream;
    std::vector<uint8_t> current;
    bool changed;
};

Packed Write(Observed values, const std::vector<uint8_t>* previous)
{
    Packed result;
    StatePacker packer(result.stream, false, previous, &result.current, RpcMessageInfo());
    values.Pack(packer);
    result.changed = packer.Changed();
    return result;
}
} // namespace

TEST(StatePacker, DeltaWritesOnlyWhatChangedAgainstTheReference)
{
    Observed start;
    start.position = 1.0f;
    start.count = 4;
    start.name = "crate";
    start.target = NetworkViewID::Allocated(60);
    const Packed full = Write(start, nullptr);
    EXPECT_TRUE(full.changed);

    // Unchanged: only change bits (and the bool itself), nothing the receiver needs.
    const Packed same = Write(start, &full.current);
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(same.stream.BitsWritten(), 5u);
    EXPECT_EQ(same.current, full.current);

    // A drift below the threshold keeps the old reference, so many small steps never go out.
    Observed drifted = start;
    std::vector<uint8_t> reference = full.current;
    for (int step = 0; step < 5; ++step)
    {
        drifted.position += 0.004f;
        const Packed packed = Write(drifted, &reference);
        if (step < 2)
        {
            EXPECT_FALSE(packed.changed) << step;
        }
        reference = packed.current;
    }
    EXPECT_TRUE(Write(drifted, &full.current).changed);

    // A flipped bool is a change by itself.
    Observed flipped = start;
    flipped.flag = true;
    EXPECT_TRUE(Write(flipped, &full.current).changed);
}

TEST(StatePacker, ReadingAppliesChangesOverTheReferenceAndNotesShortData)
{
    Observed start;
    start.position = 2.0f;
    start.count = 9;
    start.name = "door";
    const Packed full = Write(start, nullptr);
    Observed changed = start;
    changed.count = 10;
    changed.name = "gate";
    const Packed update = Write(changed, &full.current);

    // The receiver's reference is what it read from the full state.
    NetBitStream fullStream = full.stream;
    Observed received;
    std::vector<uint8_t> receivedReference;
    {
        StatePacker packer(fullStream, true, nullptr, &receivedReference, RpcMessageInfo());
        received.Pack(packer);
        ASSERT_TRUE(packer.ReadOK());
    }
    EXPECT_EQ(receivedReference, full.current);
    NetBitStream updateStream = update.stream;
    std::vector<uint8_t> next;
    StatePacker packer(updateStream, true, &receivedReference, &next, RpcMessageInfo());
    received.Pack(packer);
    EXPECT_TRUE(packer.ReadOK());
    EXPECT_EQ(received.position, 2.0f);
    EXPECT_EQ(received.count, 10);
    EXPECT_EQ(received.name, "gate");

    NetBitStream empty;
    std::vector<uint8_t> none;
    StatePacker shortPacker(empty, true, &receivedReference, &none, RpcMessageInfo());
    Observed kept = received;
    kept.Pack(shortPacker);
    EXPECT_FALSE(shortPacker.ReadOK());
    EXPECT_EQ(kept.count, 9) << "a missing value takes the reference";
}

namespace
{
// A peer holding the scene view 1 (group 0), observing a position and a counter.
struct SyncPeer
{
    NetworkManager manager;
    Observed values;
    int applied = 0;
    int markers = 0;       // calls that mark the end of a send
    int markersMissed = 0; // sent before this peer joined
    NetworkViewEntry* view = nullptr;

    explicit SyncPeer(int mode)
    {
        manager.RegisterCallName("Marker");
        NetworkViewEntry entry;
        entry.invoke = [this](const std::string&, NetBitStream&, const RpcMessageInfo&)
        {
            ++markers;
            return true;
        };
        entry.viewID = NetworkViewID::Scene(1, 0);
        entry.stateSynchronization = mode;
        entry.serialize = [this](StatePacker& packer)
        {
            values.Pack(packer);
            if (packer.IsReading() && packer.ReadOK())
                ++applied;
            return true;
        };
        view = &manager.AddView(entry);
    }
};

class StateSyncTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_Server = std::make_unique<SyncPeer>(GetParam());
        m_Server->manager.SetClock([this] { return m_Now; });
        ASSERT_TRUE(m_Server->manager.InitializeServer(0, 4));
        m_Server->view->ownerAddress = m_Server->manager.Peer().LocalAddress();
    }

    SyncPeer& Join()
    {
        m_Clients.push_back(std::make_unique<SyncPeer>(GetParam()));
        SyncPeer& client = *m_Clients.back();
        client.markersMissed = m_Markers;
        EXPECT_EQ(
            client.manager.ConnectTo("127.0.0.1", m_Server->manager.Peer().LocalAddress().port, ""),
            0);
        EXPECT_TRUE(Frames([&] { return client.manager.Role() == kNetworkRoleClient; }));
        return client;
    }

    template <typename Done>
    bool Frames(Done done)
    {
        return RunFramesUntil(
            [this]
            {
                if (m_Advance)
                    m_Now += 0.1;
                m_Server->manager.UpdateNetworking();
                for (auto& client : m_Clients)
                    client->manager.UpdateNetworking();
            },
            done);
    }

    // One send of the server, then client frames until a marker call the server sent after it
    // has arrived everywhere: datagrams from one socket to another arrive in order, so whatever
    // the send carried has been taken in by then.
    void SendOnce()
    {
        m_Now += 1.0;
        m_Server->manager.UpdateNetworking();
        RpcHeader marker;
        marker.viewID = NetworkViewID::Scene(1, 0);
        marker.mode = kRpcOthers;
        ASSERT_TRUE(m_Server->manager.SendCall("Marker", marker, NetBitStream()));
        ++m_Markers;
        ASSERT_TRUE(RunFramesUntil(
            [this]
            {
                for (auto& client : m_Clients)
                    client->manager.UpdateNetworking();
            },
            [this]
            {
                for (auto& client : m_Clients)
                    if (client->markers < m_Markers - client->markersMissed)
                        return false;
                return true;
            }));
    }

    int m_Markers = 0;
    double m_Now = 10.0;
    bool m_Advance = false; // the clock moves on at every frame
    std::unique_ptr<SyncPeer> m_Server;
    std::vector<std::unique_ptr<SyncPeer>> m_Clients;
};
} // namespace

TEST_P(StateSyncTest, TheOwnersStateReachesClientsFullFirstThenByMode)
{
    m_Server->values.position = 3.5f;
    m_Server->values.count = 7;
    // The first send after a join is at once, with the full state.
    SyncPeer& client = Join();
    ASSERT_TRUE(Frames([&] { return client.applied == 1; }));
    EXPECT_TRUE(client.view->initialStateReceived);
    EXPECT_EQ(client.values.position, 3.5f);
    EXPECT_EQ(client.values.count, 7);

    // Nothing changed: a delta view sends nothing, an unreliable one sends everything again.
    SendOnce();
    EXPECT_EQ(client.applied, GetParam() == kStateSyncReliableDelta ? 1 : 2);

    m_Server->values.count = 8;
    SendOnce();
    EXPECT_EQ(client.values.count, 8);
    EXPECT_EQ(client.values.position, 3.5f);

    // A player joining later gets the full state though nothing changed.
    SyncPeer& late = Join();
    const int before = client.applied;
    SendOnce();
    EXPECT_GE(late.applied, 1);
    EXPECT_EQ(late.values.count, 8);
    EXPECT_EQ(client.applied, GetParam() == kStateSyncReliableDelta ? before : before + 1);
}

TEST_P(StateSyncTest, AClientsOwnViewIsTakenByTheServerAndRelayedButNobodyElsesIs)
{
    SyncPeer& owner = Join();
    SyncPeer& other = Join();
    // The view now belongs to the first client.
    const NetAddress ownerAddress = owner.manager.Peer().LocalAddress();
    m_Server->view->ownerAddress = ownerAddress;
    owner.view->ownerAddress = ownerAddress;
    owner.values.count = 42;
    const int ownerApplied = owner.applied;
    owner.manager.SetClock([this] { return m_Now; });
    m_Advance = true;
    ASSERT_TRUE(Frames([&] { return m_Server->values.count == 42 && other.values.count == 42; }));
    EXPECT_EQ(owner.applied, ownerApplied) << "the owner is left out of the relay";

    // The second client claims the view as well; the server keeps the owner's state.
    ScopedLogCapture log;
    other.view->ownerAddress = other.manager.Peer().LocalAddress();
    other.values.count = -1;
    other.manager.SetClock([this] { return m_Now; });
    ASSERT_TRUE(Frames([&] { return log.Contains("which does not own it"); }));
    EXPECT_EQ(m_Server->values.count, 42);
}

INSTANTIATE_TEST_SUITE_P(Modes, StateSyncTest,
                         ::testing::Values(int(kStateSyncReliableDelta), int(kStateSyncUnreliable)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kStateSyncReliableDelta ? "ReliableDelta"
                                                                          : "Unreliable";
                         });

TEST(StateSync, AViewWithSynchronisationOffIsNeverSentYetFoundByID)
{
    SyncPeer server(kStateSyncOff);
    double now = 10;
    server.manager.SetClock([&] { return now; });
    ASSERT_TRUE(server.manager.InitializeServer(0, 2));
    server.view->ownerAddress = server.manager.Peer().LocalAddress();
    SyncPeer client(kStateSyncReliableDelta);
    ASSERT_EQ(client.manager.ConnectTo("127.0.0.1", server.manager.Peer().LocalAddress().port, ""),
              0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline)
    {
        now += 1.0;
        server.manager.UpdateNetworking();
        client.manager.UpdateNetworking();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (client.manager.Role() == kNetworkRoleClient && now > 200)
            break;
    }
    ASSERT_EQ(client.manager.Role(), kNetworkRoleClient);
    EXPECT_EQ(client.applied, 0);
    EXPECT_NE(server.manager.FindViewByID(NetworkViewID::Scene(1, 0)), nullptr);
}
