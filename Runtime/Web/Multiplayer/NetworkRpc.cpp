#include "Runtime/Web/Multiplayer/NetworkRpc.h"

#include "Runtime/Web/Multiplayer/StringCompressor.h"

#include <cstring>

void KitCall::Write(NetBitStream& stream) const
{
    const size_t nameLength = name.size() < kLongestName ? name.size() : kLongestName;
    stream.WriteUInt8(kMessageKitCall);
    stream.WriteUInt64(timestampMs);
    stream.WriteUInt8(static_cast<uint8_t>(nameLength));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(name.data()), nameLength);
    stream.WriteUInt32(payloadBits);
    stream.WriteBytes(payload.data(), (payloadBits + 7) / 8);
}

bool KitCall::Read(const uint8_t* data, size_t size)
{
    NetBitStream stream(data, size);
    uint8_t id = 0, nameLength = 0;
    if (!stream.ReadUInt8(id) || id != kMessageKitCall || !stream.ReadUInt64(timestampMs) ||
        !stream.ReadUInt8(nameLength))
        return false;
    std::string readName(nameLength, '\0');
    if (!stream.ReadBytes(reinterpret_cast<uint8_t*>(&readName[0]), nameLength) ||
        !stream.ReadUInt32(payloadBits))
        return false;
    const size_t bytes = (size_t(payloadBits) + 7) / 8;
    if (stream.BitsLeft() / 8 != bytes)
        return false;
    payload.resize(bytes);
    stream.ReadBytes(payload.data(), bytes);
    name = std::move(readName);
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
