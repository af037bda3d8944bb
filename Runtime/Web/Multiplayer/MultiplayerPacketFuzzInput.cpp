#include "Runtime/Web/Multiplayer/MultiplayerPacketFuzzInput.h"

#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkManager.h"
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
} // namespace

bool ParseMultiplayerPacketFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return ViewIDsRoundTrip(data, size) && WelcomeTakesItsBits(data, size) &&
           AddressStaysInside(data, size);
}
