#include "Runtime/Web/Multiplayer/NetBitStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::vector<char> NetAddressText(const NetAddress& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address.ipNetworkOrder, 4);
    std::vector<char> text(32, '\0');
    std::snprintf(text.data(), text.size(), "%u.%u.%u.%u:%u", bytes[0], bytes[1], bytes[2],
                  bytes[3], unsigned(address.port));
    return text;
}

std::string NetAddressString(const NetAddress& address)
{
    return NetAddressText(address).data();
}

std::string NetHostString(const NetAddress& address)
{
    const std::string text = NetAddressString(address);
    return text.substr(0, text.rfind(':'));
}

std::string NetFormat(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

NetBitStream::NetBitStream(const uint8_t* data, size_t size)
    : m_Data(data, data + size), m_WriteBit(size * 8)
{
}

NetBitStream::NetBitStream(std::vector<uint8_t>&& bytes, size_t bits)
    : m_Data(std::move(bytes)), m_WriteBit(m_Data.size() * 8)
{
    Truncate(bits);
}

void NetBitStream::Reset()
{
    m_Data.clear();
    m_WriteBit = 0;
    m_ReadBit = 0;
}

void NetBitStream::Truncate(size_t bits)
{
    if (bits >= m_WriteBit)
        return;
    m_WriteBit = bits;
    m_Data.resize((bits + 7) / 8);
    if (bits % 8 != 0)
        m_Data.back() &= uint8_t(0xff00u >> (bits % 8));
    if (m_ReadBit > m_WriteBit)
        m_ReadBit = m_WriteBit;
}

void NetBitStream::WriteBitsFrom(const NetBitStream& from, size_t startBit)
{
    if (startBit >= from.m_WriteBit)
        return;
    ReserveFirst();
    if (startBit % 8 == 0 && m_WriteBit % 8 == 0)
    {
        m_Data.insert(m_Data.end(), from.m_Data.begin() + long(startBit / 8), from.m_Data.end());
        m_WriteBit += from.m_WriteBit - startBit;
        return;
    }
    for (size_t bit = startBit; bit < from.m_WriteBit;)
    {
        // Up to the end of the source byte, so each run lies inside one byte.
        const unsigned used = unsigned(bit % 8);
        const size_t left = from.m_WriteBit - bit;
        const unsigned take = left < 8 - used ? unsigned(left) : 8 - used;
        WriteBits((uint32_t(from.m_Data[bit / 8]) >> (8 - used - take)) & ((1u << take) - 1u), take);
        bit += take;
    }
}

void NetBitStream::WriteBit(bool value)
{
    ReserveFirst();
    if (m_WriteBit % 8 == 0)
        m_Data.push_back(0);
    if (value)
        m_Data.back() |= uint8_t(0x80u >> (m_WriteBit % 8));
    ++m_WriteBit;
}

void NetBitStream::WriteBits(uint32_t value, unsigned count)
{
    ReserveFirst();
    // Whole bytes at a byte boundary go in as bytes, most significant first.
    if (m_WriteBit % 8 == 0 && count % 8 == 0)
    {
        for (unsigned shift = count; shift > 0; shift -= 8)
            m_Data.push_back(uint8_t(value >> (shift - 8)));
        m_WriteBit += count;
        return;
    }
    // Otherwise in runs that fill the current byte, most significant bits first.
    while (count > 0)
    {
        const unsigned used = unsigned(m_WriteBit % 8);
        if (used == 0)
            m_Data.push_back(0);
        const unsigned take = count < 8 - used ? count : 8 - used;
        const uint32_t run = (value >> (count - take)) & ((1u << take) - 1u);
        m_Data.back() |= uint8_t(run << (8 - used - take));
        m_WriteBit += take;
        count -= take;
    }
}

void NetBitStream::WriteUInt64(uint64_t value)
{
    WriteBits(uint32_t(value >> 32), 32);
    WriteBits(uint32_t(value), 32);
}

void NetBitStream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteUInt32(bits);
}

void NetBitStream::WriteBytes(const uint8_t* data, size_t size)
{
    if (m_WriteBit % 8 == 0)
    {
        m_Data.insert(m_Data.end(), data, data + size);
        m_WriteBit += size * 8;
        return;
    }
    for (size_t i = 0; i < size; ++i)
        WriteUInt8(data[i]);
}

void NetBitStream::WriteAddress(const NetAddress& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address.ipNetworkOrder, 4);
    for (uint8_t byte : bytes)
        WriteUInt8(uint8_t(~byte));
    WriteUInt16(address.port);
}

bool NetBitStream::ReadBit(bool& value)
{
    if (m_ReadBit >= m_WriteBit)
        return false;
    value = (m_Data[m_ReadBit / 8] & (0x80u >> (m_ReadBit % 8))) != 0;
    ++m_ReadBit;
    return true;
}

bool NetBitStream::ReadBits(unsigned count, uint32_t& value)
{
    if (count > 32 || BitsLeft() < count)
        return false;
    uint32_t result = 0;
    if (m_ReadBit % 8 == 0 && count % 8 == 0)
    {
        for (unsigned i = 0; i < count; i += 8, m_ReadBit += 8)
            result = (result << 8) | m_Data[m_ReadBit / 8];
        value = result;
        return true;
    }
    while (count > 0)
    {
        const unsigned used = unsigned(m_ReadBit % 8);
        const unsigned take = count < 8 - used ? count : 8 - used;
        const uint32_t run = (uint32_t(m_Data[m_ReadBit / 8]) >> (8 - used - take)) & ((1u << take) - 1u);
        result = (result << take) | run;
        m_ReadBit += take;
        count -= take;
    }
    value = result;
    return true;
}

bool NetBitStream::ReadUInt8(uint8_t& value)
{
    uint32_t bits;
    if (!ReadBits(8, bits))
        return false;
    value = uint8_t(bits);
    return true;
}

bool NetBitStream::ReadUInt16(uint16_t& value)
{
    uint32_t bits;
    if (!ReadBits(16, bits))
        return false;
    value = uint16_t(bits);
    return true;
}

bool NetBitStream::ReadUInt32(uint32_t& value)
{
    return ReadBits(32, value);
}

bool NetBitStream::ReadInt32(int32_t& value)
{
    uint32_t bits;
    if (!ReadBits(32, bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool NetBitStream::ReadUInt64(uint64_t& value)
{
    if (BitsLeft() < 64)
        return false;
    uint32_t high = 0, low = 0;
    ReadBits(32, high);
    ReadBits(32, low);
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool NetBitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadBits(32, bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool NetBitStream::ReadBytes(uint8_t* data, size_t size)
{
    if (BitsLeft() / 8 < size)
        return false;
    for (size_t i = 0; i < size; ++i)
        ReadUInt8(data[i]);
    return true;
}

bool NetBitStream::ReadAddress(NetAddress& address)
{
    if (BitsLeft() < 48)
        return false;
    uint8_t bytes[4];
    for (uint8_t& byte : bytes)
    {
        ReadUInt8(byte);
        byte = uint8_t(~byte);
    }
    std::memcpy(&address.ipNetworkOrder, bytes, 4);
    ReadUInt16(address.port);
    return true;
}
