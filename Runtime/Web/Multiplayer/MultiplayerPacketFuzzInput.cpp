#include "Runtime/Web/Multiplayer/MultiplayerPacketFuzzInput.h"

#include "Runtime/Web/Multiplayer/MasterServerTable.h"
#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkInstantiation.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "Runtime/Web/Multiplayer/NetworkRpc.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"
#include "Runtime/Web/Multiplayer/StatePacker.h"
#include "Runtime/Web/Multiplayer/StringCompressor.h"

namespace
{
bool ViewIDsRoundTrip(const std::uint8_t* data, std::size_t size)
{
    NetBitStream stream(data, size);
    for (;;)
    {
        const size_t before = stream.ReadPosition();
        NetworkViewID id;
        if (!id.ReadCompact(stream))
            return id.IsUnassigned() && stream.ReadPosition() == before;
        if (stream.ReadPosition() <= before || stream.ReadPosition() > stream.BitsWritten())
            return false;
        NetBitStream again;
        if (!id.WriteCompact(again))
            return false;
        NetworkViewID back;
        if (!back.ReadCompact(again) || back != id)
            return false;
    }
}

bool WelcomeTakesItsBits(const std::uint8_t* data, std::size_t size)
{
    NetBitStream stream(data, size);
    PlayerWelcome welcome;
    if (!welcome.Read(stream))
        return stream.ReadPosition() == 0;
    return stream.ReadPosition() == 160 + 32 * welcome.batches.size();
}

bool AddressStaysInside(const std::uint8_t* data, std::size_t size)
{
    NetBitStream stream(data, size);
    NetAddress address;
    int32_t value = 0;
    const bool read = stream.ReadAddress(address) && stream.ReadInt32(value);
    if (read != (size >= 10))
        return false;
    return stream.ReadPosition() <= stream.BitsWritten();
}

bool CallWritesBackAndDecodesInside(const std::uint8_t* data, std::size_t size)
{
    KitCall call;
    if (call.Read(data, size))
    {
        NetBitStream again;
        call.Write(again);
        if (again.Bytes() != std::vector<uint8_t>(data, data + size))
            return false;
    }
    // The bytes as a call payload: the header, then every kind of argument.
    NetBitStream payload(data, size);
    RpcHeader header;
    if (!header.Read(payload))
        return true;
    std::vector<RpcParameterKind> kinds;
    for (int kind = kRpcBool; kind < kRpcUnsupported; ++kind)
        kinds.push_back(static_cast<RpcParameterKind>(kind));
    std::vector<RpcArgument> arguments;
    const bool decoded = DecodeRpcArguments(payload, kinds, RpcMessageInfo(), arguments);
    if (payload.ReadPosition() > payload.BitsWritten())
        return false;
    for (const RpcArgument& argument : arguments)
        if (argument.text.size() > kLongestRpcString ||
            argument.elements.size() != RpcArrayElementSize(argument.kind) * size_t(argument.count))
            return false;
    return decoded == (arguments.size() == kinds.size());
}

bool InstantiationReadsInside(const std::uint8_t* data, std::size_t size)
{
    NetBitStream stream(data, size);
    NetworkInstantiation request;
    const bool read = request.Read(stream);
    if (stream.ReadPosition() > stream.BitsWritten())
        return false;
    // 24 bytes of fields, 8-bit component and 7 floats: a read needs at least 53 bytes, and
    // each view ID at least 3 bits (its shortest form).
    return !read || (size >= 53 && stream.ReadPosition() >= 53 * 8 + 3 * request.viewIDs.size());
}

// As a host-list reply: a table that reads writes back to the bytes it took.
bool TableWritesBack(const std::uint8_t* data, std::size_t size)
{
    NetBitStream stream(data, size);
    std::vector<std::vector<TableCell>> rows;
    if (!ReadTableRows(stream, rows))
        return rows.size() <= kMostTableRows;
    NetBitStream again;
    WriteTableRows(again, rows);
    const size_t taken = stream.ReadPosition() / 8;
    return rows.size() <= kMostTableRows &&
           again.Bytes() == std::vector<uint8_t>(data, data + taken);
}

// The first half of the bytes is a reference state, the second half a delta state message.
bool StateReadsInside(const std::uint8_t* data, std::size_t size)
{
    const std::vector<uint8_t> reference(data, data + size / 2);
    NetBitStream stream(data + size / 2, size - size / 2);
    std::vector<uint8_t> current;
    StatePacker packer(stream, true, &reference, &current, RpcMessageInfo());
    float position = 0;
    int32_t count = 0;
    bool flag = false;
    std::string name;
    NetworkViewID target;
    packer.Float(position, 0.01f);
    packer.Int(count);
    packer.Bool(flag);
    packer.Bytes(name);
    packer.ViewID(target);
    return stream.ReadPosition() <= stream.BitsWritten() && name.size() <= kLongestRpcString &&
           current.size() == 4 + 4 + 1 + 4 + name.size() + 12;
}

// As compressed texts one after another: each one read writes back to the bits it took.
bool CompressedTextsWriteBack(const std::uint8_t* data, std::size_t size)
{
    const StringCompressor& compressor = StringCompressor::Default();
    NetBitStream stream(data, size);
    std::string text;
    for (;;)
    {
        const size_t before = stream.ReadPosition();
        if (!compressor.Read(stream, text, kLongestRpcString))
            return stream.ReadPosition() == before;
        NetBitStream again;
        compressor.Write(again, text, kLongestRpcString);
        NetBitStream taken(data, size);
        taken.SetReadPosition(before);
        for (size_t bit = 0; bit < again.BitsWritten(); ++bit)
        {
            bool mine = false, theirs = false;
            if (!taken.ReadBit(theirs) || !again.ReadBit(mine) || mine != theirs)
                return false;
        }
        if (stream.ReadPosition() - before != again.BitsWritten() || text.size() > kLongestRpcString)
            return false;
    }
}
} // namespace

bool ParseMultiplayerPacketFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return ViewIDsRoundTrip(data, size) && WelcomeTakesItsBits(data, size) &&
           AddressStaysInside(data, size) && CallWritesBackAndDecodesInside(data, size) &&
           StateReadsInside(data, size) && InstantiationReadsInside(data, size) &&
           TableWritesBack(data, size) && CompressedTextsWriteBack(data, size);
}
