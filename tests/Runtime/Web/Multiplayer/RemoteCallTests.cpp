#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "Runtime/Web/Multiplayer/NetworkRpc.h"
#include "tests/Runtime/Web/Multiplayer/MultiplayerTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

TEST(RpcArguments, ArraysAreACountThenTheElementsAsTheyLieInMemory)
{
    NetBitStream stream;
    const int32_t values[] = {1, 0x01020304};
    WriteRpcArray(stream, kRpcArrayOfInt, values, 2);
    const std::vector<uint8_t> expected = {0, 0, 0, 2, 1, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(stream.Bytes(), expected);

    std::vector<RpcArgument> arguments;
    ASSERT_TRUE(DecodeRpcArguments(stream, {kRpcArrayOfInt}, RpcMessageInfo(), arguments));
    EXPECT_EQ(arguments[0].count, 2);
    EXPECT_EQ(std::vector<uint8_t>(expected.begin() + 4, expected.end()), arguments[0].elements);
}

TEST(RpcArguments, EachKindDecodesInOrderAndTheMessageInfoTakesNoBits)
{
    NetBitStream stream;
    stream.WriteBit(true);
    stream.WriteInt32(-7);
    stream.WriteFloat(2.5f);
    WriteRpcString(stream, "hello");
    stream.WriteInt32(3);
    NetworkViewID::Allocated(120).WriteCompact(stream);
    for (float f : {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 1.f})
        stream.WriteFloat(f);
    RpcMessageInfo info;
    info.timestamp = 12.5;
    info.sender = 4;
    std::vector<RpcArgument> arguments;
    ASSERT_TRUE(
        DecodeRpcArguments(stream,
                           {kRpcBool, kRpcInt, kRpcFloat, kRpcString, kRpcNetworkPlayer,
                            kRpcMessageInfo, kRpcNetworkViewID, kRpcVector3, kRpcQuaternion},
                           info, arguments));
    ASSERT_EQ(arguments.size(), 9u);
    EXPECT_TRUE(arguments[0].boolean);
    EXPECT_EQ(arguments[1].integer, -7);
    EXPECT_EQ(arguments[2].floats[0], 2.5f);
    EXPECT_EQ(arguments[3].text, "hello");
    EXPECT_EQ(arguments[4].integer, 3);
    EXPECT_EQ(arguments[5].info.sender, 4);
    EXPECT_EQ(arguments[5].info.timestamp, 12.5);
    EXPECT_EQ(arguments[6].viewID, NetworkViewID::Allocated(120));
    EXPECT_EQ(arguments[7].floats[2], 3.f);
    EXPECT_EQ(arguments[8].floats[3], 1.f);
    EXPECT_EQ(stream.BitsLeft(), 0u);
}

TEST(RpcArguments, MismatchedPayloadsFailToDecode)
{
    struct Case
    {
        const char* what;
        std::function<void(NetBitStream&)> write;
        std::vector<RpcParameterKind> kinds;
    };
    const Case cases[] = {
        {"unsupported parameter", [](NetBitStream& s) { s.WriteInt32(1); }, {kRpcUnsupported}},
        {"short int", [](NetBitStream& s) { s.WriteUInt16(1); }, {kRpcInt}},
        {"array count past the payload",
         [](NetBitStream& s)
         {
             s.WriteInt32(1000);
             s.WriteInt32(1);
         },
         {kRpcArrayOfFloat}},
        {"negative array count", [](NetBitStream& s) { s.WriteInt32(-1); }, {kRpcArrayOfByte}},
        {"overlong string",
         [](NetBitStream& s)
         {
             s.WriteUInt16(uint16_t(kLongestRpcString + 1));
             for (size_t i = 0; i <= kLongestRpcString; ++i)
                 s.WriteUInt8('a');
         },
         {kRpcString}},
    };
    for (const Case& c : cases)
    {
        NetBitStream stream;
        c.write(stream);
        std::vector<RpcArgument> arguments;
        EXPECT_FALSE(DecodeRpcArguments(stream, c.kinds, RpcMessageInfo(), arguments)) << c.what;
    }
}

TEST(KitCall, RefusesABitCountThePacketDoesNotHold)
{
    KitCall call;
    call.name = "Hit";
    call.timestampMs = 1234;
    call.payload = {0xab, 0xc0};
    call.payloadBits = 10;
    NetBitStream packet;
    call.Write(packet);
    KitCall back;
    ASSERT_TRUE(back.Read(packet.Bytes().data(), packet.Bytes().size()));
    EXPECT_EQ(back.name, "Hit");
    EXPECT_EQ(back.timestampMs, 1234u);
    EXPECT_EQ(back.payloadBits, 10u);

    std::vector<uint8_t> longer = packet.Bytes();
    longer.push_back(0);
    EXPECT_FALSE(back.Read(longer.data(), longer.size()));
    EXPECT_FALSE(back.Read(packet.Bytes().data(), packet.Bytes().size() - 1));
}

namespace
{
struct Ran
{
    std::string name;
    int value;
    std::string text;
    RpcMessageInfo info;
};

// A peer with one view (scene ID 1, group 3) whose script takes (int, string).
struct CallPeer
{
    NetworkManager manager;
    std::vector<Ran> ran;

    CallPeer()
    {
        manager.RegisterCallName("Hit");
        NetworkViewEntry view;
        view.viewID = NetworkViewID::Scene(1, 0);
        view.group = 3;
        view.invoke =
            [this](const std::string& name, NetBitStream& arguments, const RpcMessageInfo& info)
        {
            std::vector<RpcArgument> decoded;
            if (!DecodeRpcArguments(arguments, {kRpcInt, kRpcString}, info, decoded))
                return false;
            ran.push_back({name, decoded[0].integer, decoded[1].text, info});
            return true;
        };
        manager.AddView(view);
    }
};

NetBitStream Arguments(int value, const std::string& text)
{
    NetBitStream stream;
    stream.WriteInt32(value);
    WriteRpcString(stream, text);
    return stream;
}

RpcHeader Header(uint32_t mode, int target = -1)
{
    RpcHeader header;
    header.viewID = NetworkViewID::Scene(1, 0);
    header.mode = mode;
    header.targetPlayer = target;
    return header;
}

class RemoteCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.manager.SetClock([this] { return m_Now; });
        ASSERT_TRUE(m_Server.manager.InitializeServer(0, 8));
        for (int i = 0; i < 2; ++i)
            Join();
    }

    void Join()
    {
        m_Clients.push_back(std::make_unique<CallPeer>());
        CallPeer& client = *m_Clients.back();
        ASSERT_EQ(
            client.manager.ConnectTo("127.0.0.1", m_Server.manager.Peer().LocalAddress().port, ""),
            0);
        ASSERT_TRUE(Frames([&] { return client.manager.Role() == kNetworkRoleClient; }));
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
    CallPeer m_Server;
    std::vector<std::unique_ptr<CallPeer>> m_Clients;
};
} // namespace

