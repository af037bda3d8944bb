#include "Runtime/Web/Multiplayer/StatePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

StatePacker::StatePacker(NetBitStream& stream, bool reading, const std::vector<uint8_t>* previous,
                         std::vector<uint8_t>* current, const RpcMessageInfo& info)
    : m_Stream(stream), m_Reading(reading), m_Previous(previous), m_Current(current), m_Info(info)
{
}

void StatePacker::PreviousBytes(void* value, size_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(value);
    for (size_t i = 0; i < size; ++i, ++m_PreviousPos)
        bytes[i] =
            m_Previous && m_PreviousPos < m_Previous->size() ? (*m_Previous)[m_PreviousPos] : 0;
}

void StatePacker::Store(const void* value, size_t size)
{
    if (m_Current)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(value);
        m_Current->insert(m_Current->end(), bytes, bytes + size);
    }
}

bool StatePacker::ReadChangeBit(bool& changed)
{
    if (!m_Stream.ReadBit(changed))
    {
        m_ReadOK = false;
        return false;
    }
    return true;
}

namespace
{
// The plain read or write of one fixed-size value.
template <typename T>
bool Transfer(NetBitStream& stream, bool reading, T& value);

template <>
bool Transfer(NetBitStream& stream, bool reading, float& value)
{
    if (reading)
        return stream.ReadFloat(value);
    stream.WriteFloat(value);
    return true;
}

template <>
bool Transfer(NetBitStream& stream, bool reading, int32_t& value)
{
    if (reading)
        return stream.ReadInt32(value);
    stream.WriteInt32(value);
    return true;
}

template <>
bool Transfer(NetBitStream& stream, bool reading, uint8_t& value)
{
    if (reading)
        return stream.ReadUInt8(value);
    stream.WriteUInt8(value);
    return true;
}

template <>
bool Transfer(NetBitStream& stream, bool reading, NetworkViewID& value)
{
    if (reading)
        return value.ReadCompact(stream);
    value.WriteCompact(stream);
    return true;
}

void StoreViewID(std::vector<uint8_t>* current, const NetworkViewID& id)
{
    if (!current)
        return;
    const uint32_t fields[3] = {id.levelPrefix, id.m_ID, id.m_Type};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(fields);
    current->insert(current->end(), bytes, bytes + sizeof(fields));
}
} // namespace

void StatePacker::Float(float& value, float threshold)
{
    if (!DeltaMode())
    {
        m_ReadOK = Transfer(m_Stream, m_Reading, value) && m_ReadOK;
        m_Changed = true;
        return;
    }
    float previous = 0;
    PreviousBytes(&previous, sizeof(previous));
    if (m_Reading)
    {
        bool changed = false;
        float read = previous;
        if (ReadChangeBit(changed) && changed && !m_Stream.ReadFloat(read))
        {
            m_ReadOK = false;
            read = previous;
        }
        value = read;
    }
    else if (std::fabs(value - previous) <= threshold)
    {
        m_Stream.WriteBit(false);
        Store(&previous, sizeof(previous));
        return;
    }
    else
    {
        m_Stream.WriteBit(true);
        m_Stream.WriteFloat(value);
        m_Changed = true;
    }
    Store(&value, sizeof(value));
}

#define VELTA_DELTA_VALUE(Type)                                                                    \
    if (!DeltaMode())                                                                              \
    {                                                                                              \
        m_ReadOK = Transfer(m_Stream, m_Reading, value) && m_ReadOK;                               \
        m_Changed = true;                                                                          \
        return;                                                                                    \
    }                                                                                              \
    Type previous{};                                                                               \
    PreviousBytes(&previous, sizeof(previous));                                                    \
    if (m_Reading)                                                                                 \
    {                                                                                              \
        bool changed = false;                                                                      \
        Type read = previous;                                                                      \
        if (ReadChangeBit(changed) && changed && !Transfer(m_Stream, true, read))                  \
        {                                                                                          \
            m_ReadOK = false;                                                                      \
            read = previous;                                                                       \
        }                                                                                          \
        value = read;                                                                              \
    }                                                                                              \
    else if (value == previous)                                                                    \
        m_Stream.WriteBit(false);                                                                  \
    else                                                                                           \
    {                                                                                              \
        m_Stream.WriteBit(true);                                                                   \
        Transfer(m_Stream, false, value);                                                          \
        m_Changed = true;                                                                          \
    }

