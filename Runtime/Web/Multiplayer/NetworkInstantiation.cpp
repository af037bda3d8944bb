#include "Runtime/Web/Multiplayer/NetworkInstantiation.h"

void NetworkInstantiation::Write(NetBitStream& stream) const
{
    stream.WriteInt32(group);
    for (uint32_t word : guid)
        stream.WriteUInt32(word);
    stream.WriteUInt8(component);
    for (float value : position)
        stream.WriteFloat(value);
    for (float value : rotation)
        stream.WriteFloat(value);
    stream.WriteInt32(static_cast<int32_t>(viewIDs.size()));
    for (const NetworkViewID& id : viewIDs)
        id.WriteCompact(stream);
}

bool NetworkInstantiation::Read(NetBitStream& stream)
{
    bool read = stream.ReadInt32(group);
    for (uint32_t& word : guid)
        read = read && stream.ReadUInt32(word);
    read = read && stream.ReadUInt8(component);
    for (float& value : position)
        read = read && stream.ReadFloat(value);
    for (float& value : rotation)
        read = read && stream.ReadFloat(value);
    int32_t count = 0;
    // The shortest compact view ID takes 3 bits: no count of more than that is allocated.
    if (!read || !stream.ReadInt32(count) || count < 0 || stream.BitsLeft() / 3 < size_t(count))
        return false;
    viewIDs.assign(size_t(count), NetworkViewID());
    for (NetworkViewID& id : viewIDs)
        if (!id.ReadCompact(stream))
            return false;
    return true;
}
