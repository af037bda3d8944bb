#include "Runtime/Web/Multiplayer/MultiplayerPacketFuzzInput.h"
#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"

#include "tests/FuzzCorpus.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
std::string BitText(const NetBitStream& stream)
{
    std::string text;
    for (size_t i = 0; i < stream.BitsWritten(); ++i)
        text += (stream.Bytes()[i / 8] & (0x80u >> (i % 8))) ? '1' : '0';
    return text;
}
} // namespace

TEST(NetBitStream, PacksBitsFromTheTopAndIntegersBigEndian)
{
    NetBitStream stream;
    stream.WriteBit(true);
    stream.WriteBits(0x2, 3);
    stream.WriteUInt16(0x1234);
    stream.WriteInt32(-2);
    stream.WriteFloat(1.0f);
    stream.WriteUInt64(0x0102030405060708ull);
    ASSERT_EQ(stream.BitsWritten(), 4u + 16 + 32 + 32 + 64);
    const std::vector<uint8_t> expected = {0xa1, 0x23, 0x4f, 0xff, 0xff, 0xff, 0xe3,
                                           0xf8, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30,
                                           0x40, 0x50, 0x60, 0x70, 0x80};
    EXPECT_EQ(stream.Bytes(), expected);

    bool bit = false;
    uint32_t three = 0;
    uint16_t half = 0;
    int32_t negative = 0;
    float one = 0;
    uint64_t wide = 0;
    ASSERT_TRUE(stream.ReadBit(bit) && stream.ReadBits(3, three) && stream.ReadUInt16(half) &&
                stream.ReadInt32(negative) && stream.ReadFloat(one) && stream.ReadUInt64(wide));
    EXPECT_TRUE(bit);
    EXPECT_EQ(three, 2u);
    EXPECT_EQ(half, 0x1234);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(one, 1.0f);
    EXPECT_EQ(wide, 0x0102030405060708ull);
    // The padding of the last byte is not data.
    EXPECT_FALSE(stream.ReadBit(bit));
}

TEST(NetBitStream, RemainingBitsCopyAcrossAnyAlignment)
{
    NetBitStream source;
    source.WriteBits(0x5, 3);
    source.WriteUInt32(0xdeadbeef);
    source.WriteBits(0x1, 2);
    for (size_t readFrom : {size_t(0), size_t(3), size_t(8)})
        for (unsigned offset : {0u, 5u, 8u})
        {
            NetBitStream target;
            target.WriteBits(0x1f, offset);
            source.SetReadPosition(readFrom);
            target.WriteRemainingBits(source);
            EXPECT_EQ(BitText(target).substr(offset), BitText(source).substr(readFrom))
                << readFrom << " " << offset;
            EXPECT_EQ(source.ReadPosition(), readFrom);
        }
}

TEST(NetBitStream, AddressIsInvertedInNetworkOrderThenThePort)
{
    NetAddress address;
    inet_pton(AF_INET, "127.0.0.1", &address.ipNetworkOrder);
    address.port = 25000;
    NetBitStream stream;
    stream.WriteAddress(address);
    const std::vector<uint8_t> expected = {0x80, 0xff, 0xff, 0xfe, 0x61, 0xa8};
    EXPECT_EQ(stream.Bytes(), expected);
    NetAddress back;
    ASSERT_TRUE(stream.ReadAddress(back));
    EXPECT_EQ(back, address);
    EXPECT_STREQ(NetAddressText(back).data(), "127.0.0.1:25000");
}

TEST(NetBitStream, ShortReadsFailAndLeaveThePosition)
{
    const uint8_t bytes[] = {0xff, 0x00, 0x7f};
    NetBitStream stream(bytes, sizeof(bytes));
    uint8_t first = 0;
    ASSERT_TRUE(stream.ReadUInt8(first));
    uint32_t word = 0;
    uint64_t wide = 0;
    NetAddress address;
    uint8_t copy[3];
    EXPECT_FALSE(stream.ReadUInt32(word));
    EXPECT_FALSE(stream.ReadUInt64(wide));
    EXPECT_FALSE(stream.ReadAddress(address));
    EXPECT_FALSE(stream.ReadBytes(copy, 3));
    EXPECT_FALSE(stream.ReadBits(33, word));
    EXPECT_EQ(stream.ReadPosition(), 8u);
    uint16_t rest = 0;
    ASSERT_TRUE(stream.ReadUInt16(rest));
    EXPECT_EQ(rest, 0x007f);
}

TEST(NetworkViewID, CompactFormsPickTheSmallestThatFits)
{
    struct Case
    {
        NetworkViewID id;
        const char* bits; // the leading bits of the form, then the total length
        size_t length;
    };
    const Case cases[] = {
        {NetworkViewID::Scene(1000, 15), "00", 16},
        {NetworkViewID::Scene(1023, 16), "100", 32},
        {NetworkViewID::Scene(1024, 0), "100", 32},
        {NetworkViewID::Scene(16383, 32767), "100", 32},
        {NetworkViewID::Allocated(16383), "01", 16},
        {NetworkViewID::Allocated(16384), "101", 32},
        {NetworkViewID::Allocated(536870911), "101", 32},
        {NetworkViewID(), "01", 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id.ToText());
        NetBitStream stream;
        ASSERT_TRUE(c.id.WriteCompact(stream));
        EXPECT_EQ(stream.BitsWritten(), c.length);
        EXPECT_EQ(BitText(stream).substr(0, std::strlen(c.bits)), c.bits);
        NetworkViewID back;
        ASSERT_TRUE(back.ReadCompact(stream));
        EXPECT_EQ(back, c.id);
    }
    EXPECT_EQ(BitText(
                  []
                  {
                      NetBitStream s;
                      NetworkViewID::Scene(5, 3).WriteCompact(s);
                      return s;
                  }()),
              "0000110000000101");
}