TEST_F(RemoteCallTest, ABufferedCallToOthersRunsOnTheServerAndOtherClientsAndReplaysLater)
{
    CallPeer& first = *m_Clients[0];
    CallPeer& second = *m_Clients[1];
    ASSERT_TRUE(
        first.manager.SendCall("Hit", Header(kRpcOthers | kRpcBuffered), Arguments(5, "x")));
    ASSERT_TRUE(Frames([&] { return !second.ran.empty() && !m_Server.ran.empty(); }));
    EXPECT_EQ(m_Server.ran[0].value, 5);
    EXPECT_EQ(m_Server.ran[0].text, "x");
    EXPECT_EQ(m_Server.ran[0].info.sender, 1);
    EXPECT_EQ(second.ran[0].value, 5);
    ASSERT_EQ(m_Server.manager.BufferedCalls().size(), 1u);
    EXPECT_EQ(m_Server.manager.BufferedCalls()[0].sender, 1);
    RunFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(first.ran.empty()) << "the sender is excluded";

    // A later player gets the call with the time of the replay.
    m_Now = 500.0;
    Join();
    CallPeer& third = *m_Clients[2];
    ASSERT_TRUE(Frames([&] { return !third.ran.empty(); }));
    EXPECT_EQ(third.ran[0].value, 5);
    EXPECT_EQ(third.ran[0].info.timestamp, 500.0);

    // Removing the first player's calls empties the buffer.
    first.manager.RemoveBufferedCalls(1, NetworkViewID(), 0xffffffffu);
    ASSERT_TRUE(Frames([&] { return m_Server.manager.BufferedCalls().empty(); }));
}

