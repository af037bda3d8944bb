#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{
// A peer whose only prefab (GUID 1 2 3 4) holds three network views.
struct SpawnPeer
{
    NetworkManager manager;
    std::vector<std::vector<NetworkViewID>> spawned;
    std::vector<RpcMessageInfo> instantiated;
    std::vector<NetworkViewID> destroyed;
    std::vector<NetworkViewEntry*> lastViews;

    SpawnPeer()
    {
        manager.SetSpawner(
            [this](const NetworkInstantiation& request)
            {
                NetworkSpawn spawn;
                if (request.guid[0] != 1 || request.guid[3] != 4)
                    return spawn;
                if (request.component != NetworkInstantiation::kWholeObject &&
                    request.component >= 5)
                {
                    spawn.status = NetworkSpawn::kComponentOutOfBounds;
                    return spawn;
                }
                spawn.status = NetworkSpawn::kSpawned;
                for (int i = 0; i < 3; ++i)
                {
                    NetworkViewEntry view;
                    view.stateSynchronization = kStateSyncOff;
                    NetworkViewEntry& added = manager.AddView(view);
                    added.destroy = [this, &added] { destroyed.push_back(added.viewID); };
                    spawn.views.push_back(&added);
                }
                lastViews = spawn.views;
                spawn.instantiated = [this, views = spawn.views](const RpcMessageInfo& info)
                {
                    std::vector<NetworkViewID> ids;
                    for (NetworkViewEntry* view : views)
                        ids.push_back(view->viewID);
                    spawned.push_back(ids);
                    instantiated.push_back(info);
                };
                return spawn;
            });
    }
};

NetworkInstantiation Prefab(std::vector<NetworkViewID> ids)
{
    NetworkInstantiation request;
    request.guid[0] = 1;
    request.guid[1] = 2;
    request.guid[2] = 3;
    request.guid[3] = 4;
    request.position[1] = 2.5f;
    request.viewIDs = std::move(ids);
    return request;
}

const std::vector<NetworkViewID> kFirstPlayersIDs = {
    NetworkViewID::Allocated(1), NetworkViewID::Allocated(2), NetworkViewID::Allocated(3)};

class InstantiationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.manager.SetClock([this] { return m_Now; });
        ASSERT_TRUE(m_Server.manager.InitializeServer(0, 8));
        Join();
        Join();
    }

    SpawnPeer& Join()
    {
        m_Clients.push_back(std::make_unique<SpawnPeer>());
        SpawnPeer& client = *m_Clients.back();
        EXPECT_EQ(
            client.manager.ConnectTo("127.0.0.1", m_Server.manager.Peer().LocalAddress().port, ""),
            0);
        EXPECT_TRUE(Frames([&] { return client.manager.Role() == kNetworkRoleClient; }));
        return client;
    }

    void Frame()
    {
        m_Server.manager.UpdateNetworking();
        for (auto& client : m_Clients)
            client->manager.UpdateNetworking();
    }
    template <typename Done>
    bool Frames(Done done)
    {
        return RunFramesUntil([this] { Frame(); }, done);
    }
    void RunFor(std::chrono::milliseconds time)
    {
        RunFramesFor([this] { Frame(); }, time);
    }

    double m_Now = 10.0;
    SpawnPeer m_Server;
    std::vector<std::unique_ptr<SpawnPeer>> m_Clients;
};
} // namespace

TEST_F(InstantiationTest, ACopyIsMadeEverywhereWithItsViewIDsInOrderAndReplayedToLatePlayers)
{
    SpawnPeer& first = *m_Clients[0];
    SpawnPeer& second = *m_Clients[1];
    m_Now = 20.0;
    ASSERT_TRUE(first.manager.SendInstantiate(Prefab(kFirstPlayersIDs)));
    ASSERT_TRUE(Frames([&] { return !m_Server.spawned.empty() && !second.spawned.empty(); }));
    EXPECT_EQ(m_Server.spawned[0], kFirstPlayersIDs);
    EXPECT_EQ(second.spawned[0], kFirstPlayersIDs);
    EXPECT_EQ(m_Server.instantiated[0].sender, 1);
    // On the server the copy's views belong to the sender; on the other client to nobody here.
    EXPECT_EQ(m_Server.lastViews[0]->ownerAddress, first.manager.Peer().LocalAddress());
    EXPECT_FALSE(second.lastViews[0]->ownerAddress.IsAssigned());
    ASSERT_EQ(m_Server.manager.BufferedCalls().size(), 1u);
    RunFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(first.spawned.empty()) << "the sender makes its own copy";

    SpawnPeer& late = Join();
    ASSERT_TRUE(Frames([&] { return !late.spawned.empty(); }));
    EXPECT_EQ(late.spawned[0], kFirstPlayersIDs);
}