TEST(NetworkViewID, IDsWithoutAFormWriteNothing)
{
    for (const NetworkViewID& id : {NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(1, 32768),
                                    NetworkViewID::Allocated(536870912)})
    {
        NetBitStream stream;
        EXPECT_FALSE(id.WriteCompact(stream)) << id.ToText();
        EXPECT_EQ(stream.BitsWritten(), 0u);
    }
}

TEST(NetworkViewID, ReadsOfTooFewBitsLeaveTheIDZero)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool succeeds;
        NetworkViewID expected;
    };
    const Case cases[] = {
        {{0x40}, false, {}},                               // 8 bits
        {{0x80, 0x00, 0x00}, false, {}},                   // long form, 24 bits
        {{0xc0, 0x00}, true, NetworkViewID::Scene(0, 0)},  // 64-bit marker, scene
        {{0xe0, 0x00}, true, NetworkViewID::Allocated(0)}, // 64-bit marker, allocated
    };
    for (const Case& c : cases)
    {
        NetBitStream stream(c.bytes.data(), c.bytes.size());
        NetworkViewID id = NetworkViewID::Allocated(7);
        EXPECT_EQ(id.ReadCompact(stream), c.succeeds);
        EXPECT_EQ(id, c.expected) << id.ToText();
        if (!c.succeeds)
        {
            EXPECT_EQ(stream.ReadPosition(), 0u);
        }
    }
}

TEST(NetworkViewID, TextNamesTheKind)
{
    EXPECT_EQ(NetworkViewID::Scene(12, 3).ToText(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID::Allocated(149).ToText(), "AllocatedID: 149");
}

TEST(NetworkViewIDAllocator, OwnersOnServerAndClient)
{
    NetworkViewIDAllocator server;
    server.Initialize(50, 100, 0, 0);
    EXPECT_EQ(server.AllocateBatch(1), 0u);
    EXPECT_EQ(server.AllocateBatch(1), 1u);
    EXPECT_EQ(server.AllocateBatch(2), 2u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(149)), 2);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(99)), 1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(150)), -1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Scene(149, 0)), 0);

    NetworkViewIDAllocator client;
    client.Initialize(50, 100, 0, 2);
    client.AddBatch(2);
    ASSERT_EQ(client.AvailableRanges().size(), 1u);
    EXPECT_EQ(client.AvailableRanges()[0].first, 100u);
    EXPECT_EQ(client.AvailableRanges()[0].count, 50u);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(149)), 2);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(150)), 0);

    NetworkViewIDAllocator unbatched;
    unbatched.Initialize(0, 0, 0, 0);
    unbatched.AllocateBatch(4);
    EXPECT_EQ(unbatched.FindOwner(NetworkViewID::Allocated(1234)), 4);
}

TEST(PacketMessageIdentifier, TimestampedPacketsNameTheirMessageAtByteNine)
{
    std::vector<uint8_t> packet(10, 0);
    packet[0] = kNetTimestamp;
    packet[9] = kMessagePlayerWelcome;
    EXPECT_EQ(PacketMessageIdentifier(packet.data(), packet.size()), kMessagePlayerWelcome);
    EXPECT_EQ(PacketMessageIdentifier(packet.data(), 9), kNetTimestamp);
    EXPECT_EQ(PacketMessageIdentifier(packet.data() + 9, 1), kMessagePlayerWelcome);
    EXPECT_EQ(PacketMessageIdentifier(packet.data(), 0), -1);
}

TEST(PlayerWelcome, RefusesACountTheStreamCannotHold)
{
    PlayerWelcome welcome;
    welcome.serverPlayer = 0;
    welcome.clientPlayer = 3;
    welcome.batchSize = 50;
    welcome.batches = {4, 5};
    NetBitStream stream;
    welcome.Write(stream);
    PlayerWelcome back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.clientPlayer, 3);
    EXPECT_EQ(back.batches, welcome.batches);

    std::vector<uint8_t> truncated = stream.Bytes();
    truncated.pop_back();
    NetBitStream cut(truncated.data(), truncated.size());
    EXPECT_FALSE(back.Read(cut));
    EXPECT_EQ(cut.ReadPosition(), 0u);
}

// Replays the multiplayer packet fuzz corpus under the test build's sanitizers.
TEST(MultiplayerPacketFuzzReplay, EverySeedKeepsTheReadersPromises)
{
    ExpectValidFuzzSeedsSucceed("multiplayer_packets", ParseMultiplayerPacketFuzzInput);
}