TEST_F(RemoteCallTest, ACallForOnePlayerIsPassedOnAndNotRunByTheServer)
{
    CallPeer& first = *m_Clients[0];
    CallPeer& second = *m_Clients[1];
    ASSERT_TRUE(first.manager.SendCall("Hit", Header(kRpcPlayer, 2), Arguments(9, "only you")));
    ASSERT_TRUE(Frames([&] { return !second.ran.empty(); }));
    EXPECT_EQ(second.ran[0].text, "only you");

    ScopedLogCapture log;
    ASSERT_TRUE(first.manager.SendCall("Hit", Header(kRpcPlayer, 9), Arguments(1, "nobody")));
    ASSERT_TRUE(Frames([&] { return log.Contains("because the player 9 is not connected"); }));
    RunFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(m_Server.ran.empty());
    EXPECT_TRUE(first.ran.empty());
    EXPECT_EQ(second.ran.size(), 1u);
}

TEST_F(RemoteCallTest, AClosedGroupStopsTheCallEntirely)
{
    CallPeer& first = *m_Clients[0];
    CallPeer& second = *m_Clients[1];
    m_Server.manager.SetPlayerGroup(1, 3, true, false);
    ASSERT_TRUE(first.manager.SendCall("Hit", Header(kRpcAll | kRpcBuffered), Arguments(2, "")));
    RunFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(m_Server.ran.empty());
    EXPECT_TRUE(second.ran.empty());
    EXPECT_TRUE(m_Server.manager.BufferedCalls().empty());

    // The group of a view that stays open for a send group closed towards one player.
    m_Server.manager.SetPlayerGroup(1, 3, true, true);
    m_Server.manager.SetPlayerGroup(2, 3, false, false);
    ASSERT_TRUE(first.manager.SendCall("Hit", Header(kRpcAll), Arguments(3, "")));
    ASSERT_TRUE(Frames([&] { return !m_Server.ran.empty(); }));
    RunFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(second.ran.empty());
}

TEST_F(RemoteCallTest, UnknownNamesViewsAndScriptsAreLogged)
{
    CallPeer& first = *m_Clients[0];
    ScopedLogCapture log;
    first.manager.RegisterCallName("Unknown");
    ASSERT_TRUE(first.manager.SendCall("Unknown", Header(kRpcServer), Arguments(1, "")));
    ASSERT_TRUE(Frames([&] { return log.Contains("no call of that name is registered"); }));

    RpcHeader missing = Header(kRpcServer);
    missing.viewID = NetworkViewID::Allocated(4000);
    ASSERT_TRUE(first.manager.SendCall("Hit", missing, Arguments(1, "")));
    ASSERT_TRUE(
        Frames([&] { return log.Contains("because the networkView 'AllocatedID: 4000'"); }));

    // Arguments that do not match the method.
    NetBitStream wrong;
    wrong.WriteUInt8(1);
    ASSERT_TRUE(first.manager.SendCall("Hit", Header(kRpcServer), wrong));
    ASSERT_TRUE(Frames([&] { return log.Contains("does not exist in any script"); }));
    EXPECT_TRUE(m_Server.ran.empty());
}