TEST_F(InstantiationTest, BadInstantiationsAreLoggedAndMakeNoCopy)
{
    SpawnPeer& first = *m_Clients[0];
    SpawnPeer& second = *m_Clients[1];
    ScopedLogCapture log;

    // One ID too many: the three views get the first three, the copy stays.
    std::vector<NetworkViewID> four = kFirstPlayersIDs;
    four.push_back(NetworkViewID::Allocated(4));
    ASSERT_TRUE(first.manager.SendInstantiate(Prefab(four)));
    ASSERT_TRUE(Frames([&] { return !second.spawned.empty(); }));
    EXPECT_EQ(second.spawned[0], kFirstPlayersIDs);
    EXPECT_TRUE(log.Contains("non-matching number of view id's"));

    NetworkInstantiation unknown = Prefab(kFirstPlayersIDs);
    unknown.guid[0] = 9;
    ASSERT_TRUE(first.manager.SendInstantiate(unknown));
    ASSERT_TRUE(Frames([&] { return log.Contains("because the asset couldn't be found"); }));

    NetworkInstantiation component = Prefab(kFirstPlayersIDs);
    component.component = 7;
    ASSERT_TRUE(first.manager.SendInstantiate(component));
    ASSERT_TRUE(Frames([&] { return log.Contains("component index is out of bounds"); }));

    // View ID 120 lies in a batch of the second player.
    ASSERT_TRUE(first.manager.SendInstantiate(Prefab({NetworkViewID::Allocated(120)})));
    ASSERT_TRUE(Frames([&] { return log.Contains("were not given to that player"); }));

    // A closed group on the server drops the instantiation without a word to others.
    m_Server.manager.SetPlayerGroup(1, 5, true, false);
    NetworkInstantiation closed = Prefab(kFirstPlayersIDs);
    closed.group = 5;
    ASSERT_TRUE(first.manager.SendInstantiate(closed));
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(m_Server.spawned.size(), 1u);
    EXPECT_EQ(second.spawned.size(), 1u);
    // What the server failed to make is still passed on and kept for the others; what it
    // refused or ignored is not.
    EXPECT_EQ(m_Server.manager.BufferedCalls().size(), 3u);
}

TEST_F(InstantiationTest, OnlyTheOwnerDestroysAndTheServerPassesItOn)
{
    SpawnPeer& first = *m_Clients[0];
    SpawnPeer& second = *m_Clients[1];
    ASSERT_TRUE(first.manager.SendInstantiate(Prefab(kFirstPlayersIDs)));
    ASSERT_TRUE(Frames([&] { return !second.spawned.empty(); }));

    ScopedLogCapture log;
    ASSERT_TRUE(second.manager.SendDestroy(NetworkViewID::Allocated(2)));
    ASSERT_TRUE(Frames([&] { return log.Contains("only its owner destroys it"); }));
    EXPECT_TRUE(m_Server.destroyed.empty());

    ASSERT_TRUE(first.manager.SendDestroy(NetworkViewID::Allocated(2)));
    ASSERT_TRUE(Frames([&] { return !second.destroyed.empty(); }));
    EXPECT_EQ(m_Server.destroyed, (std::vector<NetworkViewID>{NetworkViewID::Allocated(2)}));
    EXPECT_EQ(second.destroyed, (std::vector<NetworkViewID>{NetworkViewID::Allocated(2)}));

    // The first client never had the copy: it logs the destroy and does nothing else.
    ASSERT_TRUE(m_Server.manager.SendDestroy(NetworkViewID::Allocated(3)));
    ASSERT_TRUE(Frames(
        [&]
        {
            return log.Contains("the network view 'AllocatedID: 3' could not be located") &&
                   second.destroyed.size() == 2;
        }));
}

TEST_F(InstantiationTest, AClientAsksForAndGetsAnotherBatch)
{
    SpawnPeer& first = *m_Clients[0];
    ASSERT_TRUE(first.manager.RequestViewIDBatch());
    EXPECT_EQ(first.manager.PendingBatchRequests(), 1);
    ASSERT_TRUE(Frames([&] { return first.manager.PendingBatchRequests() == 0; }));
    EXPECT_EQ(first.manager.Allocator().OwnBatches(), (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(m_Server.manager.Allocator().FindOwner(NetworkViewID::Allocated(200)), 1);
    EXPECT_FALSE(m_Server.manager.RequestViewIDBatch()) << "a server has no one to ask";
}

TEST(SceneViewIDs, DuplicatesZeroAndAllocatedIDsAreRepairedAboveTheLargest)
{
    NetworkManager manager;
    NetworkViewEntry entry;
    entry.viewID = NetworkViewID::Scene(4, 0);
    NetworkViewEntry& four = manager.AddView(entry);
    entry.viewID = NetworkViewID::Scene(9, 0);
    manager.AddView(entry);
    entry.viewID = NetworkViewID::Scene(4, 0);
    NetworkViewEntry& duplicate = manager.AddView(entry);
    EXPECT_EQ(manager.NextSceneViewID(), NetworkViewID::Scene(10, 0));

    ScopedLogCapture log;
    EXPECT_EQ(manager.ValidateSceneViewID(four, NetworkViewID::Scene(5, 0)),
              NetworkViewID::Scene(5, 0));
    EXPECT_EQ(manager.ValidateSceneViewID(duplicate, duplicate.viewID),
              NetworkViewID::Scene(10, 0));
    EXPECT_EQ(manager.ValidateSceneViewID(four, NetworkViewID::Scene(0, 0)),
              NetworkViewID::Scene(10, 0));
    EXPECT_EQ(manager.ValidateSceneViewID(four, NetworkViewID::Allocated(3)),
              NetworkViewID::Scene(10, 0));
    EXPECT_TRUE(log.Contains("Fixing invalid scene view ID SceneID: 4 Level Prefix: 0"));
    // A different prefix is a different ID.
    EXPECT_EQ(manager.ValidateSceneViewID(duplicate, NetworkViewID::Scene(9, 1)),
              NetworkViewID::Scene(9, 1));
}