void StatePacker::Int(int32_t& value)
{
    VELTA_DELTA_VALUE(int32_t)
    Store(&value, sizeof(value));
}

void StatePacker::Byte(uint8_t& value)
{
    VELTA_DELTA_VALUE(uint8_t)
    Store(&value, sizeof(value));
}

void StatePacker::ViewID(NetworkViewID& value)
{
    if (!DeltaMode())
    {
        m_ReadOK = Transfer(m_Stream, m_Reading, value) && m_ReadOK;
        m_Changed = true;
        return;
    }
    uint32_t fields[3] = {0, 0, 0};
    PreviousBytes(fields, sizeof(fields));
    const NetworkViewID previous{fields[0], fields[1], fields[2]};
    if (m_Reading)
    {
        bool changed = false;
        NetworkViewID read = previous;
        if (ReadChangeBit(changed) && changed && !read.ReadCompact(m_Stream))
        {
            m_ReadOK = false;
            read = previous;
        }
        value = read;
    }
    else if (value == previous)
        m_Stream.WriteBit(false);
    else
    {
        m_Stream.WriteBit(true);
        value.WriteCompact(m_Stream);
        m_Changed = true;
    }
    StoreViewID(m_Current, value);
}
#undef VELTA_DELTA_VALUE

void StatePacker::Bool(bool& value)
{
    uint8_t previous = 0;
    if (DeltaMode())
        PreviousBytes(&previous, 1);
    if (m_Reading)
    {
        bool read = previous != 0;
        if (!m_Stream.ReadBit(read))
        {
            m_ReadOK = false;
            read = previous != 0;
        }
        value = read;
    }
    else
    {
        m_Stream.WriteBit(value);
        if (!DeltaMode() || value != (previous != 0))
            m_Changed = true;
    }
    const uint8_t stored = value ? 1 : 0;
    Store(&stored, 1);
}

void StatePacker::Bytes(std::string& value)
{
    std::string previous;
    if (DeltaMode())
    {
        int32_t length = 0;
        PreviousBytes(&length, sizeof(length));
        const size_t available = m_Previous && m_PreviousPos < m_Previous->size()
                                     ? m_Previous->size() - m_PreviousPos
                                     : 0;
        const size_t taken = length > 0 ? std::min(size_t(length), available) : 0;
        previous.assign(taken, '\0');
        PreviousBytes(&previous[0], taken);
    }
    bool send = true;
    if (m_Reading)
    {
        bool changed = true;
        std::string read = previous;
        if (DeltaMode() && !ReadChangeBit(changed))
            changed = false;
        if (changed && !ReadRpcString(m_Stream, read))
        {
            m_ReadOK = false;
            read = previous;
        }
        value = read;
    }
    else
    {
        send = !DeltaMode() || std::strcmp(value.c_str(), previous.c_str()) != 0;
        if (DeltaMode())
            m_Stream.WriteBit(send);
        if (send)
        {
            WriteRpcString(m_Stream, value);
            m_Changed = true;
        }
    }
    if (m_Current)
    {
        const std::string& kept = value;
        const int32_t length = static_cast<int32_t>(kept.size());
        Store(&length, sizeof(length));
        Store(kept.data(), kept.size());
    }
}

void StatePacker::Vector3(float (&value)[3], float threshold)
{
    for (float& component : value)
        Float(component, threshold);
}

void StatePacker::Quaternion(float (&value)[4], float threshold)
{
    for (float& component : value)
        Float(component, threshold);
}
