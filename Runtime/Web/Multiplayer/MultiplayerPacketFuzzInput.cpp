#include "Runtime/Web/Multiplayer/MultiplayerPacketFuzzInput.h"

#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
#include "Runtime/Web/Multiplayer/NetworkRpc.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"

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
} // namespace

bool ParseMultiplayerPacketFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return ViewIDsRoundTrip(data, size) && WelcomeTakesItsBits(data, size) &&
           AddressStaysInside(data, size) && CallWritesBackAndDecodesInside(data, size);
}
