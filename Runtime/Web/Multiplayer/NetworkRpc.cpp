#include "Runtime/Web/Multiplayer/NetworkRpc.h"

#include "Runtime/Web/Multiplayer/StringCompressor.h"

#include <cstring>

namespace
{
void WriteCallRecord(NetBitStream& stream, const std::string& name, uint64_t timestampMs,
                     const uint8_t* payload, uint32_t payloadBits)
{
    const size_t nameLength = name.size() < KitCall::kLongestName ? name.size() : KitCall::kLongestName;
    stream.WriteUInt8(kMessageKitCall);
    stream.WriteUInt64(timestampMs);
    stream.WriteUInt8(static_cast<uint8_t>(nameLength));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(name.data()), nameLength);
    stream.WriteUInt32(payloadBits);
    stream.WriteBytes(payload, (payloadBits + 7) / 8);
}
} // namespace

void KitCall::Write(NetBitStream& stream) const
{
    WriteCallRecord(stream, name, timestampMs, payload.data(), payloadBits);
}

void KitCall::Write(NetBitStream& stream, const std::string& name, uint64_t timestampMs,
                    const NetBitStream& payload)
{
    WriteCallRecord(stream, name, timestampMs, payload.Bytes().data(),
                    static_cast<uint32_t>(payload.BitsWritten()));
}

bool KitCall::Read(const uint8_t* data, size_t size)
{
    // Every field lies on a byte boundary: read in place, big-endian.
    const auto bigEndian = [data](size_t at, size_t count)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value = (value << 8) | data[at + i];
        return value;
    };
    if (size < 10 || data[0] != kMessageKitCall)
        return false;
    const size_t nameLength = data[9];
    const size_t payloadAt = 10 + nameLength + 4;
    if (size < payloadAt)
        return false;
    const uint32_t bits = uint32_t(bigEndian(10 + nameLength, 4));
    const size_t bytes = (size_t(bits) + 7) / 8;
    if (size - payloadAt != bytes)
        return false;
    timestampMs = bigEndian(1, 8);
    name.assign(reinterpret_cast<const char*>(data + 10), nameLength);
    payloadBits = bits;
    payload.assign(data + payloadAt, data + size);
    return true;
}

bool RpcHeader::Write(NetBitStream& stream) const
{
    if (!viewID.WriteCompact(stream))
        return false;
    stream.WriteBits(mode & 7u, 3);
    if (Target() == kRpcPlayer)
    {
        stream.WriteBit(relay);
        if (relay)
            stream.WriteInt32(targetPlayer);
    }
    return true;
}

bool RpcHeader::Read(NetBitStream& stream)
{
    relay = false;
    targetPlayer = -1;
    if (!viewID.ReadCompact(stream) || !stream.ReadBits(3, mode))
        return false;
    // A relay-flag bit is read only when one is there.
    if (Target() == kRpcPlayer && stream.BitsLeft() > 0)
    {
        stream.ReadBit(relay);
        if (relay && !stream.ReadInt32(targetPlayer))
            return false;
    }
    return true;
}

size_t RpcArrayElementSize(RpcParameterKind kind)
{
    switch (kind)
    {
    case kRpcArrayOfBool:
    case kRpcArrayOfByte:
        return 1;
    case kRpcArrayOfInt:
    case kRpcArrayOfFloat:
    case kRpcArrayOfNetworkPlayer:
        return 4;
    case kRpcArrayOfNetworkViewID:
    case kRpcArrayOfVector3:
        return 12;
    case kRpcArrayOfQuaternion:
        return 16;
    default:
        return 0;
    }
}

void WriteRpcString(NetBitStream& stream, const std::string& text)
{
    StringCompressor::Default().Write(stream, text, kLongestRpcString);
}

bool ReadRpcString(NetBitStream& stream, std::string& text)
{
    return StringCompressor::Default().Read(stream, text, kLongestRpcString);
}

void WriteRpcArray(NetBitStream& stream, RpcParameterKind kind, const void* elements, int32_t count)
{
    const size_t size = RpcArrayElementSize(kind);
    stream.WriteInt32(count);
    if (count > 0)
        stream.WriteBytes(static_cast<const uint8_t*>(elements), size * size_t(count));
}

bool DecodeRpcArguments(NetBitStream& stream, const std::vector<RpcParameterKind>& kinds,
                        const RpcMessageInfo& info, std::vector<RpcArgument>& arguments)
{
    arguments.clear();
    arguments.reserve(kinds.size());
    for (RpcParameterKind kind : kinds)
    {
        RpcArgument argument;
        argument.kind = kind;
        bool read = true;
        switch (kind)
        {
        case kRpcBool:
            read = stream.ReadBit(argument.boolean);
            break;
        case kRpcInt:
        case kRpcNetworkPlayer:
            read = stream.ReadInt32(argument.integer);
            break;
        case kRpcFloat:
            read = stream.ReadFloat(argument.floats[0]);
            break;
        case kRpcVector3:
        case kRpcQuaternion:
            for (int i = 0; i < (kind == kRpcVector3 ? 3 : 4) && read; ++i)
                read = stream.ReadFloat(argument.floats[i]);
            break;
        case kRpcString:
            read = ReadRpcString(stream, argument.text);
            break;
        case kRpcNetworkViewID:
            read = argument.viewID.ReadCompact(stream);
            break;
        case kRpcMessageInfo:
            argument.info = info;
            break;
        case kRpcUnsupported:
            return false;
        default:
        {
            const size_t size = RpcArrayElementSize(kind);
            read = stream.ReadInt32(argument.count) && argument.count >= 0 &&
                   stream.BitsLeft() / 8 / size >= size_t(argument.count);
            if (read)
            {
                argument.elements.resize(size * size_t(argument.count));
                stream.ReadBytes(argument.elements.data(), argument.elements.size());
            }
            break;
        }
        }
        if (!read)
            return false;
        arguments.push_back(std::move(argument));
    }
    return true;
}
